/*
 * Keeps only the deepest folder open, together with the steps that led to it from the caller's top
 * folder. Up climbs through ".." when the parent's identity matches the recorded step, and
 * otherwise reopens every step from the top.
 */
#include "foundation/CFolderTrail.h"

CFolder CFolderTrail::Open(const CFolder& from, const SStep& step) {
    return from.Enter(step.name, step.identity, step.throughLink);
}

bool CFolderTrail::Down(const std::string& name, SIdentity identity, bool throughLink) {
    const SStep step{name, identity, throughLink};
    // The step is recorded only after the folder opens and matches, so a failed Down leaves the
    // trail as it was.
    CFolder folder = Open(Here(), step);
    if (!folder.IsOpen())
        return false;
    m_here = std::move(folder);
    m_steps.push_back(step);
    return true;
}

bool CFolderTrail::Up() {
    // Requires Depth() above zero, since back() on an empty list is undefined.
    const bool linked = m_steps.back().throughLink;
    m_steps.pop_back();
    if (m_steps.empty()) {
        m_here = CFolder();
        return m_top.IsOpen();
    }
    // Through a link, ".." is the parent of the link's target rather than the folder left, so such
    // a step is always reopened.
    if (!linked && m_here.IsOpen()) {
        CFolder parent = m_here.Parent();
        if (parent.IsOpen() && IdentityOf(parent.Info()) == m_steps.back().identity) {
            m_here = std::move(parent);
            return true;
        }
    }
    return Reopen();
}

// Each step as it was entered, from the top: a folder moved away meanwhile
// is not found again, and the trail stays closed.
bool CFolderTrail::Reopen() {
    // Here is closed first so that a failure leaves it not open; folder starts closed, so the
    // first step is opened from m_top.
    m_here = CFolder();
    CFolder folder;
    for (const SStep& step : m_steps) {
        folder = Open(folder.IsOpen() ? folder : m_top, step);
        if (!folder.IsOpen())
            return false;
    }
    m_here = std::move(folder);
    return true;
}
