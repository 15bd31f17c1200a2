/*
 * Builds a JsonCpp object from the record's four maps, with nested ToValue calls for sub-records
 * and record lists, and writes it with the shared compact writer.
 */
#include "online/json/CjJsonCpp.h"

#include "foundation/TextConvert.h"
#include "online/json/JsonText.h"

void CjJsonCpp::MergeTexts(const TextMap& texts) {
    for (const auto& [key, value] : texts)
        m_texts[key] = value;
}

Json::Value CjJsonCpp::ToValue() const {
    Json::Value root(Json::objectValue);
    AddTexts(root, m_texts);
    for (const auto& [key, list] : m_textLists)
        root[WideToUtf8(key)] = TextArray(list);
    for (const auto& [key, record] : m_records)
        root[WideToUtf8(key)] = record.ToValue();
    // Every key of a record list becomes an array; an empty list becomes an empty array.
    for (const auto& [key, list] : m_recordLists) {
        Json::Value& array = root[WideToUtf8(key)] = Json::Value(Json::arrayValue);
        for (const CjJsonCpp& record : list)
            array.append(record.ToValue());
    }
    return root;
}

bool CjJsonCpp::ToString(std::string& out) {
    return WriteCompactJson(ToValue(), out);
}

std::wstring CjJsonCpp::ToWString() {
    std::string text;
    // ToString is virtual, so a subclass's ToString decides the text here too.
    return ToString(text) ? Utf8ToWide(text) : std::wstring();
}
