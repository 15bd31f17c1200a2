/*
 * Parsers and string helpers for kit attributes; case comparison and colour digits go through the
 * C wide-character functions of the current locale.
 */
#include "kit/KitDefs.h"

#include <cwctype>

SStringW ToLower(const SStringW& s) {
    SStringW out(s);
    for (auto& c : out)
        c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

bool EqualNoCase(const SStringW& a, const SStringW& b) {
    return ToLower(a) == ToLower(b);
}

std::vector<SStringW> SplitText(const SStringW& text, wchar_t sep) {
    std::vector<SStringW> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        // At least one piece always results: an empty text gives one empty piece, and "a," gives
        // "a" and "".
        parts.push_back(text.substr(start, at == SStringW::npos ? SStringW::npos : at - start));
        if (at == SStringW::npos)
            return parts;
        start = at + 1;
    }
}

bool ParseColor(const SStringW& text, SColor& out) {
    if (text.size() != 7 && text.size() != 9)
        return false;
    if (text[0] != L'#')
        return false;
    unsigned v[4] = {0, 0, 0, 255};
    // i steps 0, 2, 4 (and 6 for nine characters), reading text[i+1] and text[i+2]; "#ff000080"
    // gives red 255, green 0, blue 0, alpha 128, and seven characters leave alpha at 255.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        unsigned byte = 0;
        for (size_t k = 1; k <= 2; ++k) {
            wchar_t c = text[i + k];
            int d = std::iswdigit(c) ? c - L'0'
                    : (std::towlower(c) >= L'a' && std::towlower(c) <= L'f')
                        ? std::towlower(c) - L'a' + 10
                        : -1;
            if (d < 0)
                return false;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i / 2] = byte;
    }
    out = RGBA(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    return true;
}

int ParseInteger(const SStringW& text) {
    const wchar_t* s = text.c_str();
    while (std::iswspace(*s))
        ++s;
    const bool hex = s[0] == L'0' && (s[1] == L'x' || s[1] == L'X');
    // wcstol in base 16 accepts the "0x" prefix itself.
    return static_cast<int>(std::wcstol(s, nullptr, hex ? 16 : 10));
}

bool ParseBoolAttr(const SStringW& value) {
    // An empty value counts as true.
    return value != L"0" && !EqualNoCase(value, L"false");
}
