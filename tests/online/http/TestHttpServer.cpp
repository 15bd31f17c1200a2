/*
 * Runs the test HTTP server: a listening socket on a kernel-chosen loopback port, an accept thread
 * that starts one worker thread per connection, and workers that read requests, record them, ask
 * the handler for a reply and write it. Every request is stored under m_mutex and announced on
 * m_changed before the handler runs, so WaitForRequests sees it even when its reply stalls. Delays
 * and stalls wait on the same condition variable for m_released, which ReleaseStalls or the
 * destructor sets and nothing clears. The destructor stops accepting first, then wakes blocked
 * workers and joins them all.
 */
#include "online/http/TestHttpServer.h"

#include "online/http/TestConnection.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kLongWaitMs = 30000; // far beyond any client time-out of the tests

std::string Lower(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    // Leading spaces and tabs are cut, and at the end a stray carriage return is cut as well;
    // all-blank text gives an empty string.
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Parses the head of a request; false when it is not one.
bool ParseHead(const std::string& head, TestRequest& request) {
    // For "GET /a?x=1 HTTP/1.1", the first two spaces give method "GET" and target "/a?x=1"; the
    // version is not checked.
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t space1 = first.find(' ');
    size_t space2 = first.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos)
        return false;
    request.method = first.substr(0, space1);
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    // head ends without the blank line, so the last header has no trailing CRLF: find returns
    // npos, substr takes the rest and the loop stops. Lines without a colon are skipped, and a
    // repeated header keeps its last value.
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::string line = head.substr(start, lineEnd - start);
        size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
    }
    return true;
}

// Reads one request; pending holds bytes already read past the last one.
bool ReadRequest(TestConnection& connection, std::string& pending, TestRequest& request) {
    char buffer[4096];
    size_t headEnd;
    // On a kept-alive connection, pending may already hold the whole next head from an earlier
    // read, and then nothing is read.
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        size_t got = connection.Read(buffer, sizeof buffer);
        if (got == 0)
            return false;
        pending.append(buffer, got);
    }
    if (!ParseHead(pending.substr(0, headEnd), request))
        return false;
    // Drops the head and its four-byte blank line, leaving any body bytes and later pipelined
    // requests in pending.
    pending.erase(0, headEnd + 4);
    std::string length = request.Header("content-length");
    // Without Content-Length the request has no body.
    size_t wanted = length.empty() ? 0 : std::stoul(length);
    while (pending.size() < wanted) {
        size_t got = connection.Read(buffer, sizeof buffer);
        if (got == 0)
            return false;
        pending.append(buffer, got);
    }
    request.body = pending.substr(0, wanted);
    // Bytes past the body stay in pending for the next call.
    pending.erase(0, wanted);
    return true;
}

bool WantsClose(const TestRequest& request) {
    // Only "close", in any letter case, ends keep-alive.
    return Lower(request.Header("connection")) == "close";
}

std::string ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

std::string TestRequest::Header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

// Only the start of a "bytes=N-" range is read; an end given after the dash is ignored, and the
// reply runs to the end of content. With 10 bytes of content, "bytes=4-" gives 206,
// "Content-Range: bytes 4-9/10" and the last 6 bytes, while "bytes=10-" gives 416 with an empty
// body. Without the "bytes=" prefix the whole content comes with 200.
TestReply FileReply(const TestRequest& request, const std::string& content) {
    TestReply reply;
    std::string range = request.Header("range");
    const std::string prefix = "bytes=";
    if (range.rfind(prefix, 0) != 0) {
        reply.body = content;
        return reply;
    }
    size_t from = std::stoul(range.substr(prefix.size()));
    if (from >= content.size()) {
        reply.status = 416;
        return reply;
    }
    reply.status = 206;
    reply.headers.push_back("Content-Range: bytes " + std::to_string(from) + "-" +
                            std::to_string(content.size() - 1) + "/" +
                            std::to_string(content.size()));
    reply.body = content.substr(from);
    return reply;
}

TestHttpServer::TestHttpServer(TestHandler handler, Mode mode) : m_handler(std::move(handler)) {
    signal(SIGPIPE, SIG_IGN); // a client that hangs up early must not end the tests
    if (mode == Mode::Tls)
        m_tls = std::make_unique<TestTlsContext>(m_folder.Path("server.pem"));
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero in the zeroed address, so the kernel picks a free port, and getsockname
    // reads it back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_listenFd, 16) != 0 ||
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("test server cannot listen");
    m_port = ntohs(address.sin_port);
    // The accept thread starts last, once every member it and its workers use has been set.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    shutdown(m_listenFd, SHUT_RDWR); // wakes accept()
    // Joining the accept thread first means no worker can be added after m_workers is taken below.
    m_acceptThread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        // Setting m_released ends every stall and delay wait, both current and later ones.
        m_released = true;
        for (int fd : m_openFds)
            shutdown(fd, SHUT_RDWR); // wakes a read that waits for a silent client
        // Workers are joined outside the lock, because each one takes m_mutex on its way out of
        // Serve.
        workers.swap(m_workers);
    }
    m_changed.notify_all();
    for (auto& worker : workers)
        worker.join();
    close(m_listenFd);
}

std::string TestHttpServer::Url(const std::string& path) const {
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string TestHttpServer::LocalhostUrl(const std::string& path) const {
    return std::string(m_tls ? "https" : "http") + "://localhost:" + std::to_string(m_port) + path;
}

std::string TestHttpServer::CaFile() const {
    // Empty in plain mode.
    return m_tls ? m_folder.Path("server.pem") : std::string();
}

std::vector<TestRequest> TestHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool TestHttpServer::WaitForRequests(size_t count) const {
    std::unique_lock lock(m_mutex);
    // Returns false if count is not reached within kLongWaitMs.
    return m_changed.wait_for(lock, std::chrono::milliseconds(kLongWaitMs),
                              [&] { return m_requests.size() >= count; });
}

void TestHttpServer::ReleaseStalls() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

bool TestHttpServer::WaitUnlessReleased(int ms) {
    std::unique_lock lock(m_mutex);
    // True when the full time passed without a release; once released, every later call returns
    // false at once.
    return !m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_released; });
}

void TestHttpServer::AcceptLoop() {
    for (;;) {
        // Fails once the destructor shuts the listening socket down, and that ends the loop.
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        std::lock_guard lock(m_mutex);
        // The fd is registered before its worker starts, so the destructor can shut it down even
        // if the worker has not run yet.
        m_openFds.insert(fd);
        m_workers.emplace_back([this, fd] { Serve(fd); });
    }
}

void TestHttpServer::Serve(int fd) {
    {
        // The connection lives in this inner scope so that it, with any TLS session, is destroyed
        // before the fd is closed.
        std::unique_ptr<TestConnection> connection =
            m_tls ? m_tls->Connect(fd) : MakePlainConnection(fd);
        std::string pending;
        TestRequest request;
        // A failed handshake skips the loop, and the socket is closed at once.
        bool open = connection->Handshake();
        while (open && ReadRequest(*connection, pending, request)) {
            {
                std::lock_guard lock(m_mutex);
                // The request is recorded before the handler runs, so waiters see it even while
                // its reply is delayed or stalled.
                m_requests.push_back(request);
            }
            m_changed.notify_all();
            open = Answer(*connection, request, m_handler(request)) && !WantsClose(request);
            // Reset because ParseHead only adds to the header map, so headers would otherwise
            // carry over to the next request.
            request = TestRequest();
        }
    }
    std::lock_guard lock(m_mutex);
    // The fd leaves m_openFds under the lock before it is closed, so the destructor never shuts
    // down a number that is already closed and possibly reused.
    m_openFds.erase(fd);
    close(fd);
}

bool TestHttpServer::Answer(TestConnection& connection, const TestRequest& request,
                            const TestReply& reply) {
    // Both waits end early once m_released is set, so after ReleaseStalls a delay no longer slows
    // a reply.
    if (reply.delayMs > 0)
        WaitUnlessReleased(reply.delayMs);
    if (reply.stall)
        WaitUnlessReleased(kLongWaitMs);
    std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) + "\r\n";
    for (const auto& line : reply.headers)
        head += line + "\r\n";
    if (reply.sendLength)
        head += "Content-Length: " +
                std::to_string(reply.claimedLength.value_or(reply.body.size() * reply.repeat)) +
                "\r\n";
    // Without a length the body can only end by closing, so the head announces the close too.
    const bool closes = WantsClose(request) || !reply.sendLength;
    head += closes ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    // repeat 0 sends the head alone, with a computed length of zero.
    if (request.method == "HEAD" || reply.repeat == 0)
        return connection.Write(head);
    // stallAfterBytes defaults to npos, so first covers the whole body and nothing waits. With 100
    // and a 1000-byte body, the head and 100 bytes go out, and the other 900 follow after a
    // release or after kLongWaitMs.
    size_t first = std::min(reply.stallAfterBytes, reply.body.size());
    if (!connection.Write(head + reply.body.substr(0, first)))
        return false;
    if (first < reply.body.size()) {
        WaitUnlessReleased(kLongWaitMs);
        if (!connection.Write(reply.body.substr(first)))
            return false;
    }
    // Copy 0 was written above; the remaining copies follow whole.
    for (size_t copy = 1; copy < reply.repeat; ++copy) {
        if (!connection.Write(reply.body))
            return false;
    }
    return reply.sendLength; // without a length only the close ends the body
}
