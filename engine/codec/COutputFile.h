#pragma once
// An export's output, written through a large buffer and put in place under its
// final name only once it is complete. Where the file system allows it the file
// has no name until then (O_TMPFILE), so a killed export leaves nothing; elsewhere
// it is written under a hidden temp name beside the final one:
//   .<final name, cut to fit>.<host>-<pid>-<n>.part
// Such files of this host and user whose process has ended are what a killed
// export left; the next export to that folder removes them (RemoveStaleFiles).
#include <cstdint>
#include <string>

struct AVIOContext;

class COutputFile {
public:
    explicit COutputFile(std::string finalPath); // UTF-8
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // False when the folder cannot take the file, the final name is longer than
    // its file system allows (NameTooLong) or names a folder (FolderInTheWay);
    // checked before anything is written.
    bool Open();
    bool NameTooLong() const { return m_nameTooLong; }
    bool FolderInTheWay() const { return m_folderInTheWay; }
    AVIOContext* Avio() const { return m_avio; }
    // The descriptor under Avio(), for writes that bypass it: flush Avio() first
    // and seek it to the end of what was written after.
    int Fd() const { return m_fd; }
    // Whether the output's drive has room for bytes more; false is remembered.
    bool HasRoomFor(uint64_t bytes);
    // A write failed or was refused for want of room.
    bool OutOfRoom() const { return m_outOfRoom; }
    // Flushes, closes and puts the file under the final name, replacing any file
    // there; false leaves nothing behind.
    bool Commit();

private:
    static int WritePacket(void* opaque, uint8_t* data, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    bool OpenNamed();
    // Removes the hidden files that killed exports of this host and user left in
    // the folder.
    void RemoveStaleParts() const;
    bool LinkUnnamed();
    // Calls create with fresh hidden names beside the final one while it fails
    // for a name that exists; m_temp holds the name that worked.
    template <class Create> bool WithTempName(Create create);
    bool Write(const uint8_t* data, size_t size);
    void Discard();

    std::string m_final;
    std::string m_temp; // the file's name while it has one and is not final
    int m_fd = -1;
    AVIOContext* m_avio = nullptr;
    std::string m_tempPrefix; // the temp name up to the running number
    bool m_nameTooLong = false;
    bool m_folderInTheWay = false;
    bool m_failed = false;
    bool m_outOfRoom = false;
    uint64_t m_sinceSpaceCheck = 0;
    bool m_spaceChecked = false;
};
