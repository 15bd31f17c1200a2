/*
 * Walks depth first without recursion: a stack holds one listed folder per level while a
 * CFolderTrail goes down and up with it. Named starts at one entry of the top folder, Inside at
 * the top folder's own listing; both then drain the stack. Each failure sets one flag, which
 * Strict stops on and Lenient only records.
 */
#include "foundation/CTreeWalk.h"

#include "foundation/CFolderTrail.h"

#include <optional>
#include <vector>

namespace {

class CWalk {
public:
    CWalk(const CFolder& top, EWalk mode, ITreeVisitor& visitor)
        : m_trail(top), m_mode(mode), m_visitor(visitor) {}

    bool Named(const std::string& name, bool follow) {
        struct stat info {};
        const CFolder& top = m_trail.Here();
        if (!(follow ? top.LookThrough(name, info) : top.Look(name, info)))
            return false;
        m_followTop = follow;
        Step(name, info, true);
        Drain();
        return !m_failed;
    }

    bool Inside() {
        std::optional<std::vector<std::string>> names = m_trail.Here().Names();
        if (!names)
            return false;
        // No name or info: this level is the start folder, which Drain never pops, so it is never
        // left.
        m_levels.push_back({std::move(*names), 0, {}, {}, true});
        Drain();
        return !m_failed;
    }

private:
    // A folder whose entries are being visited.
    struct SListedFolder {
        std::vector<std::string> names;
        std::size_t next = 0;
        std::string name; // of the folder, in the one above
        struct stat info {};
        bool whole = true;
    };

    // Marks the folder being listed as not whole, so its Leave gets whole false.
    void Fail() {
        m_failed = true;
        if (!m_levels.empty())
            m_levels.back().whole = false;
    }

    bool Stopped() const { return m_failed && m_mode == EWalk::Strict; }

    void Step(const std::string& name, struct stat& info, bool top) {
        const ITreeVisitor::EGo go = m_visitor.Visit(m_trail.Here(), name, info);
        if (go == ITreeVisitor::EGo::Pass)
            return;
        // The named entry read through its link must be entered through it too, even when the
        // visitor only says Enter.
        const bool link = go == ITreeVisitor::EGo::Follow || (top && m_followTop);
        if (go == ITreeVisitor::EGo::Fail || !S_ISDIR(info.st_mode) ||
            !m_trail.Down(name, IdentityOf(info), link))
            return Fail();
        std::optional<std::vector<std::string>> names = m_trail.Here().Names();
        // An unlistable folder still gets a level, empty and not whole, so under Lenient it is
        // climbed out of and left like any other.
        m_levels.push_back({names ? std::move(*names) : std::vector<std::string>(), 0, name, info,
                            names.has_value()});
        if (!names)
            m_failed = true;
    }

    // The folder a walk inside starts from is its lowest level, never left.
    void Drain() {
        // Inside pushes a level without going down, so only then do the levels outnumber the
        // trail's depth.
        const bool inside = m_trail.Depth() < m_levels.size();
        while (!m_levels.empty() && !Stopped()) {
            SListedFolder& level = m_levels.back();
            if (level.next < level.names.size()) {
                // Copied: Step may push a level and reallocate the stack, which would leave a
                // reference into it dangling.
                const std::string name = level.names[level.next++];
                std::optional<SFolderEntry> entry = m_trail.Here().LookEntry(name);
                if (!entry) {
                    if (m_mode == EWalk::Strict)
                        Fail();
                } else if (entry->otherMount) {
                    Fail(); // left as it is, with all it holds
                } else {
                    Step(name, entry->info, false);
                }
                continue;
            }
            if (inside && m_levels.size() == 1)
                return;
            // Moved out before the pop destroys it; Leave needs its name and info.
            const SListedFolder left = std::move(level);
            m_levels.pop_back();
            if (!m_trail.Up()) {
                m_failed = true; // nowhere to go on from
                return;
            }
            if (!m_visitor.Leave(m_trail.Here(), left.name, left.info, left.whole))
                Fail();
        }
    }

    CFolderTrail m_trail;
    EWalk m_mode;
    ITreeVisitor& m_visitor;
    std::vector<SListedFolder> m_levels;
    bool m_failed = false;
    bool m_followTop = false;
};

} // namespace

bool WalkTree(const CFolder& top, const std::string& name, bool followTop, EWalk mode,
              ITreeVisitor& visitor) {
    return top.IsOpen() && CWalk(top, mode, visitor).Named(name, followTop);
}

bool WalkInside(const CFolder& folder, EWalk mode, ITreeVisitor& visitor) {
    return folder.IsOpen() && CWalk(folder, mode, visitor).Inside();
}
