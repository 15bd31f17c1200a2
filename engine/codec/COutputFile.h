#pragma once
// An export's output: written under a temp name beside the final one through a
// large buffer, and renamed over the final name only once it is complete.
#include <cstdint>
#include <string>

struct AVIOContext;

class COutputFile {
public:
    explicit COutputFile(std::string finalPath); // UTF-8
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    bool Open();
    AVIOContext* Avio() const { return m_avio; }
    // Flushes, closes and renames over the final name; false leaves nothing behind.
    bool Commit();

private:
    static int WritePacket(void* opaque, uint8_t* data, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    bool Write(const uint8_t* data, size_t size);
    bool HasRoomFor(size_t size);
    void Discard();

    std::string m_final;
    std::string m_temp;
    int m_fd = -1;
    AVIOContext* m_avio = nullptr;
    bool m_failed = false;
    uint64_t m_sinceSpaceCheck = 0;
    bool m_spaceChecked = false;
};
