#include "foundation/FileOperations.h"

#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <boost/filesystem.hpp>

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

// The item the caller named is followed when it is a link; a link found inside
// a folder is copied as a link, so the copy never reaches outside the folder.
void CopyItem(const fs::path& source, const fs::path& target, bool followLink = true) {
    if (!followLink && fs::is_symlink(source)) {
        fs::remove(target);
        fs::copy_symlink(source, target);
    } else if (fs::is_directory(source)) {
        fs::create_directories(target);
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
            CopyItem(entry.path(), target / entry.path().filename(), false);
    } else {
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    }
}

// True when inner is folder itself or lies somewhere below it.
bool IsWithin(const fs::path& inner, const fs::path& folder) {
    fs::path a = fs::weakly_canonical(inner), b = fs::weakly_canonical(folder);
    return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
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
        if (target.has_parent_path())
            fs::create_directories(target.parent_path());
        step(source, target);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool MovePath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return Transfer(from, to, renameOnCollision,
                    [](const fs::path& source, const fs::path& target) {
                        // A rename replaces a file at once; a folder merges into an existing one,
                        // and another file system needs a copy.
                        boost::system::error_code error;
                        if (!fs::is_directory(target)) {
                            fs::rename(source, target, error);
                            if (!error)
                                return;
                        }
                        CopyItem(source, target);
                        fs::remove_all(source);
                    });
}

bool CopyPath(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return Transfer(
        from, to, renameOnCollision,
        [](const fs::path& source, const fs::path& target) { CopyItem(source, target); });
}

bool DeletePath(const std::wstring& path) {
    boost::system::error_code error;
    fs::path target = ToPath(path);
    bool removed = !path.empty() && fs::remove_all(target, error) > 0;
    return removed && !error;
}
