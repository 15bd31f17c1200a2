#pragma once
// One copy of a file or a folder tree, for the file operations, walked by
// folder descriptors (CFolder): each name is looked up once, in a folder
// already opened and checked, so nothing swapped for a link meanwhile is
// followed, on either side.
//
// What it adds goes again unless kept, the last first: the files and folders
// that were not there; a file is unlinked, a folder removed only when empty. An
// item that was there before is never noted, so a failure never deletes it; a
// file the copy replaced keeps its new content. Nothing the copy made is ever
// written over by the same copy, as on a disk that folds case, where "a.txt"
// would land on the "A.txt" just copied, and nothing there is written under
// another spelling of its name: the copy fails there instead.
//
// What it reads is noted as it was read, so that a move removes from its source
// exactly what it copied and nothing that came or changed meanwhile.
#include "foundation/CFolder.h"
#include "foundation/SourceOverlap.h"

#include <boost/filesystem/path.hpp>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

class CTreeCopy {
public:
    // rules: which existing target folders the copy may enter; outlives the copy.
    explicit CTreeCopy(const STargetRules& rules) : m_rules(rules) {}
    CTreeCopy(const CTreeCopy&) = delete;
    CTreeCopy& operator=(const CTreeCopy&) = delete;
    ~CTreeCopy();

    // Makes the folder and those above it that are missing.
    bool MakeFolders(const boost::filesystem::path& folder);
    // Called once. A folder merges into target; a file goes under a temp name
    // beside target and is renamed over it when complete, so an existing
    // target holds its old content or its new one, never a part. source is
    // followed when it is a link and followLink is set; a link found inside a
    // folder is copied as a link, so the copy never reaches outside the folder.
    // Only plain files, folders and links are copied: a pipe or a device fails
    // the copy.
    bool Copy(const boost::filesystem::path& source, const boost::filesystem::path& target,
              bool followLink);
    // What was added stays, whatever happens next.
    void Keep() { m_kept = true; }
    // Removes what Copy read, the last first: a file or a link only while it is
    // as it was read, a folder only when it is empty. False when anything stays.
    bool RemoveSources() const;

private:
    // One item copied: its source as read and what became of its target.
    struct SNode {
        std::string source; // names in their folders
        std::string target;
        struct stat read {};
        SIdentity made{};         // the target made, replaced or entered; none yet
        bool added = false;       // the target was not there before
        bool throughLink = false; // an existing target folder entered through a link
        std::vector<SNode> inside;
    };

    bool CopyEntry(const CFolder& from, bool followLink, const CFolder& to, SNode& node);
    bool CopyFolder(const CFolder& from, bool followLink, const CFolder& to, SNode& node);
    bool CopyFile(const CFolder& from, bool followLink, const CFolder& to, SNode& node);
    bool CopyLink(const CFolder& from, const CFolder& to, SNode& node);
    CFolder TargetFolder(const CFolder& to, SNode& node);
    bool MayWrite(const CFolder& to, const SNode& node, bool& replace) const;
    bool Taken(const CFolder& to, const std::string& name, const struct stat& existing) const;
    bool Made(const CFolder& to, SNode& node, bool replace);
    void TakeBack(const CFolder& to, const SNode& node) const;
    bool RemoveSource(const CFolder& from, const SNode& node) const;

    const STargetRules& m_rules;
    CFolder m_sourceParent;
    CFolder m_targetParent;
    SNode m_root;
    std::vector<boost::filesystem::path> m_madeFolders;
    std::set<SIdentity> m_made; // every file and folder this copy made
    bool m_kept = false;
};
