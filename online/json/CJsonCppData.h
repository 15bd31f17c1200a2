#pragma once
// Five collections of texts written as one JSON value: texts, keyed lists of
// records, keyed text lists, a list of records and keyed records. Each
// collection has its own lock, taken only once SetUseLock(true) was called.
#include "foundation/CCriticalSection.h"

#include <json/value.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

class CJsonCppData {
public:
    using TextMap = std::map<std::wstring, std::wstring>;

    // Call before the record is shared between threads; false (the default)
    // takes no lock.
    void SetUseLock(bool use);

    void SetText(const std::wstring& key, const std::wstring& value);
    void AppendKeyedRecord(const std::wstring& key, const TextMap& record);
    void AppendKeyedText(const std::wstring& key, const std::wstring& text);
    void AppendRecord(const TextMap& record);
    void SetKeyedRecord(const std::wstring& key, const TextMap& record);

    // Compact UTF-8 JSON. Empty text when every collection is empty. The list
    // of records alone gives an array of objects; anything else an object of
    // texts, keyed record lists, keyed text lists (an empty list an empty
    // array) and keyed records, a later kind replacing an earlier one of the
    // same key. A list of records beside any keyed member cannot be one JSON
    // value: false with out empty, as when JsonCpp cannot write it.
    bool ToString(std::string& out);
    // The same as wide text; empty for the failures of ToString.
    std::wstring ToWString();

private:
    template <class T> struct SGuarded {
        CCriticalSection section;
        T value;
    };
    // Runs use on the collection, under its lock when locks are in use.
    template <class T, class Use> void With(SGuarded<T>& guarded, Use use) {
        CAutoLock lock(m_useLock ? &guarded.section : nullptr);
        use(guarded.value);
    }
    bool BuildRoot(Json::Value& root) const; // the caller holds every lock in use

    std::atomic<bool> m_useLock{false};
    SGuarded<TextMap> m_texts;
    SGuarded<std::map<std::wstring, std::vector<TextMap>>> m_keyedRecordLists;
    SGuarded<std::map<std::wstring, std::vector<std::wstring>>> m_keyedTextLists;
    SGuarded<std::vector<TextMap>> m_records;
    SGuarded<std::map<std::wstring, TextMap>> m_keyedRecords;
};
