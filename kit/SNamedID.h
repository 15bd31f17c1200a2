#pragma once
// The named-ID table: control names of the layouts with fixed integer ids.
#include "foundation/SString.h"

#include <cstdint>

struct SNamedID {
    const wchar_t* name;
    std::int32_t id;
};

class SNamedIDTable {
public:
    // The table is not copied; it must outlive the application. A sorted table
    // is searched by halving, otherwise entry by entry.
    void Init(const SNamedID* entries, int count, bool sorted);
    // 0 when the name has no entry.
    int NameToId(const SStringW& name) const;
    const wchar_t* IdToName(int id) const;

private:
    const SNamedID* m_entries = nullptr;
    int m_count = 0;
    bool m_sorted = false;
};
