/*
 * Stores m_extData under "ext_data" before serialising the record to JSON.
 */
#include "online/json/CCodeData.h"

bool CCodeData::ToString(std::string& out) {
    SetSubRecord(L"ext_data", m_extData);
    return CjJsonCpp::ToString(out);
}
