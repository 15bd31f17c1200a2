/*
 * Wraps an open folder descriptor and looks up every entry relative to it with the *at calls, so
 * lookups, opens, listings and unlinks act on the folder already opened rather than on a path.
 * Enter and Parent return new CFolder values whose stat is read through their own descriptor, and
 * Enter compares that identity with one the caller read earlier. UnlinkChecked renames an entry
 * aside, checks it there, and only then unlinks it through UnlinkHeld. Remove and Empty drive
 * CEmptying through the tree walks, which decide for each entry whether to pass it, enter it or
 * unlink it. Three function-local hooks, assigned only by the test setters, run at fixed points in
 * Enter, OpenFile, Names and UnlinkChecked.
 */
#include "foundation/CFolder.h"

#include "foundation/CTreeWalk.h"
#include "platform/files/FileWrite.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Opening with O_DIRECTORY fails for anything that is not a folder, and O_CLOEXEC keeps the
// descriptor out of programs started later.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

int OpenFlags(CFolder::EOpen how) {
    // O_PATH needs no read permission on the folder itself, so a folder that may be searched but
    // not listed can still be opened.
    return how == CFolder::EOpen::PassOnly ? O_PATH | O_DIRECTORY | O_CLOEXEC : kOpenFolder;
}

std::function<void(int, const std::string&)>& OpenHook() {
    // A function-local static exists at its first use whatever the order of static initialization,
    // and it stays empty until a test sets it.
    static std::function<void(int, const std::string&)> hook;
    return hook;
}

std::function<void(int, const std::string&)>& BeforeTakeOut() {
    static std::function<void(int, const std::string&)> hook;
    return hook;
}

std::function<bool(int)>& ListingFails() {
    static std::function<bool(int)> hook;
    return hook;
}

// Rebuilds a struct stat from a statx result so LookEntry hands back the same type as Look; the
// devices are recombined from major and minor with makedev, and the times keep their nanoseconds.
struct stat StatOf(const struct statx& entry) {
    struct stat info {};
    info.st_dev = makedev(entry.stx_dev_major, entry.stx_dev_minor);
    info.st_ino = entry.stx_ino;
    info.st_mode = entry.stx_mode;
    info.st_nlink = entry.stx_nlink;
    info.st_uid = entry.stx_uid;
    info.st_gid = entry.stx_gid;
    info.st_rdev = makedev(entry.stx_rdev_major, entry.stx_rdev_minor);
    info.st_size = off_t(entry.stx_size);
    info.st_blksize = blksize_t(entry.stx_blksize);
    info.st_blocks = blkcnt_t(entry.stx_blocks);
    info.st_atim = {entry.stx_atime.tv_sec, entry.stx_atime.tv_nsec};
    info.st_mtim = {entry.stx_mtime.tv_sec, entry.stx_mtime.tv_nsec};
    info.st_ctim = {entry.stx_ctime.tv_sec, entry.stx_ctime.tv_nsec};
    return info;
}

// Takes what EEmpty says; an entry gone meanwhile is not one that stays. A
// named folder that is the top of another mount is left; one swapped for a
// mount after this look is not the folder read, which entering it checks.
class CEmptying : public ITreeVisitor {
public:
    CEmptying(CFolder::EEmpty what, bool named) : m_what(what), m_named(named) {}

    // Only the first call can treat its entry as the one Remove named, because exchange clears
    // m_named on any first call; a folder there that tops another mount fails the walk before
    // anything is removed. Folders are passed over for FilesHere and entered otherwise; every
    // other entry is unlinked, and one already gone (ENOENT) counts as removed.
    EGo Visit(const CFolder& folder, const std::string& name, struct stat& info) override {
        if (std::exchange(m_named, false) && S_ISDIR(info.st_mode) && folder.IsMountRoot(name))
            return EGo::Fail;
        if (S_ISDIR(info.st_mode))
            return m_what == CFolder::EEmpty::FilesHere ? EGo::Pass : EGo::Enter;
        return unlinkat(folder.Fd(), name.c_str(), 0) == 0 || errno == ENOENT ? EGo::Pass
                                                                              : EGo::Fail;
    }

    // Returns false whenever whole is false. FilesBelow keeps its folders and returns true;
    // otherwise the folder is removed with AT_REMOVEDIR, which fails if anything is still inside
    // it.
    bool Leave(const CFolder& folder, const std::string& name, const struct stat&,
               bool whole) override {
        return whole && (m_what == CFolder::EEmpty::FilesBelow ||
                         unlinkat(folder.Fd(), name.c_str(), AT_REMOVEDIR) == 0);
    }

private:
    CFolder::EEmpty m_what;
    // True until the first Visit, which marks that entry as the one Remove named.
    bool m_named;
};

} // namespace

// Device plus inode; Enter and the trail compare these to tell whether a name still leads to the
// item read earlier.
SIdentity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

CFolder::CFolder(const std::string& path, EOpen how)
    : CFolder(open(path.c_str(), OpenFlags(how))) {}

// A descriptor whose fstat fails is closed and the object left not open, so every open CFolder has
// its Info filled in; a -1 from a failed open simply stays -1.
CFolder::CFolder(int fd) : m_fd(fd) {
    if (m_fd >= 0 && fstat(m_fd, &m_info) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

// The source is left at -1 so that only one object closes the descriptor.
CFolder::CFolder(CFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_info(other.m_info) {}

// Guards against self-move; without it the object would close its own descriptor and then take it
// back.
CFolder& CFolder::operator=(CFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_info = other.m_info;
    }
    return *this;
}

CFolder::~CFolder() {
    if (m_fd >= 0)
        close(m_fd);
}

bool CFolder::Look(const std::string& name, struct stat& info) const {
    return fstatat(m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool CFolder::LookThrough(const std::string& name, struct stat& info) const {
    return fstatat(m_fd, name.c_str(), &info, 0) == 0;
}

// The hook runs between the caller's Look and this open, where a test can swap the entry.
// O_NOFOLLOW makes a link put in the folder's place fail to open; anything else swapped in fails
// the identity check, and the folder just opened is closed when it goes out of scope.
CFolder CFolder::Enter(const std::string& name, SIdentity identity, bool throughLink) const {
    if (OpenHook() && !throughLink)
        OpenHook()(m_fd, name);
    CFolder folder(openat(m_fd, name.c_str(), kOpenFolder | (throughLink ? 0 : O_NOFOLLOW)));
    if (folder.IsOpen() && IdentityOf(folder.Info()) != identity)
        return CFolder();
    return folder;
}

CFolder CFolder::Parent(EOpen how) const {
    // The parent's identity is not checked here; CFolderTrail::Up compares it with the identity
    // recorded on the way down.
    return CFolder(openat(m_fd, "..", OpenFlags(how) | O_NOFOLLOW));
}

CFolder CFolder::Follow(const std::string& name) const {
    return CFolder(openat(m_fd, name.c_str(), kOpenFolder));
}

// O_NONBLOCK keeps the open from waiting on a FIFO with no writer, and O_NOCTTY keeps a terminal
// from becoming the controlling terminal.
int CFolder::OpenFile(const std::string& name, bool follow) const {
    if (OpenHook())
        OpenHook()(m_fd, name);
    return openat(m_fd, name.c_str(),
                  O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
}

std::optional<std::vector<std::string>> CFolder::Names() const {
    if (ListingFails() && ListingFails()(m_fd))
        return std::nullopt;
    // The listing reopens "." instead of using m_fd because fdopendir takes over its descriptor
    // and closedir closes it; this keeps m_fd open and starts every listing at the beginning.
    const int fd = openat(m_fd, ".", kOpenFolder);
    DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!listing) {
        if (fd >= 0)
            close(fd);
        return std::nullopt;
    }
    std::vector<std::string> names;
    // readdir tells its end from a failure only by errno.
    errno = 0;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
        // Reset after each entry so that, once the loop ends, errno reflects only readdir's final
        // call.
        errno = 0;
    }
    // A nonzero errno after readdir returned null means the listing stopped on an error, so the
    // partial list is dropped.
    const bool read = errno == 0;
    closedir(listing);
    return read ? std::optional(std::move(names)) : std::nullopt;
}

std::optional<bool> CFolder::Lists(const std::string& name) const {
    const std::optional<std::vector<std::string>> names = Names();
    if (!names)
        return std::nullopt;
    // Compared byte for byte, unlike the lookup Look does.
    return std::find(names->begin(), names->end(), name) != names->end();
}

// Where the kernel does not say, another device or the folder's own identity
// (as "/" is its own parent) gives a folder away. A file's device is not
// compared: an overlay file system shows its files' devices apart.
std::optional<SFolderEntry> CFolder::LookEntry(const std::string& name) const {
    // statx reads the entry's stat and its mount-root attribute in one call.
    struct statx read {};
    if (statx(m_fd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &read) != 0)
        return std::nullopt;
    SFolderEntry entry{StatOf(read), false};
    const struct stat& info = entry.info;
    const bool folder = S_ISDIR(info.st_mode);
    // stx_attributes_mask tells whether the kernel and file system filled in STATX_ATTR_MOUNT_ROOT
    // at all; the attribute bit is read only when it did.
    if ((read.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        entry.otherMount = (read.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0 ||
                           (folder && info.st_dev != m_info.st_dev);
    else
        entry.otherMount = folder && (info.st_dev != m_info.st_dev || info.st_ino == m_info.st_ino);
    return entry;
}

bool CFolder::IsMountRoot(const std::string& name) const {
    const std::optional<SFolderEntry> entry = LookEntry(name);
    // A missing entry counts as no mount root.
    return entry && entry->otherMount;
}

std::optional<struct stat>
CFolder::UnlinkChecked(const std::string& name,
                       const std::function<bool(const struct stat& held)>& accept) const {
    if (BeforeTakeOut())
        BeforeTakeOut()(m_fd, name);
    // The entry is renamed aside before it is looked at, so what accept judges is the very item
    // that gets unlinked; renaming without replacing never overwrites anything already under the
    // aside name. If the rename fails, nothing has changed.
    const std::string aside = TempNameBeside(name);
    struct stat held {};
    if (!RenameWithoutReplacing(m_fd, name, aside))
        return std::nullopt;
    const std::optional<struct stat> gone =
        Look(aside, held) && accept(held) ? UnlinkHeld(aside, held) : std::nullopt;
    // On a failed look, a refusal or a failed unlink, the item goes back under its old name.
    if (!gone)
        RenameWithoutReplacing(m_fd, aside, name);
    return gone;
}

// Each name taken moves the time of change of the file's other names, read
// through a handle held across the unlink.
std::optional<struct stat> CFolder::UnlinkHeld(const std::string& name,
                                               const struct stat& held) const {
    // With a single link there is no other name to read afterwards, so no handle is opened; O_PATH
    // with O_NOFOLLOW holds the item itself, even a link, without opening its contents.
    const int file =
        held.st_nlink > 1 ? openat(m_fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
    const bool unlinked = unlinkat(m_fd, name.c_str(), 0) == 0;
    // Without a handle the result is the held stat with st_nlink lowered by one (1 becomes 0);
    // with a handle, fstat after the unlink reads the new change time and link count.
    struct stat after = held;
    after.st_nlink = held.st_nlink - 1;
    if (file >= 0) {
        fstat(file, &after);
        close(file);
    }
    // When the unlink fails, the stat is dropped and UnlinkChecked puts the item back.
    return unlinked ? std::optional(after) : std::nullopt;
}

// A folder that is the top of another mount is left with all it holds.
bool CFolder::Remove(const std::string& name) const {
    // true marks the first entry visited as the named one, so a mount root given as name is left
    // untouched.
    CEmptying everything(EEmpty::Everything, true);
    return WalkTree(*this, name, false, EWalk::Lenient, everything);
}

bool CFolder::Empty(EEmpty what) const {
    // false: no entry here is checked as a named one.
    CEmptying emptying(what, false);
    return WalkInside(*this, EWalk::Lenient, emptying);
}

// Each setter replaces its hook; an empty function turns the hook off.
void SetEntryOpenHookForTests(std::function<void(int folder, const std::string& name)> hook) {
    OpenHook() = std::move(hook);
}

void SetBeforeTakeOutForTests(std::function<void(int folder, const std::string& name)> hook) {
    BeforeTakeOut() = std::move(hook);
}

void SetListingFailsForTests(std::function<bool(int folder)> hook) {
    ListingFails() = std::move(hook);
}
