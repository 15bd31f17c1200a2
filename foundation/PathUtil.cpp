/*
 * Works on slash-separated paths as plain text: making them absolute and collapsing dots, cutting
 * off the name, extension or folder, comparing them without regard to case, and building new
 * names. GetFullPath feeds CollapseDots and is the base of SplitPathParts, which ReplaceExtension
 * uses. Only IsDirectory and GetCurrentDir touch the file system, and PathAppendName leaves the
 * splitting to Boost.
 */
#include "foundation/PathUtil.h"

#include "foundation/FileUtil.h"
#include "foundation/SystemPaths.h"
#include "foundation/TextConvert.h"
#include "foundation/TextFormat.h"
#include "foundation/TextSplit.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <locale>
#include <vector>

namespace {

// Resolves "." and ".." and repeated separators of an absolute path.
std::wstring CollapseDots(const std::wstring& absolute) {
    // "/a/./b/../c//" keeps a and c and, because it ends in a separator, gives "/a/c/". A ".." at
    // the top is dropped, so "/../x" gives "/x", and an empty result becomes "/". The path must
    // not be empty.
    std::vector<std::wstring> parts;
    for (const std::wstring& part : SplitWString(absolute, L"/", false)) {
        if (part.empty() || part == L".")
            continue;
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::wstring result;
    for (const std::wstring& part : parts)
        result += L"/" + part;
    if (result.empty() || absolute.back() == L'/')
        result += L'/';
    return result;
}

// Cuts a copy of path, without one trailing separator, at its last separator;
// false for a path under two characters or without a separator.
bool CutAtLastSeparator(const std::wstring& path, std::wstring& head, std::wstring& tail) {
    // "/usr/lib/" loses one separator and is cut into "/usr/" and "lib"; "/a" gives "/" and "a".
    if (path.size() < 2)
        return false;
    std::wstring copy = path;
    RemoveTrailingSeparator(copy);
    size_t separator = LastSeparator(copy);
    if (separator == std::wstring::npos)
        return false;
    head = copy.substr(0, separator + 1);
    tail = copy.substr(separator + 1);
    return true;
}

} // namespace

bool IsSeparator(wchar_t c) {
    return c == L'/';
}

size_t LastSeparator(const std::wstring& path) {
    return path.rfind(L'/');
}

void EnsureTrailingSeparator(std::wstring& path) {
    if (!path.empty() && !IsSeparator(path.back()))
        path += L'/';
}

std::wstring RemoveTrailingSeparator(std::wstring& path) {
    if (!path.empty() && IsSeparator(path.back()))
        path.pop_back();
    return path;
}

std::wstring ToForwardSlashes(const std::wstring& path) {
    // Two leading backslashes are kept so that a network prefix survives, and every other
    // backslash becomes a slash: two backslashes, then "srv", a backslash and "share", gives the
    // same prefix followed by "srv/share".
    bool network = path.compare(0, 2, L"\\\\") == 0;
    std::wstring result = path;
    std::replace(result.begin() + (network ? 2 : 0), result.end(), L'\\', L'/');
    return result;
}

void NormalizePathForCompare(std::wstring& path) {
    // Lowercases with the global locale's ctype, so the result depends on that locale, then drops
    // one trailing separator.
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
    ctype.tolower(path.data(), path.data() + path.size());
    RemoveTrailingSeparator(path);
}

std::wstring NormalizedPathForCompare(const std::wstring& path) {
    std::wstring copy = path;
    NormalizePathForCompare(copy);
    return copy;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    std::wstring left = NormalizedPathForCompare(a);
    // A path that normalises to empty, such as "" or "/", matches nothing, not even itself.
    return !left.empty() && left == NormalizedPathForCompare(b);
}

bool GetFullPath(const wchar_t* name, std::wstring& out) {
    if (!name || !*name)
        return false;
    std::wstring path = name;
    // A relative name is prefixed with the current folder's text exactly as GetCurrentDir gives
    // it.
    if (path.front() != L'/') {
        std::wstring current;
        if (!GetCurrentDir(current))
            return false;
        path = current + path;
    }
    out = CollapseDots(path);
    return true;
}

std::wstring GetFileNameOfPath(const std::wstring& path) {
    size_t start = 0;
    // The name starts after the last separator that has a non-separator after it, so trailing
    // separators stay: "/a/b/" gives "b/".
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (IsSeparator(path[i]) && !IsSeparator(path[i + 1]))
            start = i + 1;
    return path.substr(start);
}

std::wstring GetExtensionWithDot(const std::wstring& path) {
    size_t dot = std::wstring::npos;
    // A separator or a space resets the dot, so only a dot in the last run without spaces counts:
    // "my file.tar.gz" gives ".gz", "/a.b/c" and "a. b" give nothing, and "name." gives ".".
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i]) || path[i] == L' ')
            dot = std::wstring::npos;
        else if (path[i] == L'.')
            dot = i;
    }
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot);
}

std::wstring GetParentDirectory(const std::wstring& path) {
    std::wstring copy = path;
    // An existing folder and any path under four characters come back unchanged; otherwise the cut
    // is at the last slash, so "/x/y.txt" gives "/x/" and "/abc" gives "/".
    if (IsDirectory(copy.c_str()) || copy.size() < 4)
        return copy;
    size_t slash = copy.rfind(L'/');
    if (slash == std::wstring::npos)
        return {};
    std::wstring parent = copy.substr(0, slash == 0 ? 1 : slash);
    EnsureTrailingSeparator(parent);
    return parent;
}

bool GetFolderPart(const std::wstring& path, std::wstring& out) {
    std::wstring rest;
    out.clear();
    return CutAtLastSeparator(path, out, rest);
}

bool GetLastComponent(const std::wstring& path, std::wstring& out) {
    std::wstring head;
    out.clear();
    // An empty last part, as for "//", counts as a failure.
    return CutAtLastSeparator(path, head, out) && !out.empty();
}

bool SplitPathParts(const std::wstring& path, std::wstring& drive, std::wstring& dir,
                    std::wstring& name, std::wstring& ext, std::wstring& lastFolder,
                    std::wstring& folder) {
    for (std::wstring* part : {&drive, &dir, &name, &ext, &lastFolder, &folder})
        part->clear();
    std::wstring full;
    if (!GetFullPath(path.c_str(), full))
        return false;
    // An existing folder gets a trailing separator, so its whole path lands in dir, and name and
    // ext stay empty.
    if (IsDirectory(full.c_str()))
        EnsureTrailingSeparator(full);
    size_t slash = full.rfind(L'/');
    dir = full.substr(0, slash + 1);
    std::wstring file = full.substr(slash + 1);
    // "/home/u/a.tar.gz" gives dir "/home/u/", name "a.tar", ext ".gz" and lastFolder "u", while
    // ".bashrc" gives an empty name and ext ".bashrc". drive stays empty, so folder equals dir.
    size_t dot = file.rfind(L'.');
    name = file.substr(0, dot);
    ext = dot == std::wstring::npos ? std::wstring() : file.substr(dot);
    for (const std::wstring& piece : SplitWString(dir, L"/", false))
        if (!piece.empty())
            lastFolder = piece;
    folder = drive + dir;
    return true;
}

std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& ext) {
    std::wstring drive, dir, name, oldExt, lastFolder, folder;
    if (!SplitPathParts(path, drive, dir, name, oldExt, lastFolder, folder))
        return {};
    return folder + name + ext;
}

// Works on UTF-8 paths: Boost's own wide conversion depends on the locale.
bool PathAppendName(int type, const wchar_t* name, std::wstring path, std::wstring& out) {
    out.clear();
    if (type < 0 || type > 2) {
        // An unknown type puts an error text that names the type into out.
        out = FormatWString(L"未知路径操作类型,%d", type);
        return false;
    }
    try {
        namespace fs = boost::filesystem;
        // Type 0 puts name before the stem, 1 after it and 2 on both sides, so "/d/report.txt"
        // with "_v" and type 1 gives "/d/report_v.txt". A relative path is made absolute against
        // the current folder, and only the last extension counts.
        fs::path full = fs::absolute(fs::path(WideToUtf8(path)));
        std::string title = full.stem().string();
        std::string added = name ? WideToUtf8(name) : std::string();
        std::string file = type == 0   ? added + title
                           : type == 1 ? title + added
                                       : added + title + added;
        out =
            Utf8ToWide((full.parent_path() / (file + full.extension().string())).generic_string());
        return true;
    } catch (const std::exception& error) {
        out = L"PathAppendName->" + ExceptionToWStringUtf8(error);
        return false;
    }
}
