/*
 * Turns wide texts into UTF-8 JsonCpp strings, arrays and object members, and writes a value as
 * compact JSON.
 */
#include "online/json/JsonText.h"

#include "foundation/TextConvert.h"

#include <json/writer.h>

#include <exception>
#include <memory>
#include <sstream>

bool WriteCompactJson(const Json::Value& value, std::string& out) {
    out.clear();
    try {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
        std::ostringstream stream;
        // A nonzero writer result and a failed stream both count as failure; out is then left
        // empty from the clear above.
        if (writer->write(value, &stream) != 0 || !stream)
            return false;
        out = stream.str();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Json::Value WideToJson(const std::wstring& text) {
    return Json::Value(WideToUtf8(text));
}

Json::Value TextArray(const std::vector<std::wstring>& texts) {
    Json::Value array(Json::arrayValue);
    for (const std::wstring& text : texts)
        array.append(WideToJson(text));
    return array;
}

void AddTexts(Json::Value& object, const std::map<std::wstring, std::wstring>& texts) {
    for (const auto& [key, value] : texts)
        object[WideToUtf8(key)] = WideToJson(value);
}
