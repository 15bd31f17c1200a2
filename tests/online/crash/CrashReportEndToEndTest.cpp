// Start-up's crash capture in a program that really crashes, reporting to a
// server on 127.0.0.1.
#include "CrashChildRunner.h"
#include "CrashReportSite.h"
#include "foundation/TextConvert.h"
#include "online/CSettingsProvider.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(CrashReportEndToEnd, CrashPostsOneReportShowsTheReplyAndEndsBySegv) {
    TestReply reply;
    reply.body = "report 42 stored";
    CCrashReportSite site(reply);
    // The child gets the mode word, the file it writes its message boxes to as title|text lines,
    // and the settings file that points it at the site's server.
    SChildEnd end = RunCrashChild({"upload", site.Path("boxes.txt"), site.SettingsFile()});
    EXPECT_EQ(end.signal, SIGSEGV);

    auto requests = site.Server().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/DoLoadLog.php");
    auto fields = DecodeForm(requests[0].body);
    // The report is one form post with four fields: exception, mcode, uid and vform.
    EXPECT_EQ(fields.size(), 4u);
    const std::string& exception = fields["exception"];
    EXPECT_EQ(exception.rfind("UnhandledException：", 0), 0u) << exception;
    EXPECT_NE(exception.find("WriteToProtectedPageForCrashTest()\n"), std::string::npos)
        << exception;
    // The record line comes after three newlines, in the layout FormatExceptionText produces.
    EXPECT_NE(exception.find("\n\n\nExceptionCode:0x0000000b,ExceptionFlags:0x00000002,"
                             "ExceptionAddress:0x"),
              std::string::npos)
        << exception;
    // mcode must equal the machine code that the settings provider computes from the same settings
    // file, converted to UTF-8.
    EXPECT_EQ(fields["mcode"],
              WideToUtf8(CSettingsProvider(site.WideSettingsFile()).MachineCode()));
    EXPECT_EQ(fields["uid"], kTestUserId);
    EXPECT_EQ(fields["vform"], kTestVersionInfo);
    EXPECT_EQ(site.ReadFile("boxes.txt"), "提示|report 42 stored\n");
}

TEST(CrashReportEndToEnd, SilentServerStillEndsBySignalAfterAnErrorBox) {
    TestReply silent;
    silent.stall = true;
    CCrashReportSite site(silent);
    SChildEnd end = RunCrashChild({"upload", site.Path("boxes.txt"), site.SettingsFile()});
    EXPECT_EQ(end.signal, SIGSEGV);
    // A stalled reply still yields a box, under a title other than the reply box's, and the crash
    // still ends the child.
    EXPECT_EQ(site.ReadFile("boxes.txt").rfind("错误|", 0), 0u) << site.ReadFile("boxes.txt");
}

} // namespace
