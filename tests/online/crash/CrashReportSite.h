/*
 * Builds a TLS test server that answers every request with one fixed reply, plus a scratch
 * settings file naming that server and, if asked, its CA file, so a crash-reporting child can
 * upload to it. DecodeForm then splits a received form body into its fields.
 */
#pragma once
// A crash-log server on 127.0.0.1 (TLS, self-signed) and the settings file
// that points the settings provider at it.
#include "foundation/ScratchFolder.h"
#include "online/http/TestHttpServer.h"

#include <map>
#include <string>

constexpr const char* kTestUserId = "user-7";
constexpr const char* kTestVersionInfo = "Tallowmere Audio Editor 2.0.1 test";

class CCrashReportSite {
public:
    // withCaFile: the settings name the server's certificate as the CA file;
    // scheme replaces the address's "https".
    explicit CCrashReportSite(TestReply reply, bool withCaFile = true,
                              const std::string& scheme = "https")
        : m_server([reply](const TestRequest&) { return reply; }, TestHttpServer::Mode::Tls) {
        std::string server = m_server.Url("");
        server.replace(0, server.find(':'), scheme);
        // An empty caLine leaves CrashLogCaFile out of the settings entirely.
        std::string caLine = withCaFile ? "CrashLogCaFile=" + m_server.CaFile() + "\n" : "";
        m_folder.WriteFile("settings.ini", "[Product]\nUserId=" + std::string(kTestUserId) +
                                               "\nVersionInfo=" + kTestVersionInfo +
                                               "\n[Config]\nCrashLogServer=" + server + "\n" +
                                               caLine);
    }

    std::string SettingsFile() const { return m_folder.Path("settings.ini"); }
    std::wstring WideSettingsFile() const { return m_folder.WidePath("settings.ini"); }
    std::string Path(const std::string& name) const { return m_folder.Path(name); }
    std::string ReadFile(const std::string& name) const { return m_folder.ReadFile(name); }
    const TestHttpServer& Server() const { return m_server; }

private:
    // Declared before m_server, so the folder exists when the constructor body writes into it and
    // outlives the server on destruction.
    ScratchFolder m_folder;
    TestHttpServer m_server;
};

// The fields of a form-encoded body, decoded.
inline std::map<std::string, std::string> DecodeForm(const std::string& body) {
    auto decode = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            // A '%' needs two characters after it to be read as a hex byte, otherwise it is kept
            // as is; '+' becomes a space.
            if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i] == '+' ? ' ' : text[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    // Pairs are split on '&'. Because the loop runs while start is at most the size, an empty body
    // or a trailing '&' adds an entry under the empty name. A later duplicate name overwrites an
    // earlier one, and a pair without '=' gets an empty value. For example, a=1&b=x%20y gives a as
    // 1 and b as "x y".
    for (size_t start = 0; start <= body.size();) {
        size_t end = std::min(body.find('&', start), body.size());
        std::string pair = body.substr(start, end - start);
        size_t equals = pair.find('=');
        fields[decode(pair.substr(0, equals))] =
            equals == std::string::npos ? "" : decode(pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}
