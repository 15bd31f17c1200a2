/*
 * Checks CCurlHttpQuery and its base class against local test servers. Each test judges the
 * outcome by perform or execute, GetLastCode (a curl error code), the kept response and the
 * server's record of requests. Several tests run request after request on one object to show that
 * nothing carries over. The tests cover address normalisation, failing statuses, redirect limits
 * and schemes, refused connections and time-outs. They also cover TLS checks, nested and aborted
 * requests, exceptions from callbacks, verbose tracing, default limits, and bodies that are too
 * long or lie about their length.
 */
#include "online/http/CCurlHttpQuery.h"

#include "foundation/DebugOutput.h"
#include "online/http/CCurlHttpFile.h"
#include "online/http/CCurlHttpPost.h"
#include "online/http/TestHttpServer.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Builds the string from pointer and size, so zero bytes in the body are kept.
std::string Response(const CCurlHttpBase& request) {
    return std::string(request.GetResponseData(), request.GetResponseSize());
}

std::wstring ErrorOf(CCurlHttpBase& request) {
    return request.GetErrorText();
}

TestReply StatusReply(int status, const std::string& body) {
    TestReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

TestReply RedirectTo(const std::string& location) {
    TestReply reply = StatusReply(302, "moved");
    reply.headers.push_back("Location: " + location);
    return reply;
}

} // namespace

TEST(CCurlHttpQuery, SendsFixedHeadersToTheNormalisedOverrideUrl) {
    TestHttpServer server([](const TestRequest&) { return StatusReply(200, "hello"); });
    CCurlHttpQuery query(server.Url("/not-this").c_str(), "", 0, 0, false);
    // The override replaces the constructor's address; the test expects the space and the
    // non-ASCII bytes percent-encoded and the query string kept.
    query.SetOverrideUrl(server.Url("/a b/\xC3\xBC?x=1"));

    ASSERT_TRUE(query.execute()) << ErrorOf(query);
    EXPECT_EQ(Response(query), "hello");
    EXPECT_TRUE(query.IsFinished());
    EXPECT_EQ(query.GetLastCode(), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    const TestRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/a%20b/%C3%BC?x=1");
    EXPECT_EQ(request.Header("connection"), "keep-alive");
    EXPECT_EQ(request.Header("cache-control"), "no-cache");
}

// A status of 400 or more is a failure that keeps the server's page.
TEST(CCurlHttpQuery, FailingStatusFailsWithItsCodeAndKeepsTheBody) {
    struct Case {
        int status;
        bool ok;
    };
    for (Case c : {Case{200, true}, Case{404, false}, Case{500, false}}) {
        TestHttpServer server([&](const TestRequest&) { return StatusReply(c.status, "page"); });
        CCurlHttpQuery query(server.Url().c_str(), "", 0, 0, false);
        // For 404 and 500 the body is still kept, but IsFinished is false and the error text holds
        // the status number.
        EXPECT_EQ(query.perform(), c.ok) << c.status;
        EXPECT_EQ(query.GetHttpStatus(), c.status);
        EXPECT_EQ(Response(query), "page");
        EXPECT_EQ(query.IsFinished(), c.ok);
        EXPECT_EQ(query.GetLastCode(), c.ok ? 0 : CURLE_HTTP_RETURNED_ERROR);
        if (!c.ok) {
            EXPECT_NE(ErrorOf(query).find(std::to_wstring(c.status)), std::wstring::npos);
        }
    }
}

TEST(CCurlHttpQuery, FollowsRedirectsOverHttpOnly) {
    TestHttpServer server([](const TestRequest& request) {
        const std::string& target = request.target;
        if (target.rfind("/hop/", 0) == 0) {
            int left = std::stoi(target.substr(5));
            // Each /hop/N redirects to /hop/N-1 until /hop/0 answers, so /hop/N takes N redirects.
            return left == 0 ? StatusReply(200, "arrived")
                             : RedirectTo("/hop/" + std::to_string(left - 1));
        }
        if (target == "/to-ftp")
            return RedirectTo("ftp://127.0.0.1/file");
        if (target == "/to-file")
            return RedirectTo("file:///etc/passwd");
        if (target == "/loop")
            return RedirectTo("/loop");
        return StatusReply(302, "no location"); // a redirect that cannot be followed
    });
    struct Case {
        std::string path;
        int code;
    };
    // Since /hop/5 passes and /hop/6 fails, five redirects are the most followed. The ftp and file
    // targets are refused outright, and a 302 with no Location fails with the HTTP error code.
    const Case cases[] = {{"/hop/5", CURLE_OK},
                          {"/hop/6", CURLE_TOO_MANY_REDIRECTS},
                          {"/to-ftp", CURLE_UNSUPPORTED_PROTOCOL},
                          {"/to-file", CURLE_UNSUPPORTED_PROTOCOL},
                          {"/loop", CURLE_TOO_MANY_REDIRECTS},
                          {"/stay", CURLE_HTTP_RETURNED_ERROR}};
    for (const Case& c : cases) {
        CCurlHttpQuery query(server.Url(c.path).c_str(), "", 0, 0, false);
        EXPECT_EQ(query.perform(), c.code == CURLE_OK) << c.path;
        EXPECT_EQ(query.GetLastCode(), c.code) << c.path;
        if (c.code == CURLE_OK) {
            EXPECT_EQ(Response(query), "arrived");
        }
    }
}

TEST(CCurlHttpQuery, RefusedConnectionGivesCode7) {
    // A bound socket that does not listen refuses every connection.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 in the zeroed address lets the system choose a port, which getsockname then reads
    // back.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    CCurlHttpQuery query(url.c_str(), "", 0, 0, false);
    EXPECT_FALSE(query.perform());
    EXPECT_EQ(query.GetLastCode(), CURLE_COULDNT_CONNECT);
    EXPECT_FALSE(ErrorOf(query).empty());
    close(fd);
}

// Each request starts from fresh options: a time-out of 0 set after a request
// that had a short one is the (longer) default again.
TEST(CCurlHttpQuery, TimeOutEndsAStallAndDoesNotCarryOver) {
    TestHttpServer server([](const TestRequest& request) {
        TestReply reply = StatusReply(200, "late");
        if (request.target == "/stall")
            reply.stall = true;
        else
            reply.delayMs = 1000;
        return reply;
    });
    // The 300 here is the time-out in milliseconds that ends the stall.
    CCurlHttpQuery query(server.Url("/stall").c_str(), "", 0, 300, false);
    EXPECT_FALSE(query.perform());
    EXPECT_EQ(query.GetLastCode(), CURLE_OPERATION_TIMEDOUT);

    query.SetUrl(server.Url("/slow"));
    // With 0 the default applies, which outlasts the server's 1000 ms delay; had the 300 ms
    // carried over, this request would time out.
    query.SetTimeout(0);
    EXPECT_TRUE(query.perform()) << ErrorOf(query);
    EXPECT_EQ(Response(query), "late");
}

TEST(CCurlHttpQuery, VerifiesTheTlsPeerAndHost) {
    TestHttpServer server([](const TestRequest&) { return StatusReply(200, "secret"); },
                          TestHttpServer::Mode::Tls);
    CCurlHttpQuery query(server.Url().c_str(), "", 0, 0, false);
    EXPECT_FALSE(query.perform());
    EXPECT_EQ(query.GetLastCode(), CURLE_PEER_FAILED_VERIFICATION);
    // A failed verification leaves no response bytes.
    EXPECT_EQ(query.GetResponseSize(), 0u);

    query.SetCaFile(server.CaFile());
    EXPECT_TRUE(query.perform()) << ErrorOf(query);
    EXPECT_EQ(Response(query), "secret");

    query.SetUrl(server.LocalhostUrl()); // the certificate names 127.0.0.1 only
    EXPECT_FALSE(query.perform());
    EXPECT_EQ(query.GetLastCode(), CURLE_PEER_FAILED_VERIFICATION);
}

TEST(CCurlHttpQuery, RefusesARedirectFromHttpsToHttp) {
    TestHttpServer plain([](const TestRequest&) { return StatusReply(200, "in clear"); });
    TestHttpServer tls([&](const TestRequest&) { return RedirectTo(plain.Url("/")); },
                       TestHttpServer::Mode::Tls);
    CCurlHttpQuery query(tls.Url().c_str(), "", 0, 0, false);
    query.SetCaFile(tls.CaFile());
    EXPECT_FALSE(query.perform());
    EXPECT_EQ(query.GetLastCode(), CURLE_UNSUPPORTED_PROTOCOL);
    // The plain server never sees a request, because the redirect is refused before it is
    // followed.
    EXPECT_TRUE(plain.Requests().empty());
}

namespace {

// Runs a nested request of its own from inside its transfer.
class NestingQuery : public CCurlHttpQuery {
public:
    using CCurlHttpQuery::CCurlHttpQuery;
    // perform is called again while the outer transfer is still writing. Its result is kept, and
    // the outer write still goes through the base class.
    size_t onWrite(const void* data, size_t size, size_t count) override {
        nestedResult = perform();
        return CCurlHttpQuery::onWrite(data, size, count);
    }
    bool nestedResult = true;
};

class ThrowingQuery : public CCurlHttpQuery {
public:
    using CCurlHttpQuery::CCurlHttpQuery;
    size_t onWrite(const void*, size_t, size_t) override { throw std::runtime_error("boom"); }
};

} // namespace

TEST(CCurlHttpQuery, BusyObjectRefusesASecondRequestAndTheFirstGoesOn) {
    TestHttpServer server([](const TestRequest&) { return StatusReply(200, "body"); });
    NestingQuery query(server.Url().c_str(), "", 0, 0, false);
    EXPECT_TRUE(query.perform()) << ErrorOf(query);
    // The nested call fails, while the outer one completes with the full body and the server sees
    // just one request.
    EXPECT_FALSE(query.nestedResult);
    EXPECT_EQ(Response(query), "body");
    EXPECT_EQ(server.Requests().size(), 1u);

    // Marking the object busy by hand makes execute refuse without sending anything, and the flag
    // stays set.
    query.SetBusy(true);
    EXPECT_FALSE(query.execute());
    EXPECT_TRUE(query.IsBusy());
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(CCurlHttpQuery, ThrowingCallbackFailsTheRequest) {
    TestHttpServer server([](const TestRequest&) { return StatusReply(200, "body"); });
    ThrowingQuery query(server.Url().c_str(), "", 0, 0, false);
    // The exception thrown from onWrite ends as a failed request with CURLE_WRITE_ERROR instead of
    // escaping perform.
    EXPECT_FALSE(query.perform());
    EXPECT_EQ(query.GetLastCode(), CURLE_WRITE_ERROR);
}

TEST(CCurlHttpQuery, AbortFromAnotherThreadEndsAStalledTransfer) {
    TestHttpServer server([](const TestRequest& request) {
        TestReply reply = StatusReply(200, "body");
        reply.stall = request.target == "/stall";
        return reply;
    });
    CCurlHttpQuery query(server.Url("/stall").c_str(), "", 0, 0, false);
    std::thread aborter([&] {
        // Waits until the server holds the request, so the abort hits a transfer in progress.
        server.WaitForRequests(1);
        query.Abort();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(query.perform());
    auto waited = std::chrono::steady_clock::now() - start;
    aborter.join();
    EXPECT_EQ(query.GetLastCode(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_LT(waited, std::chrono::seconds(10)); // the server would stall for 30 s

    // The abort stands until cleared.
    EXPECT_FALSE(query.perform());
    // The second perform failed without a new request reaching the server.
    EXPECT_EQ(server.Requests().size(), 1u);
    query.ClearAbort();
    query.SetUrl(server.Url("/"));
    EXPECT_TRUE(query.perform()) << ErrorOf(query);
}

TEST(CCurlHttpQuery, VerboseTraceGoesToTheDebugOutput) {
    TestHttpServer server([](const TestRequest&) { return StatusReply(200, "x"); });
    std::wstring trace;
    // The sink collects the trace of the request built with its last argument true. It is reset
    // before trace goes out of scope, because the lambda holds trace by reference.
    SetDebugSink([&](const std::wstring& text) { trace += text; });
    CCurlHttpBase request(server.Url().c_str(), "", 0, 0, true);
    EXPECT_TRUE(request.perform());
    SetDebugSink(nullptr);
    EXPECT_NE(trace.find(L"Type:"), std::wstring::npos);
}

// No class waits for ever: 0 stands for a bounded default, a value of the
// caller's own is kept.
TEST(CCurlHttpQuery, EveryRequestClassHasBoundedTimeOutsByDefault) {
    CCurlHttpQuery query;
    CCurlHttpPost post("http://127.0.0.1/", "", 0, 0, false);
    CCurlHttpFile download;
    CCurlHttpFile namedDownload(L"", "http://127.0.0.1/", "", 0, 0, false);
    // For each class an unset connect time-out is the shared default and the overall one is
    // positive; values set afterwards are returned as given.
    for (CCurlHttpBase* request :
         std::initializer_list<CCurlHttpBase*>{&query, &post, &download, &namedDownload}) {
        EXPECT_EQ(request->GetEffectiveConnectTimeout(), CCurlHttpBase::kDefaultConnectTimeoutMs);
        EXPECT_GT(request->GetEffectiveTimeout(), 0);
        EXPECT_EQ(request->GetMaxResponseSize(), CCurlHttpBase::kDefaultMaxResponseBytes);
        request->SetConnectTimeout(700);
        request->SetTimeout(900);
        EXPECT_EQ(request->GetEffectiveConnectTimeout(), 700);
        EXPECT_EQ(request->GetEffectiveTimeout(), 900);
    }
    EXPECT_EQ(CCurlHttpQuery().GetEffectiveTimeout(), CCurlHttpBase::kDefaultTimeoutMs);
    // The overall defaults differ by class: a query uses kDefaultTimeoutMs and a download
    // kDefaultDownloadTimeoutMs.
    EXPECT_EQ(CCurlHttpFile().GetEffectiveTimeout(), CCurlHttpFile::kDefaultDownloadTimeoutMs);
}

// A body past the limit stops the transfer at once: the request fails and
// keeps the start; the next request of the same object starts clean.
TEST(CCurlHttpQuery, LongReplyIsCutAtTheLimit) {
    constexpr size_t kLimit = 1000;
    TestHttpServer server([](const TestRequest& request) {
        TestReply reply = StatusReply(200, std::string(64 * 1024, 'r'));
        // 64 KiB repeated 1024 times makes 64 MiB for /long, and repeat 0 sends no body, which
        // /empty relies on.
        reply.repeat = request.target == "/long" ? 1024 : 0; // 64 MiB, or nothing
        return reply;
    });
    CCurlHttpQuery query(server.Url("/long").c_str(), "", 0, 0, false);
    query.SetMaxResponseSize(kLimit);
    EXPECT_FALSE(query.perform());
    EXPECT_EQ(query.GetLastCode(), CURLE_FILESIZE_EXCEEDED);
    EXPECT_TRUE(query.IsResponseCut());
    // Exactly the first 1000 bytes are kept, matching the limit.
    EXPECT_EQ(Response(query), std::string(kLimit, 'r'));

    query.SetUrl(server.Url("/empty"));
    EXPECT_TRUE(query.perform()) << ErrorOf(query);
    // The next request clears the cut flag and the old body.
    EXPECT_FALSE(query.IsResponseCut());
    EXPECT_EQ(query.GetResponseSize(), 0u);
}

// A server whose length is wrong, that sends none and closes, or that
// compresses unasked never gives a wrong body as success, never fills the
// memory and leaves nothing behind for the next request of the same object.
TEST(CCurlHttpQuery, LyingLengthOrEncodingNeverGivesAWrongBodyAndNothingCarriesOver) {
    constexpr size_t kLimit = 1000;
    TestHttpServer server([](const TestRequest& request) {
        TestReply reply = StatusReply(200, "0123456789abcdefghij");
        const std::string& target = request.target;
        if (target == "/claims-less")
            reply.claimedLength = 10;
        else if (target == "/claims-more")
            reply.claimedLength = 100; // and keeps the connection open
        else if (target == "/no-length")
            reply.sendLength = false;
        else if (target == "/gzip") // unasked: kept as sent, never inflated
            reply.headers.push_back("Content-Encoding: gzip");
        else if (target == "/no-length-endless") {
            reply.sendLength = false;
            reply.repeat = 4 * 1024 * 1024; // 80 MiB
        } else
            reply.body = "next";
        return reply;
    });
    struct Case {
        std::string path;
        int code;
        std::string body;
    };
    // claims-less keeps only the claimed 10 bytes. claims-more waits for 80 bytes that never come,
    // until the 1000 ms time-out. no-length reads until the close, and the gzip body comes back as
    // sent. The endless one, 20 bytes times 4 Mi or 80 MiB, trips the 1000-byte limit.
    const Case cases[] = {{"/claims-less", CURLE_OK, "0123456789"},
                          {"/claims-more", CURLE_OPERATION_TIMEDOUT, ""},
                          {"/no-length", CURLE_OK, "0123456789abcdefghij"},
                          {"/gzip", CURLE_OK, "0123456789abcdefghij"},
                          {"/no-length-endless", CURLE_FILESIZE_EXCEEDED, ""}};
    for (const Case& c : cases) {
        CCurlHttpQuery query(server.Url(c.path).c_str(), "", 0, 1000, false);
        query.SetMaxResponseSize(kLimit);
        EXPECT_EQ(query.perform(), c.code == CURLE_OK) << c.path;
        EXPECT_EQ(query.GetLastCode(), c.code) << c.path;
        // Whatever the outcome, no more than the limit is ever held.
        EXPECT_LE(query.GetResponseSize(), kLimit) << c.path;
        if (c.code == CURLE_OK) {
            EXPECT_EQ(Response(query), c.body) << c.path;
        }
        // Each case is followed by /next on the same object, which must return just "next".
        query.SetUrl(server.Url("/next"));
        EXPECT_TRUE(query.perform()) << c.path << ": " << ErrorOf(query);
        EXPECT_EQ(Response(query), "next") << c.path;
    }
    for (const TestRequest& request : server.Requests())
        EXPECT_EQ(request.Header("accept-encoding"), "") << "no compressed reply is asked for";
}
