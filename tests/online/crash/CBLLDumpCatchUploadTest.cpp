/*
 * Tests CBLLDumpCatchUpload, which posts a crash report as a form to the report endpoint and shows
 * the server's reply in a system box. The fixture catches boxes instead of showing them. Report
 * points the settings instance at the test site's settings file before the uploader is built, so
 * the form takes the site's user id and version info. TearDown puts the box hook and the settings
 * path back.
 */
#include "online/crash/CBLLDumpCatchUpload.h"

#include "CrashReportSite.h"
#include "foundation/TextConvert.h"
#include "online/CSettingsProvider.h"
#include "platform/sysbox/SystemBox.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Box = std::pair<std::wstring, std::wstring>;
constexpr int kConnectTimeoutMs = 10000;
constexpr int kTransferTimeoutMs = 30000;
// The text mixes a full-width colon, '&', '=', a newline and '%', so the decoded form shows that
// each one survives form encoding.
constexpr const char* kText = "UnhandledException：a&b=c\nPaint() at 50%";

TestReply Reply(const std::string& body) {
    TestReply reply;
    reply.body = body;
    return reply;
}

class CBLLDumpCatchUploadTest : public testing::Test {
protected:
    void SetUp() override {
        SetSystemBoxForTests([this](const std::wstring& title, const std::wstring& text) {
            m_boxes.emplace_back(title, text);
        });
    }
    void TearDown() override {
        SetSystemBoxForTests(nullptr);
        CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
    }

    // Each OnDumpCatch call must return 1, the second call on the same uploader included.
    void Report(const CCrashReportSite& site, EXCEPTION_POINTERS* pointers, int calls = 1) {
        CSettingsProvider::SetIniPathForTests(site.WideSettingsFile());
        CBLLDumpCatchUpload upload(kConnectTimeoutMs, kTransferTimeoutMs);
        for (int i = 0; i < calls; ++i)
            EXPECT_EQ(upload.OnDumpCatch(pointers, kText), 1);
    }

    std::vector<Box> m_boxes;
};

TEST_F(CBLLDumpCatchUploadTest, PostsOneEncodedFormOnceAndShowsTheReply) {
    CCrashReportSite site(Reply("已收到 thanks"));
    EXCEPTION_RECORD record;
    record.ExceptionCode = 11;
    record.ExceptionAddress = reinterpret_cast<void*>(uintptr_t{0xABC});
    EXCEPTION_POINTERS pointers{&record, nullptr};
    // Two reports go through one uploader, yet only one request and one box follow, so each
    // uploader posts only once.
    Report(site, &pointers, 2);

    auto requests = site.Server().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/DoLoadLog.php");
    std::string machineCode = WideToUtf8(CSettingsProvider(site.WideSettingsFile()).MachineCode());
    EXPECT_EQ(
        DecodeForm(requests[0].body),
        (std::map<std::string, std::string>{
            {"exception", std::string(kText) + "ExceptionCode:0x0000000b,ExceptionFlags:0x00000000,"
                                               "ExceptionAddress:0x0000000000000ABC,"
                                               "NumberParameters:0x00000000\n\n\n"},
            {"mcode", machineCode},
            {"uid", kTestUserId},
            {"vform", kTestVersionInfo}}));
    // The box is titled 提示 and shows the reply body exactly as it came.
    EXPECT_EQ(m_boxes, (std::vector<Box>{{L"提示", L"已收到 thanks"}}));
}

TEST_F(CBLLDumpCatchUploadTest, WithoutARecordTheExceptionIsTheTextAlone) {
    CCrashReportSite site(Reply(""));
    Report(site, nullptr);
    auto requests = site.Server().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(DecodeForm(requests[0].body)["exception"], kText);
    // An empty reply still gives a box, with empty text.
    EXPECT_EQ(m_boxes, (std::vector<Box>{{L"提示", L""}}));
}

// 100 MiB sent as one 64 KiB block of three-byte characters, again and again:
// the process keeps kMaxReplyBytes and shows the whole characters among them.
TEST_F(CBLLDumpCatchUploadTest, HugeReplyIsCutAtTheLimitAndTheBoxShowsItsStart) {
    constexpr size_t kBlockChars = 21845; // 65,535 bytes
    // 104,857,600 / 65,535 = 1,600 whole blocks, and the +1 gives 1,601 blocks. That is
    // 104,921,535 bytes, just over 100 MiB.
    constexpr size_t kBlocks = 100 * 1024 * 1024 / (3 * kBlockChars) + 1;
    std::string block;
    for (size_t i = 0; i < kBlockChars; ++i)
        block += "回";
    TestReply huge = Reply(block);
    huge.repeat = kBlocks;
    CCrashReportSite site(huge);
    Report(site, nullptr);

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].first, L"提示");
    // Integer division by 3 drops a cut last character, so the box shows only whole characters
    // from the start of the reply.
    EXPECT_EQ(m_boxes[0].second, std::wstring(CBLLDumpCatchUpload::kMaxReplyBytes / 3, L'回'));
}

TEST_F(CBLLDumpCatchUploadTest, UnverifiedOrPlainServerGetsNothing) {
    struct SCase {
        bool withCaFile;
        const char* scheme;
    };
    // Each case gives the server nothing: https without a CA file to verify it, or plain http. The
    // box instead carries the 错误 title and some error text.
    for (SCase c : {SCase{false, "https"}, SCase{true, "http"}}) {
        m_boxes.clear();
        CCrashReportSite site(Reply("unseen"), c.withCaFile, c.scheme);
        Report(site, nullptr);
        EXPECT_TRUE(site.Server().Requests().empty()) << c.scheme;
        ASSERT_EQ(m_boxes.size(), 1u) << c.scheme;
        EXPECT_EQ(m_boxes[0].first, L"错误");
        EXPECT_FALSE(m_boxes[0].second.empty());
    }
}

TEST_F(CBLLDumpCatchUploadTest, DefaultEndpointIsHttps) {
    // With no settings file, the endpoint is the built-in https address.
    CSettingsProvider::SetIniPathForTests(L"/nonexistent/settings.ini");
    EXPECT_EQ(CBLLDumpCatchUpload::EndpointUrl(),
              "https://log.tallowmere-audio.example/DoLoadLog.php");
}

} // namespace
