#pragma once
// Reads the top-level members of a JSON object as texts. No JsonCpp exception
// leaves the reader.
#include "foundation/CUniteBase.h"

#include <json/reader.h>

#include <map>
#include <memory>
#include <string>

class CJsonCppReader : public CUniteBase {
public:
    CJsonCppReader();

    // Each member of the top-level object of json (UTF-8) under its name in out:
    // null "null", a string as is, a boolean "true"/"false", a number in
    // decimal (a fraction in its shortest exact form), an array
    // "jcr_value_array", an object "jcr_value_object". out is cleared first.
    // False with the error text when json is not well-formed, or is something
    // other than an object (then out stays empty); a member that cannot be
    // read becomes "jcr_value_exception" and ends the reading with false.
    bool ReadMembers(const std::string& json, std::map<std::string, std::string>& out);

private:
    Json::CharReaderBuilder m_builder;
    std::unique_ptr<Json::CharReader> m_reader;
};
