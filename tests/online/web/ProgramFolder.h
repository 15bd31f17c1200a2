#pragma once
// Where the tests find the components: the build's program folder, and beside
// it a folder of components that each lack one export.
#include <cstdlib>
#include <string>

inline std::wstring TestProgramFolder() {
    const char* dir = std::getenv("TME_PROGRAM_DIR");
    return dir ? std::wstring(dir, dir + std::char_traits<char>::length(dir)) + L"/" : L"";
}

inline std::wstring TestLackingFolder() {
    return TestProgramFolder() + L"../test-components/lacking/";
}
