/*
 * Tests CCatchHelperDll, which loads the crash-capture component from a given folder, looks up its
 * export, and takes the manager interface the export returns. Each failure step shows a box that
 * names what failed and leaves GetInterface null. Loading the real component installs its SIGSEGV
 * handler, and Unload restores the handler that was there before. The fixture catches boxes and
 * removes the hook afterwards.
 */
#include "online/crash/CCatchHelperDll.h"

#include "foundation/ScratchFolder.h"
#include "online/web/ProgramFolder.h"
#include "platform/sysbox/SystemBox.h"

#include <csignal>
#include <cstdlib>
#include <curl/curl.h>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Box = std::pair<std::wstring, std::wstring>;

class CCatchHelperDllTest : public testing::Test {
protected:
    void SetUp() override {
        SetSystemBoxForTests([this](const std::wstring& title, const std::wstring& text) {
            m_boxes.emplace_back(title, text);
        });
    }
    void TearDown() override { SetSystemBoxForTests(nullptr); }

    std::vector<Box> m_boxes;
};

TEST_F(CCatchHelperDllTest, MissingComponentShowsItsBoxAndLeavesNoManager) {
    ScratchFolder empty;
    CCatchHelperDll loader(empty.WidePath());
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(loader.GetInterface(), nullptr);
    // The box text names catchhelper.dll, even though the file looked up on this platform is
    // catchhelper.so.
    EXPECT_EQ(m_boxes, (std::vector<Box>{{L"提示", L"无法加载DLL,catchhelper.dll"}}));
}

TEST_F(CCatchHelperDllTest, ComponentWithoutTheExportShowsItsBox) {
    ScratchFolder folder;
    // Any shared object that lacks the export: here libcurl's.
    Dl_info library{};
    // Finds the path of libcurl's shared object through the address of one of its functions. That
    // object is then copied under the component's name.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&curl_easy_init), &library), 0);
    std::filesystem::copy_file(library.dli_fname, folder.Path("catchhelper.so"));
    CCatchHelperDll loader(folder.WidePath());
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(loader.GetInterface(), nullptr);
    EXPECT_EQ(m_boxes,
              (std::vector<Box>{{L"提示", L"无法获取导出函数,getBLLDumpCatchMgrExportInterface"}}));
    // Unload still succeeds after a load that failed at the export lookup.
    EXPECT_TRUE(loader.Unload());
}

TEST_F(CCatchHelperDllTest, ComponentWithoutAManagerShowsItsBox) {
    // This folder holds a component whose export returns a null manager.
    CCatchHelperDll loader(TestProgramFolder() + L"crashcapture-null-manager/");
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(loader.GetInterface(), nullptr);
    EXPECT_EQ(m_boxes,
              (std::vector<Box>{{L"提示", L"函数返回空,getBLLDumpCatchMgrExportInterface"}}));
}

TEST_F(CCatchHelperDllTest, RelativeFolderIsNeverLookedUpFromTheCurrentFolder) {
    const std::filesystem::path current = std::filesystem::current_path();
    // The current folder becomes the program folder, where the real component lies, and "./" is
    // passed. The load must still fail. The folder is restored before the checks so that later
    // tests run where they began.
    std::filesystem::current_path(std::getenv("TME_PROGRAM_DIR"));
    CCatchHelperDll loader(L"./");
    const bool loaded = loader.Load();
    std::filesystem::current_path(current);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loader.GetInterface(), nullptr);
    EXPECT_EQ(m_boxes, (std::vector<Box>{{L"提示", L"无法加载DLL,catchhelper.dll"}}));
}

struct sigaction SegvAction() {
    struct sigaction action {};
    // A null new action only reads the current SIGSEGV action and leaves it unchanged.
    sigaction(SIGSEGV, nullptr, &action);
    return action;
}

TEST_F(CCatchHelperDllTest, RealComponentCapturesUntilUnloadedAndAgainWhenReloaded) {
    auto before = SegvAction().sa_sigaction;
    CCatchHelperDll loader(TestProgramFolder());
    ASSERT_TRUE(loader.Load());
    ASSERT_NE(loader.GetInterface(), nullptr);
    EXPECT_NE(loader.GetInterface()->GetRegistry(), nullptr);
    auto capturing = SegvAction().sa_sigaction;
    EXPECT_NE(capturing, before);
    // SA_ONSTACK runs the handler on an alternate stack, which lets a fault caused by a stack
    // overflow be handled.
    EXPECT_TRUE(SegvAction().sa_flags & SA_ONSTACK);

    EXPECT_TRUE(loader.Unload());
    EXPECT_EQ(loader.GetInterface(), nullptr);
    EXPECT_EQ(SegvAction().sa_sigaction, before);

    ASSERT_TRUE(loader.Load());
    // Loading again installs the same handler address as the first load, and no box appears at any
    // step.
    EXPECT_EQ(SegvAction().sa_sigaction, capturing);
    EXPECT_TRUE(loader.Unload());
    EXPECT_EQ(SegvAction().sa_sigaction, before);
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
