#pragma once
// The JSON records' texts as JsonCpp values, and the one way they are
// written: compact UTF-8, no line breaks.
#include <json/value.h>

#include <map>
#include <string>
#include <vector>

// A JSON string of wide text (UTF-8).
Json::Value WideToJson(const std::wstring& text);
// An array of JSON strings.
Json::Value TextArray(const std::vector<std::wstring>& texts);
// Each text as a member of object, replacing a member of the same name.
void AddTexts(Json::Value& object, const std::map<std::wstring, std::wstring>& texts);

// False when JsonCpp cannot write the value; out is then empty.
bool WriteCompactJson(const Json::Value& value, std::string& out);
