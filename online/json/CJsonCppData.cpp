/*
 * Collects five kinds of texts and writes them as one JSON value. Each setter goes through With,
 * which locks only that collection's section once SetUseLock(true) was called. ToString takes all
 * five sections in a fixed order and then lets BuildRoot read the collections directly. BuildRoot
 * picks the shape: an array when records were appended, else an object whose members come from the
 * keyed collections.
 */
#include "online/json/CJsonCppData.h"

#include "foundation/TextConvert.h"
#include "online/json/JsonText.h"

namespace {
// Turns one record into a JSON object whose members are its texts, in key order.
Json::Value ObjectOf(const CJsonCppData::TextMap& texts) {
    Json::Value object(Json::objectValue);
    AddTexts(object, texts);
    return object;
}
} // namespace

void CJsonCppData::SetUseLock(bool use) {
    m_useLock = use;
}

void CJsonCppData::SetText(const std::wstring& key, const std::wstring& value) {
    With(m_texts, [&](TextMap& texts) { texts[key] = value; });
}

void CJsonCppData::AppendKeyedRecord(const std::wstring& key, const TextMap& record) {
    With(m_keyedRecordLists, [&](auto& lists) { lists[key].push_back(record); });
}

void CJsonCppData::AppendKeyedText(const std::wstring& key, const std::wstring& text) {
    With(m_keyedTextLists, [&](auto& lists) { lists[key].push_back(text); });
}

void CJsonCppData::AppendRecord(const TextMap& record) {
    With(m_records, [&](std::vector<TextMap>& records) { records.push_back(record); });
}

void CJsonCppData::SetKeyedRecord(const std::wstring& key, const TextMap& record) {
    With(m_keyedRecords, [&](auto& records) { records[key] = record; });
}

bool CJsonCppData::BuildRoot(Json::Value& root) const {
    // Any keyed entry makes the value an object, even a key whose list is empty, and an object
    // cannot also hold the appended records.
    bool keyed = !m_texts.value.empty() || !m_keyedRecordLists.value.empty() ||
                 !m_keyedTextLists.value.empty() || !m_keyedRecords.value.empty();
    // Example: AppendRecord({a: b}) alone gives [{"a":"b"}]; adding SetText(k, v) as well makes
    // this return false.
    if (!m_records.value.empty()) {
        root = Json::Value(Json::arrayValue);
        for (const TextMap& record : m_records.value)
            root.append(ObjectOf(record));
        return !keyed;
    }
    // Members are written in four passes, so after SetText(x) and then AppendKeyedText(x), member
    // x is the text array.
    root = Json::Value(Json::objectValue);
    AddTexts(root, m_texts.value);
    for (const auto& [key, list] : m_keyedRecordLists.value) {
        Json::Value& array = root[WideToUtf8(key)] = Json::Value(Json::arrayValue);
        for (const TextMap& record : list)
            array.append(ObjectOf(record));
    }
    for (const auto& [key, list] : m_keyedTextLists.value)
        root[WideToUtf8(key)] = TextArray(list);
    for (const auto& [key, record] : m_keyedRecords.value)
        root[WideToUtf8(key)] = ObjectOf(record);
    return true;
}

bool CJsonCppData::ToString(std::string& out) {
    out.clear();
    // m_useLock is read once so that either all five locks are taken or none are, even if
    // SetUseLock runs meanwhile.
    bool use = m_useLock;
    // Always taken in this order, so a writer that takes one never waits in a circle.
    CAutoLock texts(use ? &m_texts.section : nullptr);
    CAutoLock recordLists(use ? &m_keyedRecordLists.section : nullptr);
    CAutoLock textLists(use ? &m_keyedTextLists.section : nullptr);
    CAutoLock records(use ? &m_records.section : nullptr);
    CAutoLock keyedRecords(use ? &m_keyedRecords.section : nullptr);
    Json::Value root;
    if (!BuildRoot(root))
        return false;
    // With every collection empty the object has no members, so out stays empty and the call still
    // succeeds.
    if (root.empty())
        return true;
    return WriteCompactJson(root, out);
}

std::wstring CJsonCppData::ToWString() {
    std::string text;
    return ToString(text) ? Utf8ToWide(text) : std::wstring();
}
