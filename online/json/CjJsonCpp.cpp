#include "online/json/CjJsonCpp.h"

#include "foundation/TextConvert.h"
#include "online/json/JsonText.h"

Json::Value WideToJson(const std::wstring& text) {
    return Json::Value(WideToUtf8(text));
}

void CjJsonCpp::MergeTexts(const TextMap& texts) {
    for (const auto& [key, value] : texts)
        m_texts[key] = value;
}

Json::Value CjJsonCpp::ToValue() const {
    Json::Value root(Json::objectValue);
    for (const auto& [key, value] : m_texts)
        root[WideToUtf8(key)] = WideToJson(value);
    for (const auto& [key, list] : m_textLists) {
        Json::Value& array = root[WideToUtf8(key)] = Json::Value(Json::arrayValue);
        for (const std::wstring& text : list)
            array.append(WideToJson(text));
    }
    for (const auto& [key, record] : m_records)
        root[WideToUtf8(key)] = record.ToValue();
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
    return ToString(text) ? Utf8ToWide(text) : std::wstring();
}
