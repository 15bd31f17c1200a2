/*
 * Parses UTF-8 JSON with one reader made at construction and flattens the members of its top-level
 * object into a map from name to text. A parse error, a root that is not an object or a member
 * that throws sets the error text and returns false.
 */
#include "online/json/CJsonCppReader.h"

#include "foundation/TextConvert.h"

#include <charconv>
#include <exception>

namespace {
// std::to_chars without a format gives the shortest text that reads back as the same double, so
// 0.1 becomes "0.1"; 32 characters hold any such text.
std::string RealText(double value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string MemberText(const Json::Value& value) {
    switch (value.type()) {
    case Json::nullValue:
        return "null";
    case Json::intValue:
        return std::to_string(value.asLargestInt());
    case Json::uintValue:
        return std::to_string(value.asLargestUInt());
    case Json::realValue:
        return RealText(value.asDouble());
    case Json::stringValue:
        return value.asString();
    case Json::booleanValue:
        return value.asBool() ? "true" : "false";
    case Json::arrayValue:
        return "jcr_value_array";
    case Json::objectValue:
        return "jcr_value_object";
    }
    return "jcr_value_unknown";
}
} // namespace

// The reader is made once from the builder's default settings and reused for every call.
CJsonCppReader::CJsonCppReader() : m_reader(m_builder.newCharReader()) {}

bool CJsonCppReader::ReadMembers(const std::string& json, std::map<std::string, std::string>& out) {
    out.clear();
    Json::Value root;
    try {
        std::string errors;
        if (!m_reader->parse(json.data(), json.data() + json.size(), &root, &errors)) {
            m_errorText.Format(L"Error:json %ls", Utf8ToWide(errors).c_str());
            return false;
        }
    } catch (const std::exception& error) {
        // JsonCpp throws past its nesting limit.
        m_errorText.Format(L"Error:json %ls", ExceptionToWStringUtf8(error).c_str());
        return false;
    }
    if (!root.isObject()) {
        m_errorText.SetText(L"Error:json 不是对象");
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        // The entry is made before the member is read, so after an exception it keeps the marker
        // text, and members read earlier stay in out.
        std::string& text = out[it.name()];
        try {
            text = MemberText(*it);
        } catch (const std::exception& error) {
            text = "jcr_value_exception";
            m_errorText.Format(L"Error:json %ls", ExceptionToWStringUtf8(error).c_str());
            return false;
        }
    }
    return true;
}
