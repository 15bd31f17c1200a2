#pragma once
// One copy of a file or a folder tree, for the file operations, made by one
// walk of the source (CTreeWalk) with the target followed alongside, two
// folders open on each side whatever the depth. It reads only the source the
// check read (STargetRules: the named item and the folders the check found),
// so it never reads what it writes. Nothing swapped for a link meanwhile is
// followed, on either side. Another mount below the source, or one mounted on
// a folder below the target's top, is never entered: the copy fails there. A
// link in the target below its top that the check saw lead to a folder is
// followed there even when that folder lies on another mount (TargetEntry).
//
// Files, folders and links arrive with what cp -a keeps (FileAttributes): a
// folder's times are set once its entries are written. A folder that was there
// keeps its own.
//
// What it adds goes again unless kept, by a walk of the target: the files and
// folders that were not there; a file is unlinked, a folder removed only when
// empty (one made read-only is opened up first). The folders made above the
// target go too, each only while it is the very one made (CMadeFolders). An
// item that was there before is never taken, so a failure never deletes it; a
// file the copy replaced keeps its new content. Nothing the copy
// made is ever written over by the same copy, as on a disk that folds case,
// where "a.txt" would land on the "A.txt" just copied, and nothing there is
// written under another spelling of its name: the copy fails there instead.
//
// What it reads is noted as it was read, so that a move removes from its source
// exactly what it copied and nothing that came or changed meanwhile.
#include "foundation/CFolder.h"
#include "foundation/CFolderTrail.h"
#include "foundation/CMadeFolders.h"
#include "foundation/CTreeWalk.h"
#include "foundation/SourceOverlap.h"
#include "foundation/TargetEntry.h"

#include <boost/filesystem/path.hpp>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

class CTreeCopy : private ITreeVisitor {
public:
    // rules: which existing target folders the copy may enter; outlives the copy.
    explicit CTreeCopy(const STargetRules& rules) : m_rules(rules) {}
    CTreeCopy(const CTreeCopy&) = delete;
    CTreeCopy& operator=(const CTreeCopy&) = delete;
    ~CTreeCopy() override;

    // Makes the folder and those above it that are missing (CMadeFolders).
    bool MakeFolders(const boost::filesystem::path& folder) { return m_madeFolders.Make(folder); }
    // Called once. A folder merges into target; a file goes under a temp name
    // beside target and is renamed over it when complete, so an existing
    // target holds its old content or its new one, never a part; a file that
    // replaces another is flushed to the disk first. source is followed when
    // it is a link and followLink is set; a link found inside a folder is
    // copied as a link, so the copy never reaches outside the folder. Only
    // plain files, folders and links are copied: a pipe or a device fails the
    // copy.
    bool Copy(const boost::filesystem::path& source, const boost::filesystem::path& target,
              bool followLink);
    // What was added stays, whatever happens next.
    void Keep() { m_kept = true; }
    // Flushes every file system the copy wrote to (the target's, and any that
    // a link or a mount in the target led the merge onto), so the copy
    // outlives a crash. False when a flush fails.
    bool MakeDurable() const;
    // Removes what Copy read, walking the source: each file or link is first
    // renamed aside under a private name in its folder, checked to be the one
    // read and unchanged (but for what this removal did to its other names),
    // and only then unlinked; anything else is put back under its name and
    // stays. A folder goes when it is empty. False when anything stays.
    bool RemoveSources();

private:
    class CTakeBack;
    class CRemoval;

    // An item as the copy read it, for a move's removal to compare with.
    struct SRead {
        off_t size = 0;
        struct timespec written {};
        struct timespec changed {};
    };
    void NoteRead(const struct stat& info);

    EGo Visit(const CFolder& from, const std::string& name, struct stat& info) override;
    bool Leave(const CFolder& from, const std::string& name, const struct stat& info,
               bool whole) override;

    void NoteDisk(const CFolder& folder);
    bool EnterFolder(const std::string& name, const struct stat& info);
    bool EnterExisting(const std::string& name);
    bool CopyFile(const CFolder& from, const std::string& name, const std::string& target,
                  struct stat& info);
    bool CopyLink(const CFolder& from, const std::string& name, const std::string& target,
                  const struct stat& info);
    bool MayWrite(const std::string& name, bool& replace);
    bool Clashes(const std::string& name, SIdentity existing);
    bool Listed(const std::string& name);
    bool Made(const std::string& name, bool replace, const struct stat& written);
    static bool Renumbered(const struct stat& now, const struct stat& written);
    bool MustStayFree() const;
    void TakeBack();

    const STargetRules& m_rules;
    bool m_followTop = false;
    CFolder m_sourceParent;
    CFolder m_targetParent;
    std::string m_sourceName;
    std::string m_targetName;
    std::optional<CFolderTrail> m_target; // follows the walk of the source
    CMadeFolders m_madeFolders;
    std::unordered_map<dev_t, CFolder> m_disks; // a folder on each file system written to
    std::unordered_map<SIdentity, SRead, SIdentityHash> m_read; // every item copied
    IdentitySet m_added;                                        // target items that were not there
    IdentitySet m_made;    // every target item made or replaced
    IdentitySet m_entered; // existing target folders entered
    // The names of target folders where a collision was looked at, read once.
    std::unordered_map<SIdentity, std::unordered_set<std::string>, SIdentityHash> m_listings;
    bool m_kept = false;
};
