#include "online/json/JsonText.h"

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
        if (writer->write(value, &stream) != 0 || !stream)
            return false;
        out = stream.str();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
