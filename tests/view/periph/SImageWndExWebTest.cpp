/*
 * Checks image downloads over HTTP against a local TestHttpServer, first with CLoadFile run
 * directly and then through the SImageWndEx control. ImageServer answers each path with a fixed
 * reply (error, garbage, oversized body, redirect to ftp, stall or a 6 x 3 picture) and counts the
 * requests per path. ImageWebTest preloads a 9 x 9 picture into the shared bitmap so a failed load
 * can be seen to leave it in place. Load runs a job synchronously and then pumps the recording
 * window, so posted messages are visible to the checks.
 */
#include "ImageTestUtil.h"
#include "foundation/ScratchFolder.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "online/http/TestHttpServer.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TestReply Reply(int status, std::string body) {
    TestReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Answers every path with its own reply; unknown paths get a picture.
class ImageServer {
public:
    // "/missing" sends a decodable picture with status 404, so only the status can make it fail.
    // "/huge" is 1024 bytes past CLoadFile::kMaxBodyBytes. "/stall" holds its reply until
    // released. Any path not listed gets a 6 x 3 picture.
    ImageServer()
        : server([this](const TestRequest& request) {
              if (request.target == "/missing")
                  return Reply(404, PngBytes(2, 2));
              if (request.target == "/garbage")
                  return Reply(200, "no picture here");
              if (request.target == "/huge")
                  return Reply(200, std::string(CLoadFile::kMaxBodyBytes + 1024, 'x'));
              if (request.target == "/ftp") {
                  TestReply moved = Reply(302, "moved");
                  moved.headers.push_back("Location: ftp://127.0.0.1/a.png");
                  return moved;
              }
              if (request.target == "/stall") {
                  TestReply stalled = Reply(200, PngBytes(4, 4));
                  stalled.stall = true;
                  return stalled;
              }
              return Reply(200, PngBytes(6, 3));
          }) {}
    // Stalled replies are released before the server member is destroyed, so a test that leaves
    // one hanging still ends.
    ~ImageServer() { server.ReleaseStalls(); }
    std::wstring Url(const std::string& path) const { return Utf8ToWide(server.Url(path)); }
    // Counts requests whose target equals the path exactly, so each retry shows up as another
    // request.
    int Count(const std::string& path) const {
        int n = 0;
        for (const TestRequest& request : server.Requests())
            n += request.target == path;
        return n;
    }
    TestHttpServer server;
};

class ImageWebTest : public ::testing::Test {
protected:
    // The 9 x 9 picture is what every failure case expects to still find afterwards.
    void SetUp() override { ASSERT_TRUE(picture->LoadFromFile(PngFile())); }
    std::string PngFile() {
        m_folder.WriteFile("shown.png", PngBytes(9, 9));
        return m_folder.Path("shown.png");
    }
    bool Load(const std::string& path) {
        // A default CLoadSettings and lParam 7 are used; Pump runs after Run so any posted
        // UM_IMAGE_LOADED is already recorded when the caller checks.
        CLoadFile job(web.Url(path), picture, window.Handle(), 7, CLoadSettings{});
        const bool ok = job.Run();
        window.Pump();
        return ok;
    }

    ScratchFolder m_folder;
    ImageServer web;
    CRecordingTarget window;
    // The bitmap is shared because both the fixture and each job hold it; a job writes into it
    // only on success.
    std::shared_ptr<CASyncBitmap> picture = std::make_shared<CASyncBitmap>();
};

TEST_F(ImageWebTest, DownloadedPictureReplacesTheShownOneAndPostsOnce) {
    ASSERT_TRUE(Load("/a.png"));
    EXPECT_EQ(picture->Picture().size(), QSize(6, 3));
    EXPECT_TRUE(picture->HasState(CASyncBitmap::kLoadedBit));
    ASSERT_EQ(window.Messages(UM_IMAGE_LOADED).size(), 1u);
    EXPECT_EQ(window.Messages(UM_IMAGE_LOADED)[0].lParam, 7);
    EXPECT_EQ(web.Count("/a.png"), 1);
}

// Failed attempts are repeated up to the retry count; the picture stays.
TEST_F(ImageWebTest, FailedDownloadsAreRetriedAndKeepThePicture) {
    // With default settings each failing path is requested three times. A bad status, an
    // undecodable body and an oversized body all count as failures, and the picture stays 9 x 9.
    for (const std::string path : {"/missing", "/garbage", "/huge"}) {
        EXPECT_FALSE(Load(path)) << path;
        EXPECT_EQ(web.Count(path), 3) << path;
        EXPECT_EQ(picture->Picture().size(), QSize(9, 9)) << path;
    }
    EXPECT_TRUE(window.All().empty());
}

TEST_F(ImageWebTest, OnlyHttpAndHttpsAreRequestedAndFollowed) {
    // Run refuses these schemes outright; the /ftp case shows a redirect from http to ftp is not
    // followed either.
    for (const wchar_t* url :
         {L"ftp://127.0.0.1/a.png", L"dict://127.0.0.1/d:word", L"gopher://x"}) {
        CLoadFile job(url, picture, window.Handle(), 7, CLoadSettings{});
        EXPECT_FALSE(job.Run()) << url;
    }
    EXPECT_FALSE(Load("/ftp"));
    window.Pump();
    EXPECT_TRUE(window.All().empty());
    EXPECT_EQ(picture->Picture().size(), QSize(9, 9));
}

class ImageWebControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApp()->RegisterWindowClass<SImageWndEx>(); }
    void Create(const std::string& attrs) {
        AddTestLayout(L"imgweb", "", "<imgex name=\"img\" pos=\"0,0,40,40\" " + attrs + "/>");
        host = std::make_unique<CImageHost>(L"LAYOUT:imgweb");
        ASSERT_NE(host->Create(), 0u);
        image = host->FindChildByName2<SImageWndEx>(L"img");
        ASSERT_TRUE(image);
    }
    ImageServer web;
    std::unique_ptr<CImageHost> host;
    SImageWndEx* image = nullptr;
};

// Loads run one after the other, so the last address tells when the others ended.
TEST_F(ImageWebControlTest, ChangeLoadSkipsTheSameAddressOnlyWhenOn) {
    // With url_changeLoad on, the second identical address is skipped, giving 1 request; with it
    // off, both run, giving 2. "/end" is always delivered, so waiting for requests + 1 deliveries
    // also covers the earlier loads.
    for (const auto& [attr, requests] : {std::pair{"1", 1}, {"0", 2}}) {
        Create(std::string("url_changeLoad=\"") + attr + "\"");
        const std::string path = std::string("/same") + attr;
        image->LoadUrl(web.Url(path));
        image->LoadUrl(web.Url(path));
        image->LoadUrl(web.Url("/end"));
        ASSERT_TRUE(SpinUntil([&] { return host->delivered == requests + 1; }, 20000));
        EXPECT_EQ(web.Count(path), requests) << attr;
        // Destroying the host ends this pass's control before the next pass builds a new one from
        // the replaced imgweb layout.
        host.reset();
    }
}

// The time-outs are 30 s: destroying the control must abort the transfer.
TEST_F(ImageWebControlTest, DestroyingTheControlAbortsAStalledLoad) {
    Create("");
    image->LoadUrl(web.Url("/stall"));
    // Waiting until the server has seen the request makes sure the transfer is under way when the
    // control is destroyed.
    ASSERT_TRUE(web.server.WaitForRequests(1));
    const auto start = std::chrono::steady_clock::now();
    host->GetRoot()->DestroyChild(image);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Destruction must return well within 10 s, so it cannot wait out the transfer's time-outs.
    EXPECT_LT(waited, std::chrono::seconds(10));
    PumpMessages(host->GetHwnd());
    // Pumping after the abort must find no delivered load, and the single request shows the abort
    // did not trigger a retry.
    EXPECT_EQ(host->delivered, 0);
    EXPECT_EQ(web.Count("/stall"), 1);
}

} // namespace
