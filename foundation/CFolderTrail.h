#pragma once
// The folders from a top folder down to the one being worked in, with only the
// deepest one open: a climb goes back through ".." and is checked against the
// identity recorded on the way down; where a step was entered through a link,
// or ".." is not the folder left, the levels are opened again from the top by
// name with the same checks. So a walk holds two descriptors (the top is the
// caller's) whatever its depth, and a tree deeper than PATH_MAX is walked like
// any other.
#include "foundation/CFolder.h"

#include <cstddef>
#include <string>
#include <vector>

class CFolderTrail {
public:
    // top outlives the trail.
    explicit CFolderTrail(const CFolder& top) : m_top(top) {}
    CFolderTrail(const CFolderTrail&) = delete;
    CFolderTrail& operator=(const CFolderTrail&) = delete;

    // The deepest folder; not open after a failed climb.
    const CFolder& Here() const { return m_steps.empty() ? m_top : m_here; }
    std::size_t Depth() const { return m_steps.size(); }

    // Into the folder name of Here whose identity is identity's, without
    // following a link, or through one when throughLink. False, the trail
    // unchanged, when name is not that folder.
    bool Down(const std::string& name, SIdentity identity, bool throughLink);
    // Back to the folder above. False when it is no longer the one left or
    // cannot be opened: Here is then not open.
    bool Up();

private:
    // One folder gone down into.
    struct SStep {
        std::string name;
        SIdentity identity;
        bool throughLink = false;
    };

    static CFolder Open(const CFolder& from, const SStep& step);
    bool Reopen();

    const CFolder& m_top;
    CFolder m_here;
    std::vector<SStep> m_steps;
};
