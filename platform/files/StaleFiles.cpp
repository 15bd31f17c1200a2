#include "platform/files/StaleFiles.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More digits than any process id, and short enough for a long.
constexpr std::size_t kMaxPidDigits = 9;

bool CutEnd(std::string_view& text, std::string_view end) {
    if (!text.ends_with(end))
        return false;
    text.remove_suffix(end.size());
    return true;
}

// The digits that end text, cut off it; empty when there are none.
std::string_view CutDigits(std::string_view& text) {
    std::size_t first = text.size();
    while (first > 0 && text[first - 1] >= '0' && text[first - 1] <= '9')
        --first;
    const std::string_view digits = text.substr(first);
    text.remove_suffix(digits.size());
    return digits;
}

bool HasEnded(pid_t pid) {
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// A name alone proves nothing: another user's file or a link is never ours.
bool IsOwnPlainFile(int folderFd, const char* name) {
    struct stat info;
    return fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == geteuid();
}

// The process id name carries, or 0 when it is not one of names.
pid_t OwnerInName(std::string_view name, const SOwnedNames& names) {
    if (!CutEnd(name, names.end) || CutDigits(name).empty() || !CutEnd(name, "-"))
        return 0;
    const std::string_view pid = CutDigits(name);
    if (pid.empty() || pid.size() > kMaxPidDigits || !CutEnd(name, names.ownerTag) ||
        !name.starts_with(names.start))
        return 0;
    const bool textBetween = name.size() > names.start.size();
    if (textBetween != names.anyText)
        return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

} // namespace

void RemoveStaleFiles(const std::string& folder, const SOwnedNames& names) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                            closedir);
    if (!dir)
        return;
    const int folderFd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        if (HasEnded(OwnerInName(entry->d_name, names)) && IsOwnPlainFile(folderFd, entry->d_name))
            unlinkat(folderFd, entry->d_name, 0);
    }
}
