/*
 * Runs the built updater as a child process and checks its output: one "key=value" line per
 * switch, keys lower-cased and sorted, or exit code 1 with an error text and an empty stdout.
 */
#include "online/update/RunProgram.h"

#include <gtest/gtest.h>

TEST(UpdaterProgram, PrintsEachSwitchItWasGiven) {
    // The path is split at its space over two argv entries, and the updater prints it joined back
    // with a space.
    ProgramRun run = RunProgram(ProgramPath("VorlekUp"), {"/PPID=\"42\"", "/appfile=\"/opt/a",
                                                          "b/editor\"", "/verinfo=\"音频\""});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "/appfile=\"/opt/a b/editor\"\n/ppid=\"42\"\n/verinfo=\"音频\"\n");
}

TEST(UpdaterProgram, UnreadableCommandLineIsAnError) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"no", "switch"}}) {
        ProgramRun run = RunProgram(ProgramPath("VorlekUp"), args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Err:无法解析命令行参数"), std::string::npos) << run.err;
    }
}
