#pragma once
// A folder held open by its descriptor: what the file operations look names up
// in. Every name is looked up in a folder already opened and checked, never
// through a path again, so a folder or a file swapped for a link after it was
// read is never followed. CTreeWalk walks whole trees with it.
// Paths and names are bytes as the file system holds them.
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>
#include <vector>

// Device and inode: which item an entry is, whatever it is called.
using SIdentity = std::pair<dev_t, ino_t>;
SIdentity IdentityOf(const struct stat& info);
struct SIdentityHash {
    std::size_t operator()(SIdentity identity) const noexcept {
        return std::hash<ino_t>()(identity.second) ^ (std::hash<dev_t>()(identity.first) << 1);
    }
};
using IdentitySet = std::unordered_set<SIdentity, SIdentityHash>;

// An entry of a folder and whether it is the top of another mount (another
// file system, or a bind mount of this one; a file can be one too), read in
// one call.
struct SFolderEntry {
    struct stat info {};
    bool otherMount = false;
};

class CFolder {
public:
    // Read: listed and written in as well. PassOnly: only looked up in and
    // climbed from, which a folder that may be passed but not listed allows.
    enum class EOpen { Read, PassOnly };

    CFolder() = default;
    // The folder at path, through its links: the caller named it.
    explicit CFolder(const std::string& path, EOpen how = EOpen::Read);
    CFolder(CFolder&& other) noexcept;
    CFolder& operator=(CFolder&& other) noexcept;
    CFolder(const CFolder&) = delete;
    CFolder& operator=(const CFolder&) = delete;
    ~CFolder();

    // False when the folder could not be opened or was not what was read.
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // The folder itself, read through its open descriptor.
    const struct stat& Info() const { return m_info; }

    // The entry called name, a link read as the link; false when it is missing.
    bool Look(const std::string& name, struct stat& info) const;
    // The same, with whether the entry is the top of another mount; none when
    // it is missing.
    std::optional<SFolderEntry> LookEntry(const std::string& name) const;
    // The same through a link: what it leads to.
    bool LookThrough(const std::string& name, struct stat& info) const;
    // The folder name whose identity Look read, opened without following a
    // link, or through one when throughLink; not open when name is no longer
    // that very folder.
    CFolder Enter(const std::string& name, SIdentity identity, bool throughLink = false) const;
    // The folder holding this one, through "..": the caller checks who it is.
    CFolder Parent(EOpen how = EOpen::Read) const;
    // The folder name leads to, through a link.
    CFolder Follow(const std::string& name) const;
    // The file name opened for reading, never through a link unless follow and
    // without waiting on a pipe; its descriptor (the caller closes it), or -1.
    // Its type and identity are the caller's to check on the descriptor.
    int OpenFile(const std::string& name, bool follow) const;
    // The names inside, without "." and ".."; none when the folder could not
    // be read to its end, so a failed listing never passes for an empty folder.
    std::optional<std::vector<std::string>> Names() const;
    // Whether an entry of exactly this spelling is inside: on a disk that folds
    // case, Look finds "a.txt" where only "A.txt" is listed. The folder is read
    // anew on every call. None when the folder cannot be read: the caller
    // cannot tell, and refuses.
    std::optional<bool> Lists(const std::string& name) const;
    // name is the top folder of another mount (of another file system, or a
    // bind mount of this one), which the walks never enter.
    bool IsMountRoot(const std::string& name) const;
    // Unlinks the file or link name only while accept takes it: it is first
    // renamed aside under a private name beside it and read there, so nothing
    // put in its place meanwhile is taken; an item accept refuses, or one that
    // cannot be unlinked, is put back under its name. The item as its other
    // names show it once this one is gone (its time of change moved; st_nlink
    // 0 when it had none), or none when it stays.
    std::optional<struct stat>
    UnlinkChecked(const std::string& name,
                  const std::function<bool(const struct stat& held)>& accept) const;
    // Removes name for good; a folder with everything below it that lies on
    // its own file system, never entering another mount. False when anything
    // stays.
    bool Remove(const std::string& name) const;

    // What Empty takes: the files directly inside (links, pipes and the like
    // too); those in every folder below as well, the folders staying; or all.
    enum class EEmpty { FilesHere, FilesBelow, Everything };
    // Removes what is inside as Remove does, never entering another mount;
    // what cannot go is left. False when anything that was to go stays, as
    // when a folder cannot be listed.
    bool Empty(EEmpty what) const;

private:
    explicit CFolder(int fd);
    std::optional<struct stat> UnlinkHeld(const std::string& name, const struct stat& held) const;

    int m_fd = -1;
    struct stat m_info {};
};

// Test seam: runs in Enter (not through a link) and OpenFile after the entry
// was read and before it is opened, with the descriptor of the folder that
// holds it (empty = none).
void SetEntryOpenHookForTests(std::function<void(int folder, const std::string& name)> hook);
// Test seam: runs in UnlinkChecked after the caller checked the entry by name
// and before it is renamed aside, with the folder's descriptor (empty = none).
void SetBeforeTakeOutForTests(std::function<void(int folder, const std::string& name)> hook);
// Test seam: runs in Names before the folder is read, with its descriptor; true
// makes that listing fail (empty = none).
void SetListingFailsForTests(std::function<bool(int folder)> hook);
