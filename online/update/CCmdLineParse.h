#pragma once
// The updater's command line: switches with values, "/key="value"", written
// by the update check and read back by the updater.
#include "foundation/CRegEx.h"
#include "foundation/CUniteBase.h"

#include <map>
#include <string>
#include <vector>

class CCmdLineParse : public CUniteBase {
public:
    using Options = std::map<std::wstring, std::wstring>;

    CCmdLineParse() = default;
    // The text is argv[1] to argv[argc - 1] (UTF-8) joined by single blanks.
    CCmdLineParse(int argc, const char* const* argv);

    void SetOption(const std::wstring& key, const std::wstring& value) { m_options[key] = value; }
    const Options& GetOptions() const { return m_options; }
    const std::wstring& GetText() const { return m_text; }

    // One piece a switch, in key order: key="value", the value stripped of its
    // leading and trailing quotation marks. False, with the error text and out
    // empty, when a value still holds '"' or a control character, or a key is
    // not a '/' followed by characters other than blanks, '=', '"' and control
    // characters: such a piece would read back as other switches.
    bool ToArgs(std::vector<std::wstring>& out);
    // The pieces of ToArgs joined by one blank; the same failures.
    bool ToString(std::wstring& out);

    // Parses the stored text.
    bool Parse() { return Parse(m_text.c_str()); }
    // Every /switch=value of text into the options (switch lower-cased; a
    // quoted value keeps its quotation marks; a repeated switch keeps its last
    // value). False with the error text when text holds no switch.
    bool Parse(const wchar_t* text);

private:
    std::wstring m_text;
    CRegEx<std::wstring> m_regex;
    Options m_options;
};
