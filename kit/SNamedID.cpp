/*
 * Maps control names to ids and back over an array the caller owns, searching by halving when the
 * table is marked sorted, otherwise entry by entry.
 */
#include "kit/SNamedID.h"

#include <algorithm>
#include <cwchar>

void SNamedIDTable::Init(const SNamedID* entries, int count, bool sorted) {
    m_entries = entries;
    // A null table gets count 0, so every lookup misses.
    m_count = entries ? count : 0;
    m_sorted = sorted;
}

int SNamedIDTable::NameToId(const SStringW& name) const {
    if (m_sorted) {
        const SNamedID* end = m_entries + m_count;
        const SNamedID* it =
            std::lower_bound(m_entries, end, name, [](const SNamedID& e, const SStringW& n) {
                // A sorted table must be in wcscmp order, or lower_bound can miss a name that is
                // present.
                return std::wcscmp(e.name, n.c_str()) < 0;
            });
        return it != end && name == it->name ? it->id : 0;
    }
    for (int i = 0; i < m_count; ++i)
        if (name == m_entries[i].name)
            return m_entries[i].id;
    return 0;
}

const wchar_t* SNamedIDTable::IdToName(int id) const {
    // Always linear; the first entry with the id wins.
    for (int i = 0; i < m_count; ++i)
        if (m_entries[i].id == id)
            return m_entries[i].name;
    return nullptr;
}
