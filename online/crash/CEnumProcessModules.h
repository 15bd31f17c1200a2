#pragma once
// The modules mapped into the process (the program and its shared objects),
// taken with dl_iterate_phdr when constructed.
#include <cstdint>
#include <string>
#include <vector>

class CEnumProcessModules {
public:
    CEnumProcessModules();

    // The module file that holds address (its folder included), or null when
    // no loaded segment holds it.
    const std::string* Find(const void* address) const;
    size_t Count() const { return m_modules.size(); }

private:
    struct SModule {
        uintptr_t start = 0;
        uintptr_t end = 0; // one past the segment
        std::string path;
    };
    std::vector<SModule> m_modules; // one entry per loaded segment
};
