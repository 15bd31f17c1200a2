#pragma once
// The one way the JSON records are written: compact UTF-8, no line breaks.
#include <json/value.h>

#include <string>

// False when JsonCpp cannot write the value; out is then empty.
bool WriteCompactJson(const Json::Value& value, std::string& out);
