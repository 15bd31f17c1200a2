#pragma once
// One copy of a file or a folder tree, for the file operations.
//
// What it adds goes again unless kept, the last first: the files and folders
// that were not there; a file is unlinked, a folder removed only when empty. An
// item that was there before is never noted, so a failure never deletes it; a
// file the copy replaced keeps its new content.
//
// What it reads is noted as it was read, so that a move removes from its source
// exactly what it copied and nothing that came or changed meanwhile.
#include <boost/filesystem/path.hpp>

#include <sys/stat.h>
#include <vector>

class CTreeCopy {
public:
    CTreeCopy() = default;
    CTreeCopy(const CTreeCopy&) = delete;
    CTreeCopy& operator=(const CTreeCopy&) = delete;
    ~CTreeCopy();

    // Makes the folder and those above it that are missing.
    bool MakeFolders(const boost::filesystem::path& folder);
    // A folder merges into target; a file goes under a temp name beside target
    // and is renamed over it when complete, so an existing target holds its old
    // content or its new one, never a part. source is followed when it is a
    // link and followLink is set; a link found inside a folder is copied as a
    // link, so the copy never reaches outside the folder. Only plain files,
    // folders and links are copied: a pipe or a device fails the copy.
    bool Copy(const boost::filesystem::path& source, const boost::filesystem::path& target,
              bool followLink);
    // What was added stays, whatever happens next.
    void Keep() { m_kept = true; }
    // Removes what Copy read, the last first: a file or a link only while it is
    // as it was read, a folder only when it is empty. False when anything stays.
    bool RemoveSources() const;

private:
    struct SAdded {
        boost::filesystem::path path;
        bool folder;
    };
    struct SRead {
        boost::filesystem::path path;
        struct stat info;
    };

    bool CopyFolder(const boost::filesystem::path& source, const struct stat& info,
                    const boost::filesystem::path& target);
    bool CopyFile(const boost::filesystem::path& source, const boost::filesystem::path& target);
    bool CopyLink(const boost::filesystem::path& source, const struct stat& info,
                  const boost::filesystem::path& target);

    std::vector<SAdded> m_added;
    std::vector<SRead> m_read;
    bool m_kept = false;
};
