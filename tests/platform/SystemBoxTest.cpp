/*
 * Tests ShowSystemBox: a hook installed for tests receives the title and text from any thread.
 * With no box program, the title and text go to standard error as "title: text". The built sysbox
 * program exits with 2 when given a wrong argument count.
 */
#include "platform/sysbox/SystemBox.h"
#include "platform/shell/Spawn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

TEST(SystemBox, TestsRecordTheBoxFromAnyThread) {
    std::wstring title, text;
    SetSystemBoxForTests([&](const std::wstring& t, const std::wstring& x) {
        title = t;
        text = x;
    });
    // Called on another thread; the hook must still get both strings.
    std::thread([] { ShowSystemBox(L"\u63d0\u793a", L"wke api not found"); }).join();
    // An empty hook restores the normal path for later tests.
    SetSystemBoxForTests({});
    EXPECT_EQ(title, L"\u63d0\u793a");
    EXPECT_EQ(text, L"wke api not found");
}

TEST(SystemBox, WithoutTheBoxProgramTheTextGoesToStandardError) {
    // Test programs do not live in the program folder, so no box program is found.
    testing::internal::CaptureStderr();
    ShowSystemBox(L"\u63d0\u793a", L"Error:x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\xE6\x8F\x90\xE7\xA4\xBA: Error:x\n");
}

TEST(SystemBox, BoxProgramRefusesAWrongArgumentCount) {
    // The built programs are found through TME_PROGRAM_DIR. When it is unset or has no sysbox, the
    // test is skipped.
    const char* folder = std::getenv("TME_PROGRAM_DIR");
    const std::string program = std::string(folder ? folder : "") + "/sysbox";
    if (!folder || !std::filesystem::exists(program))
        GTEST_SKIP() << "built with the UI only";
    pid_t pid = 0;
    ASSERT_EQ(SpawnProcess(program, {"only-a-title"}, pid), 0);
    EXPECT_EQ(WaitForProcess(pid), 2);
}
