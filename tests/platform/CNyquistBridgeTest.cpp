/*
 * Runs Nyquist programs through the bridge with stereo or mono input audio and checks the printed
 * text, the result kind and channel count, the blocks of sound handed back, and how Stop, Break
 * and Continue end or pause a run. NyRun gives each run its own temporary work folder, points the
 * bridge at the Nyquist library beside the test executable, initialises it and installs callbacks
 * that gather printed characters and count polls. The order the bridge needs is Init, then input,
 * then Evaluate, then GetAudio, then Cleanup; the destructor calls Cleanup and removes the folder.
 */
#include "platform/nyquist/CNyquistBridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

std::string ProgramFolder() {
    // The test executable's own folder, found through its Linux proc link, is where the Nyquist
    // library files are looked for.
    return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
}

// Two channels of known samples in, whatever the program returns out.
struct NyRun {
    CNyquistBridge ny;
    std::string output;
    std::vector<std::vector<float>> received{2};
    std::vector<std::pair<int64_t, int64_t>> blocks; // start, count of channel 0
    int writeCalls = 0;
    // Both stop counters stay at -1 unless a test sets them; the counts begin at 1 and only rise,
    // so -1 never matches and never stops a run.
    int stopAfterWrites = -1;
    int stopAfterPolls = -1;
    int polls = 0;
    std::string work;

    NyRun() {
        char tmpl[] = "/tmp/tme-ny-XXXXXX";
        // mkdtemp replaces the Xs in place, so the template must be a writable array rather than a
        // string literal.
        work = std::string(mkdtemp(tmpl)) + "/";
        ny.SetLibraryPath(ProgramFolder() + "Nyquist");
        ny.SetWorkFolder(work);
        EXPECT_TRUE(ny.Init({"nyquist"}));
        ny.SetOutputCallback([](int c, void* u) { static_cast<NyRun*>(u)->output += char(c); },
                             this);
        ny.SetOsPollCallback(
            [](void* u) {
                NyRun* run = static_cast<NyRun*>(u);
                if (++run->polls == run->stopAfterPolls)
                    run->ny.Stop();
            },
            this);
    }
    ~NyRun() {
        ny.Cleanup();
        std::filesystem::remove_all(work);
    }

    // Both channels are closed-form functions of the frame index, so any received sample can be
    // checked against its exact input.
    static float Left(int64_t i) { return 0.5f * std::sin(i * 0.01f); }
    static float Right(int64_t i) { return 0.25f * std::cos(i * 0.003f); }

    void SetStereoInput(int64_t frames) {
        ny.SetInputAudio(
            2, 44100.0, frames,
            [](float* buf, int channel, int64_t start, int64_t count, void*) {
                for (int64_t i = 0; i < count; ++i)
                    buf[i] = channel == 0 ? Left(start + i) : Right(start + i);
                return 0;
            },
            this);
    }

    bool Get() {
        return ny.GetAudio(
            [](float* buf, int channel, int64_t start, int64_t count, int64_t, void* u) {
                NyRun* run = static_cast<NyRun*>(u);
                auto& dest = run->received.at(channel);
                // Blocks must arrive in order and without gaps for each channel, so each start
                // equals the samples received so far on that channel.
                EXPECT_EQ(start, static_cast<int64_t>(dest.size()));
                dest.insert(dest.end(), buf, buf + count);
                if (channel == 0)
                    run->blocks.emplace_back(start, count);
                // Returning 1 from the writer on the chosen call asks the bridge to stop
                // delivering audio.
                return ++run->writeCalls == run->stopAfterWrites ? 1 : 0;
            },
            this);
    }
};

} // namespace

TEST(CNyquistBridge, SoundComesBackInBlocksWithPrintedText) {
    NyRun run;
    const int64_t frames = 50000;
    run.SetStereoInput(frames);
    ASSERT_TRUE(run.ny.Evaluate("(format t \"left minus right~%\")\n"
                                "(diff (aref *TRACK* 0) (aref *TRACK* 1))"));
    EXPECT_EQ(run.output, "left minus right\n");
    ASSERT_TRUE(run.ny.ResultIsSound());
    EXPECT_EQ(run.ny.ResultChannels(), 1);
    ASSERT_TRUE(run.Get());
    ASSERT_EQ(run.received[0].size(), static_cast<size_t>(frames));
    // Every 997th frame is compared, which covers blocks of any size throughout the 50000 frames.
    for (int64_t i = 0; i < frames; i += 997)
        ASSERT_NEAR(run.received[0][i], NyRun::Left(i) - NyRun::Right(i), 1e-6) << i;
    // No block handed to the writer may be longer than the bridge's maximum write size.
    for (const auto& [start, count] : run.blocks)
        EXPECT_LE(count, CNyquistBridge::kMaxWriteBlock);
}

TEST(CNyquistBridge, StereoResultAndMonoInput) {
    NyRun run;
    run.ny.SetInputAudio(
        1, 8000.0, 3000,
        [](float* buf, int, int64_t start, int64_t count, void*) {
            // Each sample is its index over 4000, so the last of 3000 frames is 2999 / 4000 and
            // the negated channel is its negative.
            for (int64_t i = 0; i < count; ++i)
                buf[i] = float(start + i) / 4000.0f;
            return 0;
        },
        nullptr);
    ASSERT_TRUE(run.ny.Evaluate("(print (snd-srate *track*)) (vector *track* (scale -1 *track*))"));
    EXPECT_EQ(run.output, "8000\n");
    EXPECT_EQ(run.ny.ResultChannels(), 2);
    ASSERT_TRUE(run.Get());
    ASSERT_EQ(run.received[1].size(), 3000u);
    EXPECT_FLOAT_EQ(run.received[0][2999], 2999 / 4000.0f);
    EXPECT_FLOAT_EQ(run.received[1][2999], -2999 / 4000.0f);
}

TEST(CNyquistBridge, ValuesAndErrorsGiveNoAudio) {
    struct Case {
        const char* program;
        bool evaluates;
        const char* printed;
    } cases[] = {
        {"(format t \"abc\") 42", true, "abc"},         {"\"a string\"", true, "a string"},
        {"(car 1)", false, "error: bad argument type"}, {"(+ 1", false, "error"},
        {"(setf \"quote\\\\\" 1)", false, "error"},
    };
    for (const Case& c : cases) {
        NyRun run;
        EXPECT_EQ(run.ny.Evaluate(c.program), c.evaluates) << c.program;
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << c.program << ": " << run.output;
        EXPECT_FALSE(run.ny.ResultIsSound());
        EXPECT_FALSE(run.Get());
        EXPECT_EQ(run.writeCalls, 0);
    }
}

TEST(CNyquistBridge, BuiltinsAreDefinedBeforeTheProgram) {
    NyRun run;
    // A builtin is evaluated before the program, so the program can call the function it defines.
    run.ny.AddBuiltin("(defun twice (x) (* 2 x))");
    ASSERT_TRUE(run.ny.Evaluate("(print (twice 21))"));
    EXPECT_EQ(run.output, "42\n");
}

TEST(CNyquistBridge, StopFromTheWriterOrThePollEndsTheRun) {
    {
        NyRun run;
        run.SetStereoInput(200000);
        // The writer stops on its first call, so GetAudio reports failure after exactly one write.
        run.stopAfterWrites = 1;
        ASSERT_TRUE(run.ny.Evaluate("(diff (aref *TRACK* 0) (aref *TRACK* 1))"));
        EXPECT_FALSE(run.Get());
        EXPECT_EQ(run.writeCalls, 1);
    }
    {
        // An endless program is killed once the poll asks to stop.
        NyRun run;
        // The poll callback calls Stop on its 20th call, and Evaluate fails with exactly 20 polls
        // made.
        run.stopAfterPolls = 20;
        EXPECT_FALSE(run.ny.Evaluate("(loop)"));
        EXPECT_EQ(run.polls, 20);
    }
    {
        NyRun run;
        // A Stop made before Evaluate still makes the next evaluation fail.
        run.ny.Stop();
        EXPECT_FALSE(run.ny.Evaluate("1"));
    }
}

TEST(CNyquistBridge, BreakPausesAndContinueResumes) {
    {
        NyRun run;
        run.ny.SetOsPollCallback(
            [](void* u) {
                NyRun* r = static_cast<NyRun*>(u);
                ++r->polls;
                // Break on the second poll pauses the program and Continue on the sixth resumes
                // it, so it finishes and prints 7.
                if (r->polls == 2)
                    r->ny.Break();
                if (r->polls == 6)
                    r->ny.Continue();
            },
            &run);
        ASSERT_TRUE(run.ny.Evaluate("(dotimes (i 300000) (* i i)) (print 7)"));
        EXPECT_EQ(run.output, "7\n");
    }
    {
        NyRun run;
        // Continue without a Break prints a message about not being in a break loop, and the
        // endless program's Evaluate fails.
        run.ny.SetOsPollCallback([](void* u) { static_cast<NyRun*>(u)->ny.Continue(); }, &run);
        EXPECT_FALSE(run.ny.Evaluate("(loop)"));
        EXPECT_NE(run.output.find("not in a break loop"), std::string::npos);
    }
}

TEST(CNyquistBridge, CleanupRemovesTheRunFolder) {
    NyRun run;
    run.SetStereoInput(1000);
    ASSERT_TRUE(run.ny.Evaluate("(aref *TRACK* 0)"));
    ASSERT_TRUE(run.Get());
    run.ny.Cleanup();
    // Cleanup empties the work folder but leaves the folder itself, which the destructor then
    // removes.
    EXPECT_TRUE(std::filesystem::is_empty(run.work));
}
