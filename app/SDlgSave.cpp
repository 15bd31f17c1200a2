#include "app/SDlgSave.h"

bool IsValidAudioName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..")
        return false;
    return name.find_first_of(std::wstring(L"/\0", 2)) == std::wstring::npos;
}
