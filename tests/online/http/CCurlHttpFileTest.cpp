/*
 * Exercises single-file downloads against local test servers. Each download first asks for the
 * size, writes into a .part file beside the target and ends with only the final name. The tests
 * cover resuming from that part file and servers that ignore ranges, send error pages, stall or
 * send more than the size given. They also cover cancel, pause, TLS verification and the choice of
 * a local name. Each ScratchFolder starts empty, so an empty folder after a failure means neither
 * a part nor a final file was left.
 */
#include "online/http/CCurlHttpFile.h"

#include "foundation/TextConvert.h"
#include "online/http/DownloadTestUtil.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr size_t kFileSize = 300 * 1024;

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string ErrorOf(CCurlHttpFile& file) {
    return WideToUtf8(file.GetErrorText());
}

// Records the last progress and can act on the first one.
class ProgressRecorder : public CCurlHttpFileInterface {
public:
    // onFirstBytes runs once, on the first callback with bytes done, while lastDone and lastTotal
    // follow every call.
    int progress(CCurlHttpFile* file, int64_t done, int64_t total) override {
        if (done > 0 && !acted && onFirstBytes) {
            acted = true;
            onFirstBytes(file);
        }
        lastDone = done;
        lastTotal = total;
        return 0;
    }
    std::function<void(CCurlHttpFile*)> onFirstBytes;
    bool acted = false;
    int64_t lastDone = 0;
    int64_t lastTotal = 0;
};

} // namespace

TEST(CCurlHttpFile, DownloadsTheWholeFileUnderItsFinalName) {
    const std::string content = PatternBytes(kFileSize);
    FileServer server(content);
    ScratchFolder folder;
    ProgressRecorder recorder;
    // The fifth constructor argument is the time-out in milliseconds, as the stall tests show; 0
    // leaves the default.
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url().c_str(), "", 0, 0, false);
    file.SetObserver(&recorder);

    ASSERT_TRUE(file.execute()) << ErrorOf(file);
    EXPECT_EQ(folder.ReadFile("out.bin"), content);
    // A complete download leaves no .part file beside the target.
    EXPECT_FALSE(Exists(folder.Path("out.bin.part")));
    EXPECT_EQ(file.GetRemoteSize(), static_cast<int64_t>(kFileSize));
    EXPECT_EQ(recorder.lastDone, static_cast<int64_t>(kFileSize));
    EXPECT_EQ(recorder.lastTotal, static_cast<int64_t>(kFileSize));
    EXPECT_EQ(file.GetResponseSize(), 0u); // the bytes went to the file only
}

// The server keeps connections alive and answers the size query's GET with
// the whole body: no leftover of it may reach the transfer, the first time or
// when the same object downloads again over its kept connections.
TEST(CCurlHttpFile, KeepAliveServerGivesAByteIdenticalFileEveryTime) {
    constexpr size_t kLargeFileSize = 2 * 1024 * 1024;
    const std::string content = PatternBytes(kLargeFileSize);
    FileServer server(content);
    ScratchFolder folder;
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url().c_str(), "", 0, 0, false);
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(file.perform()) << ErrorOf(file) << " run " << run;
        EXPECT_TRUE(folder.ReadFile("out.bin") == content) << "run " << run;
    }
    // Two runs of two requests each: the size query and the transfer.
    EXPECT_EQ(server.Server().Requests().size(), 4u);
}

TEST(CCurlHttpFile, ResumesFromThePartFileBitExact) {
    const std::string content = PatternBytes(kFileSize);
    FileServer server(content);
    ScratchFolder folder;
    // The part file holds the true first 1000 bytes, so the resumed file must match the content
    // byte for byte.
    folder.WriteFile("out.bin.part", content.substr(0, 1000));
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url().c_str(), "", 0, 0, false);
    file.SetAppend(true);

    ASSERT_TRUE(file.perform()) << ErrorOf(file);
    EXPECT_EQ(folder.ReadFile("out.bin"), content);
    EXPECT_EQ(file.GetStartSize(), 1000);
    // The last request asks for the rest from byte 1000, the part file's length.
    EXPECT_EQ(server.Server().Requests().back().Header("range"), "bytes=1000-");

    // Run again: the file is there in full, nothing is fetched.
    ASSERT_TRUE(file.perform()) << ErrorOf(file);
    EXPECT_TRUE(file.IsAlreadyComplete());
    EXPECT_EQ(folder.ReadFile("out.bin"), content);
}

TEST(CCurlHttpFile, ServerIgnoringTheRangeRestartsFromZero) {
    const std::string content = PatternBytes(kFileSize);
    // This server answers with the whole body and status 200 whatever the Range header says.
    TestHttpServer server([&](const TestRequest&) {
        TestReply reply;
        reply.body = content;
        return reply;
    });
    ScratchFolder folder;
    folder.WriteFile("out.bin.part", std::string(1000, 'x'));
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url("/f").c_str(), "", 0, 0, false);
    file.SetAppend(true);

    ASSERT_TRUE(file.perform()) << ErrorOf(file);
    EXPECT_EQ(folder.ReadFile("out.bin"), content);
    const auto requests = server.Requests(); // size, refused resume, whole file
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].Header("range"), "bytes=1000-");
    // The third request drops the range, and the 1000 'x' bytes of the old part file are gone from
    // the result.
    EXPECT_EQ(requests[2].Header("range"), "");
}

TEST(CCurlHttpFile, MissingFileLeavesNothing) {
    TestHttpServer server([](const TestRequest&) {
        TestReply reply;
        reply.status = 404;
        reply.body = "no such file";
        return reply;
    });
    ScratchFolder folder;
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url("/f").c_str(), "", 0, 0, false);
    EXPECT_FALSE(file.perform());
    EXPECT_EQ(file.GetLastCode(), CURLE_HTTP_RETURNED_ERROR);
    // A 404 on the size query fails before any file is created, and the error text names both the
    // step and the status.
    EXPECT_NE(ErrorOf(file).find("remote file size can't get"), std::string::npos);
    EXPECT_NE(ErrorOf(file).find("404"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The size query succeeds, the download itself gets an error page: the page
// never reaches the file (a fresh download keeps it in the response).
TEST(CCurlHttpFile, ErrorPageNeverReachesThePartFile) {
    for (bool append : {false, true}) {
        std::atomic<int> count = 0;
        TestHttpServer server([&](const TestRequest&) {
            TestReply reply;
            // Only the first request, the size query, gets 200; the transfer gets the 5000-byte
            // page with 404.
            reply.status = ++count == 1 ? 200 : 404;
            reply.body = std::string(5000, 'p');
            return reply;
        });
        ScratchFolder folder;
        if (append)
            folder.WriteFile("out.bin.part", "start");
        CCurlHttpFile file(folder.WidePath("out.bin"), server.Url("/f").c_str(), "", 0, 0, false);
        file.SetAppend(append);
        EXPECT_FALSE(file.perform());
        EXPECT_EQ(file.GetLastCode(), CURLE_HTTP_RETURNED_ERROR);
        EXPECT_NE(ErrorOf(file).find("404"), std::string::npos);
        EXPECT_FALSE(Exists(folder.Path("out.bin")));
        if (append) {
            // A resumed download leaves the old part file exactly as it was.
            EXPECT_EQ(folder.ReadFile("out.bin.part"), "start");
        } else {
            EXPECT_EQ(file.GetResponseSize(), 5000u);
            EXPECT_FALSE(Exists(folder.Path("out.bin.part")));
        }
    }
}

// A stall mid-body fails on the time-out and keeps the bytes for a resume,
// which then completes the file.
TEST(CCurlHttpFile, MidBodyStallKeepsOnlyThePartFile) {
    const std::string content = PatternBytes(kFileSize);
    FileServer server(content, 2, 5000);
    ScratchFolder folder;
    // A 2000 ms time-out ends the stalled transfer.
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url().c_str(), "", 0, 2000, false);
    file.SetAppend(true);

    EXPECT_FALSE(file.perform());
    EXPECT_EQ(file.GetLastCode(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_FALSE(Exists(folder.Path("out.bin")));
    // The part file keeps exactly the 5000 bytes sent before the stall.
    EXPECT_EQ(folder.ReadFile("out.bin.part"), content.substr(0, 5000));

    // The same object, still in append mode, resumes from those 5000 bytes.
    ASSERT_TRUE(file.perform()) << ErrorOf(file);
    EXPECT_EQ(folder.ReadFile("out.bin"), content);
    EXPECT_FALSE(Exists(folder.Path("out.bin.part")));
}

TEST(CCurlHttpFile, FreshDownloadThatFailsRemovesItsPartFile) {
    FileServer server(PatternBytes(kFileSize), 2, 5000);
    ScratchFolder folder;
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url().c_str(), "", 0, 2000, false);
    // Without SetAppend the failed download removes its part file, unlike the append case above.
    EXPECT_FALSE(file.perform());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The size query gives the file's size; the download then sends far more, with
// its length or until the connection closes. It must stop at the size given,
// not fill the disk.
TEST(CCurlHttpFile, BodyLongerThanTheRemoteSizeStopsAtThatSize) {
    constexpr size_t kCopies = 64 * 1024; // 64 MiB in all
    const std::string content = PatternBytes(1024);
    for (bool sendLength : {true, false}) {
        std::atomic<int> count{0};
        TestHttpServer server([&](const TestRequest& request) {
            TestReply reply = FileReply(request, content);
            // Only the second and later replies are oversized, so the size query still reports
            // 1024 bytes.
            if (++count > 1) {
                reply.repeat = kCopies;
                reply.sendLength = sendLength;
            }
            return reply;
        });
        ScratchFolder folder;
        CCurlHttpFile file(folder.WidePath("out.bin"), server.Url("/file.bin").c_str(), "", 0, 0,
                           false);
        EXPECT_FALSE(file.perform()) << sendLength;
        // No more than the 1024 reported bytes may have been written when the transfer stops.
        EXPECT_LE(file.GetCurrentSize(), static_cast<int64_t>(content.size())) << sendLength;
        EXPECT_NE(ErrorOf(file).find("larger than remote"), std::string::npos) << ErrorOf(file);
        // The oversize failure leaves neither a part file nor a final file.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << sendLength;
    }
}

TEST(CCurlHttpFile, CancelFromAnotherThreadStopsTheDownload) {
    FileServer server(PatternBytes(kFileSize), 2, 5000);
    ScratchFolder folder;
    ProgressRecorder recorder;
    std::thread canceller;
    recorder.onFirstBytes = [&](CCurlHttpFile* file) {
        // Cancel runs on its own thread while perform is still inside the transfer, and that
        // thread is joined after perform returns.
        canceller = std::thread([file] { file->Cancel(); });
    };
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url().c_str(), "", 0, 0, false);
    file.SetObserver(&recorder);
    EXPECT_FALSE(file.perform());
    canceller.join();
    EXPECT_EQ(file.GetLastCode(), CURLE_ABORTED_BY_CALLBACK);
    // A cancelled download leaves nothing in the folder, not even its part file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The server holds the rest of the body until the download was resumed.
TEST(CCurlHttpFile, PausedDownloadResumesAndCompletes) {
    const std::string content = PatternBytes(kFileSize);
    FileServer server(content, 2, 5000);
    ScratchFolder folder;
    ProgressRecorder recorder;
    std::thread resumer;
    recorder.onFirstBytes = [&](CCurlHttpFile* file) {
        // Pause is called from inside the progress callback, on the thread doing the transfer.
        EXPECT_TRUE(file->Pause());
        resumer = std::thread([&, file] {
            // Resume comes before ReleaseStalls, so the held bytes arrive only once the transfer
            // runs again.
            EXPECT_TRUE(file->Resume());
            server.Server().ReleaseStalls();
        });
    };
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url().c_str(), "", 0, 0, false);
    file.SetObserver(&recorder);
    ASSERT_TRUE(file.perform()) << ErrorOf(file);
    resumer.join();
    EXPECT_EQ(folder.ReadFile("out.bin"), content);
}

TEST(CCurlHttpFile, DownloadVerifiesTheTlsPeer) {
    const std::string content = PatternBytes(1000);
    FileServer server(content, 0, 0, TestHttpServer::Mode::Tls);
    ScratchFolder folder;
    CCurlHttpFile file(folder.WidePath("out.bin"), server.Url().c_str(), "", 0, 0, false);
    EXPECT_FALSE(file.perform());
    // The self-signed certificate fails verification until its CA file is set on the same object.
    EXPECT_EQ(file.GetLastCode(), CURLE_PEER_FAILED_VERIFICATION);

    file.SetCaFile(server.Server().CaFile());
    ASSERT_TRUE(file.perform()) << ErrorOf(file);
    EXPECT_EQ(folder.ReadFile("out.bin"), content);
}

// Names from the server or the address are reduced to one plain name in the
// folder.
TEST(CCurlHttpFile, LocalNameNeverLeavesTheFolder) {
    struct Case {
        std::string disposition; // empty: no header
        std::string path;
        std::string name; // empty: refused
    };
    // Content-Disposition wins over the address. Paths in either are cut to their last segment. A
    // name from the address is percent-decoded and its query ignored. A name that is '..', is
    // empty or holds a control byte is refused.
    const Case cases[] = {
        {"attachment; filename=\"../../evil.bin\"", "/x", "evil.bin"},
        {"attachment; filename=plain.mp3;", "/x", "plain.mp3"},
        {"attachment; filename=\"my song.mp3\"", "/x", "my song.mp3"},
        {"attachment; filename=..", "/x", ""},
        {"attachment; filename=\"a\x01z\"", "/x", ""},
        {"", "/files/song%20one.mp3?x=/etc/passwd", "song one.mp3"},
        {"", "/files/..", ""},
        {"", "/", ""},
    };
    for (const Case& c : cases) {
        TestHttpServer server([&](const TestRequest&) {
            TestReply reply;
            if (!c.disposition.empty())
                reply.headers.push_back("Content-Disposition: " + c.disposition);
            return reply;
        });
        ScratchFolder folder;
        CCurlHttpFile file;
        // The name comes from the server's reply headers for the address, or from the address
        // itself; on success the folder is created and the name joined to it.
        bool ok = file.SetLocalPathFor(server.Url(c.path), folder.WidePath("sub"));
        EXPECT_EQ(ok, !c.name.empty()) << c.disposition << c.path;
        if (ok) {
            EXPECT_EQ(WideToUtf8(file.GetLocalPath()), folder.Path("sub/") + c.name);
            EXPECT_TRUE(std::filesystem::is_directory(folder.Path("sub")));
        }
    }
}
