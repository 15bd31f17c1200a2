#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests, plain or TLS with a
// self-signed certificate made when it starts. Connections are kept alive
// (HTTP/1.1) until the client closes them or asks "Connection: close"; a HEAD
// gets the head alone. Every connection gets a thread of its own.
#include "foundation/ScratchFolder.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct TestRequest {
    std::string method;
    std::string target;                         // as sent, e.g. "/a%20b?x=1"
    std::map<std::string, std::string> headers; // names lower-cased
    std::string body;

    // The value of a header (name lower-cased), empty when absent.
    std::string Header(const std::string& name) const;
};

struct TestReply {
    int status = 200;
    std::vector<std::string> headers; // "Name: value" lines
    std::string body;
    int delayMs = 0; // waits this long before answering: a slow server
    // Sends nothing (or only this many bytes of the body) and waits until the
    // server is released or ends, then sends the rest: a stalled server.
    bool stall = false;
    size_t stallAfterBytes = std::string::npos;
    size_t repeat = 1; // the body is sent this many times: a long reply from a short one
    // false: no Content-Length; the body ends when the server closes the connection.
    bool sendLength = true;
    // A Content-Length other than the body's, for a server that lies about it.
    std::optional<size_t> claimedLength;
};

using TestHandler = std::function<TestReply(const TestRequest&)>;

// content answered as a file: "Range: bytes=N-" gives 206 with the rest.
TestReply FileReply(const TestRequest& request, const std::string& content);

class TestTlsContext;

class TestHttpServer {
public:
    enum class Mode { Plain, Tls };
    explicit TestHttpServer(TestHandler handler, Mode mode = Mode::Plain);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path (https in TLS mode).
    std::string Url(const std::string& path = "/") const;
    // The same with host "localhost", which the certificate does not name.
    std::string LocalhostUrl(const std::string& path = "/") const;
    // The server's self-signed certificate in PEM, to trust it (TLS mode).
    std::string CaFile() const;

    std::vector<TestRequest> Requests() const;
    // Waits (generously) until count requests have arrived.
    bool WaitForRequests(size_t count) const;
    // Lets every stalled reply go on and end.
    void ReleaseStalls();

private:
    void AcceptLoop();
    void Serve(int fd);
    // False when the connection is no longer usable.
    bool Answer(class TestConnection& connection, const TestRequest& request,
                const TestReply& reply);
    bool WaitUnlessReleased(int ms);

    TestHandler m_handler;
    ScratchFolder m_folder;
    std::unique_ptr<TestTlsContext> m_tls;
    int m_listenFd = -1;
    int m_port = 0;
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<TestRequest> m_requests; // guarded by m_mutex
    std::vector<std::thread> m_workers;  // guarded by m_mutex
    std::set<int> m_openFds;             // guarded by m_mutex
    bool m_released = false;             // guarded by m_mutex
};
