#pragma once
// A record with the fixed texts "window", "button" and "type" and a nested
// "ext_data" record, written when the record is.
#include "online/json/CjJsonCpp.h"

class CCodeData : public CjJsonCpp {
public:
    void SetWindow(const std::wstring& value) { SetText(L"window", value); }
    void SetButton(const std::wstring& value) { SetText(L"button", value); }
    void SetType(const std::wstring& value) { SetText(L"type", value); }
    CjJsonCpp& ExtData() { return m_extData; }

    // Stores the ext_data record as the sub-record "ext_data" first.
    bool ToString(std::string& out) override;

private:
    CjJsonCpp m_extData;
};
