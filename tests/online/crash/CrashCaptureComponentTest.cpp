// The real crash-capture component in a program that really crashes.
#include "CrashChildRunner.h"
#include "foundation/ScratchFolder.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(CrashCaptureComponent, ReportsAWriteFaultWithItsStackThenEndsBySegv) {
    ScratchFolder folder;
    // The child runs the component in the given mode and writes what its observer receives to
    // report.txt. The test then checks how the child ended.
    SChildEnd end = RunCrashChild({"record", folder.Path("report.txt")});
    EXPECT_TRUE(end.signalled);
    EXPECT_EQ(end.signal, SIGSEGV);
    std::string report = folder.ReadFile("report.txt");
    // The report starts with the fault's code, number of parameters and write flag, and the header
    // follows at once.
    EXPECT_EQ(report.rfind("code=11 parameters=2 write=1\nUnhandledException：", 0), 0u) << report;
    // The first frame is the line that comes right after the header line.
    size_t frames = report.find('\n', report.find("UnhandledException")) + 1;
    std::string firstFrame = report.substr(frames, report.find('\n', frames) - frames);
    EXPECT_NE(firstFrame.find("CrashChild.cpp("), std::string::npos) << report;
    EXPECT_NE(firstFrame.find(" : crashcapture_child at "), std::string::npos) << report;
    EXPECT_NE(firstFrame.find("WriteToProtectedPageForCrashTest()"), std::string::npos) << report;
    // Three newlines end the report, as they do for any report with frames.
    EXPECT_EQ(report.substr(report.size() - 3), "\n\n\n");
}

TEST(CrashCaptureComponent, ReportsAnAbortWithoutFaultParametersThenEndsByIt) {
    ScratchFolder folder;
    SChildEnd end = RunCrashChild({"abort", folder.Path("report.txt")});
    EXPECT_EQ(end.signal, SIGABRT);
    std::string report = folder.ReadFile("report.txt");
    // An abort reports code 6 with no fault parameters, and abort() appears among the frames.
    EXPECT_EQ(report.rfind("code=6 parameters=0", 0), 0u) << report;
    EXPECT_NE(report.find("abort()"), std::string::npos) << report;
}

// The report of a child that ends by SIGSEGV: one write fault, reported once.
std::string OneWriteFaultReport(const std::string& mode) {
    // The child must end by SIGSEGV, and its report must start with the write-fault line.
    ScratchFolder folder;
    SChildEnd end = RunCrashChild({mode, folder.Path("report.txt")});
    EXPECT_EQ(end.signal, SIGSEGV);
    std::string report = folder.ReadFile("report.txt");
    EXPECT_EQ(report.rfind("code=11 parameters=2 write=1\nUnhandledException：", 0), 0u)
        << report.substr(0, 1000);
    // The first header found after offset 0 is also the last one, so the report holds exactly one.
    EXPECT_EQ(report.find("UnhandledException", 1), report.rfind("UnhandledException"));
    return report;
}

TEST(CrashCaptureComponent, ReportsAStackOverflowOnAWorkerThreadOnceThenEndsBySegv) {
    // A stack overflow on a worker thread shows up as the same write fault, with the overflowing
    // function in the frames.
    std::string report = OneWriteFaultReport("worker-overflow");
    EXPECT_NE(report.find("OverflowStackForCrashTest("), std::string::npos)
        << report.substr(0, 1000);
}

TEST(CrashCaptureComponent, TwoWorkersFaultingTogetherGiveOneWholeReportThenTheProcessEnds) {
    std::string report = OneWriteFaultReport("two-workers");
    EXPECT_NE(report.find("WriteToProtectedPageForCrashTest()"), std::string::npos)
        << report.substr(0, 1000);
    // Two faulting workers give one report that still ends with its three newlines, so no second
    // report broke into it.
    EXPECT_TRUE(report.ends_with("\n\n\n"));
}

TEST(CrashCaptureComponent, StoppedCaptureCallsNoObserver) {
    ScratchFolder folder;
    SChildEnd end = RunCrashChild({"stopped", folder.Path("report.txt")});
    EXPECT_EQ(end.signal, SIGSEGV);
    // With capture stopped, the child still dies by SIGSEGV but no observer writes anything.
    EXPECT_EQ(folder.ReadFile("report.txt"), "");
}

TEST(CrashCaptureComponent, ObserverThatCrashesEndsTheProcessAtOnce) {
    ScratchFolder folder;
    SChildEnd end = RunCrashChild({"crashing-observer", folder.Path("report.txt")});
    EXPECT_EQ(end.signal, SIGSEGV);
    // Only the observer's first line was written, so the crash inside the observer ended the child
    // at once.
    EXPECT_EQ(folder.ReadFile("report.txt"), "observer called\n");
}

} // namespace
