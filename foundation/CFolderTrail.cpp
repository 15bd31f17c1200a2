#include "foundation/CFolderTrail.h"

CFolder CFolderTrail::Open(const CFolder& from, const SLevel& level) {
    return from.Enter(level.name, level.identity, level.throughLink);
}

bool CFolderTrail::Down(const std::string& name, SIdentity identity, bool throughLink) {
    const SLevel level{name, identity, throughLink};
    CFolder folder = Open(Here(), level);
    if (!folder.IsOpen())
        return false;
    m_here = std::move(folder);
    m_levels.push_back(level);
    return true;
}

bool CFolderTrail::Up() {
    const bool linked = m_levels.back().throughLink;
    m_levels.pop_back();
    if (m_levels.empty()) {
        m_here = CFolder();
        return m_top.IsOpen();
    }
    if (!linked && m_here.IsOpen()) {
        CFolder parent = m_here.Parent();
        if (parent.IsOpen() && IdentityOf(parent.Info()) == m_levels.back().identity) {
            m_here = std::move(parent);
            return true;
        }
    }
    return Reopen();
}

// Each level as it was entered, from the top: a folder moved away meanwhile
// is not found again, and the trail stays closed.
bool CFolderTrail::Reopen() {
    m_here = CFolder();
    CFolder folder;
    for (const SLevel& level : m_levels) {
        folder = Open(folder.IsOpen() ? folder : m_top, level);
        if (!folder.IsOpen())
            return false;
    }
    m_here = std::move(folder);
    return true;
}
