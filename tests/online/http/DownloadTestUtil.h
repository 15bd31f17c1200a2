#pragma once
// Shared pieces of the download tests.
#include "online/http/TestHttpServer.h"

#include <atomic>
#include <string>

// Bytes that differ at every offset, so a misplaced resume shows.
inline std::string PatternBytes(size_t size) {
    std::string bytes(size, '\0');
    unsigned value = 12345;
    for (char& c : bytes) {
        value = value * 1103515245u + 12345u;
        c = static_cast<char>(value >> 16);
    }
    return bytes;
}

// Serves content as a file; the request numbered stallAt (from 1) sends only
// stallAfter bytes of its body and then stalls.
class FileServer {
public:
    explicit FileServer(std::string content, int stallAt = 0, size_t stallAfter = 0,
                        TestHttpServer::Mode mode = TestHttpServer::Mode::Plain)
        : m_content(std::move(content)),
          m_server(
              [this, stallAt, stallAfter](const TestRequest& request) {
                  TestReply reply = FileReply(request, m_content);
                  if (++m_count == stallAt)
                      reply.stallAfterBytes = stallAfter;
                  return reply;
              },
              mode) {}

    TestHttpServer& Server() { return m_server; }
    std::string Url(const std::string& path = "/file.bin") const { return m_server.Url(path); }

private:
    std::string m_content;
    std::atomic<int> m_count{0};
    TestHttpServer m_server;
};
