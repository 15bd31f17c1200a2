#pragma once
// A record of named texts, text lists, sub-records and record lists, written
// as compact UTF-8 JSON. Single-threaded.
#include <json/value.h>

#include <map>
#include <string>
#include <vector>

class CjJsonCpp {
public:
    using TextMap = std::map<std::wstring, std::wstring>;

    CjJsonCpp() = default;
    virtual ~CjJsonCpp() = default;
    CjJsonCpp(const CjJsonCpp&) = default;
    CjJsonCpp& operator=(const CjJsonCpp&) = default;

    void SetText(const std::wstring& key, const std::wstring& value) { m_texts[key] = value; }
    // These three make an empty entry on first access.
    std::wstring& Text(const std::wstring& key) { return m_texts[key]; }
    std::vector<std::wstring>& TextList(const std::wstring& key) { return m_textLists[key]; }
    CjJsonCpp& SubRecord(const std::wstring& key) { return m_records[key]; }
    void AppendText(const std::wstring& key, const std::wstring& value) {
        m_textLists[key].push_back(value);
    }
    void SetTextList(const std::wstring& key, const std::vector<std::wstring>& list) {
        m_textLists[key] = list;
    }
    // Each entry of texts replaces the text of the same key.
    void MergeTexts(const TextMap& texts);
    void SetSubRecord(const std::wstring& key, const CjJsonCpp& record) { m_records[key] = record; }
    void SetRecordList(const std::wstring& key, const std::vector<CjJsonCpp>& list) {
        m_recordLists[key] = list;
    }

    // An object: texts, then text lists, sub-records and record lists, each in
    // key order; a key used by two kinds keeps the later kind's value.
    Json::Value ToValue() const;
    // Compact UTF-8 JSON; false (out empty) when it cannot be written.
    virtual bool ToString(std::string& out);
    // The same as wide text; empty when it cannot be written.
    std::wstring ToWString();

private:
    TextMap m_texts;
    std::map<std::wstring, std::vector<std::wstring>> m_textLists;
    std::map<std::wstring, CjJsonCpp> m_records;
    std::map<std::wstring, std::vector<CjJsonCpp>> m_recordLists;
};
