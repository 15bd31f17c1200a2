#include "foundation/FileOperations.h"

#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"
#include "platform/files/FileCopy.h"
#include "platform/files/FileWrite.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace {

fs::path ToPath(std::wstring path) {
    NormalizePathSeparators(path);
    if (path.size() > 1)
        RemoveTrailingSeparator(path);
    return fs::path(WideToUtf8(path));
}

fs::path FreeName(const fs::path& target) {
    for (int number = 2;; ++number) {
        fs::path candidate =
            target.parent_path() / (target.stem().string() + " (" + std::to_string(number) + ")" +
                                    target.extension().string());
        if (!fs::exists(fs::symlink_status(candidate)))
            return candidate;
    }
}

// Where the source ends up; nothing is touched yet.
fs::path Destination(const fs::path& source, const fs::path& to, bool renameOnCollision) {
    fs::path target = fs::is_directory(to) ? to / source.filename() : to;
    if (fs::exists(fs::symlink_status(target)) && renameOnCollision)
        return FreeName(target);
    return target;
}

// The source's data under a temp name beside target, renamed over it when
// complete. The descriptor's own type is checked, so a pipe put in the file's
// place is never read from.
bool CopyFile(const fs::path& source, const fs::path& target) {
    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (from < 0)
        return false;
    struct stat info {};
    std::string temp;
    const int to = fstat(from, &info) == 0 && S_ISREG(info.st_mode)
                       ? CreateTempBeside(target.string(), temp, info.st_mode & 0777)
                       : -1;
    const bool copied = to >= 0 && CopyFileData(from, to);
    close(from);
    return to >= 0 && CommitTempFile(to, temp, target.string(), copied);
}

// A link made under a temp name and renamed over target.
bool CopyLink(const fs::path& source, const fs::path& target) {
    const std::string temp = TempNameBeside(target.string());
    if (symlink(fs::read_symlink(source).c_str(), temp.c_str()) != 0)
        return false;
    if (std::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

// The items an operation adds that were not there before: unless kept, they
// go again, so a copy that fails halfway (a full disk) leaves no half folder.
// Items it replaced keep their new content.
class CAddedItems {
public:
    enum class ERemoval { Whole, OnlyEmpty };

    explicit CAddedItems(ERemoval removal) : m_removal(removal) {}
    CAddedItems(const CAddedItems&) = delete;
    CAddedItems& operator=(const CAddedItems&) = delete;
    ~CAddedItems() {
        if (m_kept)
            return;
        boost::system::error_code error;
        for (auto item = m_items.rbegin(); item != m_items.rend(); ++item) {
            if (m_removal == ERemoval::Whole)
                fs::remove_all(*item, error);
            else
                fs::remove(*item, error);
        }
    }

    // Called before the item is made; an item inside another is noted after it.
    void NoteIfNew(const fs::path& item) {
        if (!fs::exists(fs::symlink_status(item)))
            m_items.push_back(item);
    }
    void Keep() { m_kept = true; }

private:
    std::vector<fs::path> m_items;
    ERemoval m_removal;
    bool m_kept = false;
};

bool CopyItem(const fs::path& source, const fs::path& target, bool followLink);

bool CopyFolder(const fs::path& source, const fs::path& target) {
    CAddedItems added(CAddedItems::ERemoval::Whole);
    added.NoteIfNew(target);
    fs::create_directories(target);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const fs::path item = target / entry.path().filename();
        added.NoteIfNew(item);
        if (!CopyItem(entry.path(), item, false))
            return false;
    }
    added.Keep();
    return true;
}

// The item the caller named is followed when it is a link; a link found inside
// a folder is copied as a link, so the copy never reaches outside the folder.
bool CopyItem(const fs::path& source, const fs::path& target, bool followLink) {
    const fs::file_status status = followLink ? fs::status(source) : fs::symlink_status(source);
    switch (status.type()) {
    case fs::symlink_file:
        return CopyLink(source, target);
    case fs::directory_file:
        return CopyFolder(source, target);
    case fs::regular_file:
        return CopyFile(source, target);
    default:
        return false;
    }
}

// A rename where both lie on one file system, unless a folder merges into an
// existing one; otherwise a copy, and the source goes only once it is complete.
bool MoveItem(const fs::path& source, const fs::path& target) {
    if (!fs::is_directory(target)) {
        if (std::rename(source.c_str(), target.c_str()) == 0)
            return true;
        if (errno != EXDEV)
            return false;
    }
    if (!CopyItem(source, target, false))
        return false;
    boost::system::error_code error;
    fs::remove_all(source, error);
    return !error;
}

// True when inner is folder itself or lies somewhere below it.
bool IsWithin(const fs::path& inner, const fs::path& folder) {
    fs::path a = fs::weakly_canonical(inner), b = fs::weakly_canonical(folder);
    return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
}

// Notes the folders of the path that do not exist yet, the outermost first.
void NoteMissingFolders(const fs::path& folder, CAddedItems& added) {
    if (folder.empty() || fs::exists(fs::symlink_status(folder)))
        return;
    NoteMissingFolders(folder.parent_path(), added);
    added.NoteIfNew(folder);
}

// Finds the target, makes its parent folders and runs step; a source is never
// copied or moved into itself.
template <class Step>
bool Transfer(const std::wstring& from, const std::wstring& to, bool renameOnCollision, Step step) {
    try {
        fs::path source = ToPath(from);
        if (from.empty() || to.empty() || !fs::exists(fs::symlink_status(source)))
            return false;
        fs::path target = Destination(source, ToPath(to), renameOnCollision);
        if (IsWithin(target, source))
            return false;
        // Folders made above the target go again after a failure, unless a
        // move's copy is complete there and only its source could not all go.
        CAddedItems parents(CAddedItems::ERemoval::OnlyEmpty);
        NoteMissingFolders(target.parent_path(), parents);
        if (target.has_parent_path())
            fs::create_directories(target.parent_path());
        if (!step(source, target))
            return false;
        parents.Keep();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return Transfer(from, to, renameOnCollision, MoveItem);
}

bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return Transfer(from, to, renameOnCollision,
                    [](const fs::path& source, const fs::path& target) {
                        return CopyItem(source, target, true);
                    });
}

bool DeletePath(const std::wstring& path) {
    boost::system::error_code error;
    fs::path target = ToPath(path);
    bool removed = !path.empty() && fs::remove_all(target, error) > 0;
    return removed && !error;
}
