/*
 * Reads "/key=value" switches out of a command line into a map with lower-cased keys, using one
 * regular expression, and writes the map back as key="value" pieces. The text is either argv
 * joined by blanks or passed to Parse. Parse replaces the whole map, while SetOption adds entries
 * without lower-casing them. ToArgs checks every pair before it writes anything, so the written
 * line reads back as the same switches; failures leave their message in the error text.
 */
#include "online/update/CCmdLineParse.h"

#include "foundation/TextConvert.h"

#include <cwctype>

namespace {
// The switch ends at the first blank or '='. A quoted value may be empty.
const wchar_t kSwitchPattern[] = LR"((/[^\s=]+)\s*=(".*?"|\S*))";

bool IsControl(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool HoldsQuoteOrControl(const std::wstring& text) {
    for (wchar_t c : text)
        if (c == L'"' || IsControl(c))
            return true;
    return false;
}

bool IsWritableKey(const std::wstring& key) {
    return key.size() >= 2 && key[0] == L'/' && !HoldsQuoteOrControl(key) &&
           key.find_first_of(L" =") == std::wstring::npos;
}

// All leading and trailing quotation marks go and inner ones stay: ""a"b"" becomes a"b, which
// ToArgs then rejects; text made only of quotes becomes empty.
std::wstring StripQuotes(const std::wstring& value) {
    size_t first = value.find_first_not_of(L'"');
    if (first == std::wstring::npos)
        return std::wstring();
    return value.substr(first, value.find_last_not_of(L'"') - first + 1);
}

std::wstring ToLower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}
} // namespace

CCmdLineParse::CCmdLineParse(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            m_text += L' ';
        m_text += Utf8ToWide(argv[i]);
    }
}

bool CCmdLineParse::ToArgs(std::vector<std::wstring>& out) {
    out.clear();
    std::vector<std::wstring> pieces;
    for (const auto& [key, value] : m_options) {
        std::wstring bare = StripQuotes(value);
        if (!IsWritableKey(key) || HoldsQuoteOrControl(bare)) {
            m_errorText.Format(L"Err:参数有异常\r\n%ls", key.c_str());
            return false;
        }
        pieces.push_back(key + L"=\"" + bare + L"\"");
    }
    out = std::move(pieces);
    return true;
}

bool CCmdLineParse::ToString(std::wstring& out) {
    out.clear();
    std::vector<std::wstring> pieces;
    if (!ToArgs(pieces))
        return false;
    for (const std::wstring& piece : pieces)
        out += (out.empty() ? L"" : L" ") + piece;
    return true;
}

bool CCmdLineParse::Parse(const wchar_t* text) {
    m_options.clear();
    if (!text)
        text = L"";
    std::vector<CRegEx<std::wstring>::Match> matches;
    if (!m_regex.fetchAll(matches, kSwitchPattern, text)) {
        m_errorText.Format(L"Err:无法解析命令行参数\r\n%ls", text);
        return false;
    }
    for (const auto& match : matches) {
        // A match is the whole switch plus its two groups.
        if (match.size() != 3) {
            m_errorText.Format(L"Err:参数有异常\r\n%ls", match.empty() ? L"" : match[0].c_str());
            return false;
        }
        // Example: /Mode ="a b" /x=1 maps /mode to "a b" with its quotes and /x to 1; blanks may
        // come before '=' but not after it, since "/x= 1" gives /x an empty value.
        m_options[ToLower(match[1])] = match[2];
    }
    return true;
}
