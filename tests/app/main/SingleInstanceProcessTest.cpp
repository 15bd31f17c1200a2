// Two real editor processes for one user: the second hands over and ends.
#include "foundation/ScopedEnvironment.h"
#include "foundation/ScratchFolder.h"

#include "foundation/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
pid_t StartEditor() {
    return SpawnProgram({std::string(std::getenv("TME_PROGRAM_DIR")) + "/TallowmereAudioEditor"});
}
} // namespace

TEST(EditorProcess, ASecondStartHandsOverAndTouchesNothing) {
    ScopedEnvironment env{"XDG_DATA_HOME", "XDG_RUNTIME_DIR", "ASAN_OPTIONS"};
    ScratchFolder data, runtime;
    // Deeper than a socket address can name: the socket is reached through the folder.
    const std::string runtimeFolder = runtime.Path(std::string(120, 'r'));
    fs::create_directories(runtimeFolder);
    fs::permissions(runtimeFolder, fs::perms::owner_all);
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1); // the first one is killed below
    fs::create_directories(data.Path("TallowmereAudioEditor/temp"));
    // The guide already seen, so the first start goes straight to its window.
    const std::u16string ini = u"\xFEFF[App]\r\nguide=1\r\n";
    data.WriteFile("TallowmereAudioEditor/config.ini",
                   std::string(reinterpret_cast<const char*>(ini.data()), ini.size() * 2));
    data.WriteFile("TallowmereAudioEditor/temp/before.pcm", "x");

    const pid_t first = StartEditor();
    ASSERT_GT(first, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fs::exists(data.Path("TallowmereAudioEditor/temp/before.pcm")) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(fs::exists(data.Path("TallowmereAudioEditor/temp/before.pcm")))
        << "the first start empties the temp folder";
    data.WriteFile("TallowmereAudioEditor/temp/working.pcm", "x");

    const pid_t second = StartEditor();
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second, std::chrono::seconds(60)), 0);
    EXPECT_TRUE(fs::exists(data.Path("TallowmereAudioEditor/temp/working.pcm")));
    EXPECT_EQ(WaitExit(first, std::chrono::seconds(0)), -1) << "the first one still runs";
    KillProcess(first);
}
