#pragma once
// One accepted connection of the test server, plain or TLS.
#include <memory>
#include <string>

class TestConnection {
public:
    virtual ~TestConnection() = default;
    // False when the TLS handshake fails (a client that refused the peer).
    virtual bool Handshake() { return true; }
    // Bytes read into buffer, 0 at the end or on an error.
    virtual size_t Read(char* buffer, size_t size) = 0;
    virtual bool Write(const std::string& bytes) = 0;
};

std::unique_ptr<TestConnection> MakePlainConnection(int fd);

struct ssl_ctx_st;

// A key and a self-signed certificate for 127.0.0.1, made at once.
class TestTlsContext {
public:
    // The certificate is written to certFile (PEM).
    explicit TestTlsContext(const std::string& certFile);
    ~TestTlsContext();
    TestTlsContext(const TestTlsContext&) = delete;
    TestTlsContext& operator=(const TestTlsContext&) = delete;

    const std::string& CertFile() const { return m_certFile; }
    std::unique_ptr<TestConnection> Connect(int fd) const;

private:
    std::string m_certFile;
    ssl_ctx_st* m_context = nullptr;
};
