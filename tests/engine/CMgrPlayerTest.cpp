/*
 * Drives CMgrPlayer through playback of raw stereo working files on the null output device, with a
 * recording window catching what it posts. SetUp gives the player the recording target's handle.
 * Each test can then pump the target and read the frame number in wParam of every UM_PLAY_POSITION
 * message. The tests check where ranges end, the tenth-of-a-second chunking of positions, the
 * pause, skip and stop state bits, and files past 4 GiB. They also check that the file and stream
 * are let go, and that failures to read the file, open the stream or find a device leave the
 * player idle.
 */
#include "OpenFileNames.h"
#include "RampFile.h"

#include "engine/EngineMessages.h"
#include "engine/player/CMgrPlayer.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr int kRate = 44100;
// Frames per position step: 44100 / 10 = 4410, so from a start of 1000 the positions run 1000,
// 5410, 9820 and so on.
constexpr std::uint64_t kChunk = kRate / 10;

CMediaInfo StereoInfo(int rate = kRate, int channels = 2) {
    CMediaInfo info;
    info.sampleRate = rate;
    info.channels = channels;
    return info;
}

class PlayerTest : public ::testing::Test {
protected:
    // Position messages go to the recording target, which the tests read back with Pump and
    // Messages.
    void SetUp() override { player.SetWindow(target.Handle()); }

    // Pumps positions until playback has ended by itself.
    bool WaitUntilIdle(std::chrono::seconds timeout = std::chrono::seconds(20)) {
        // Polls every 2 ms and returns false once the timeout passes, so a hung player fails the
        // test instead of blocking it.
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (player.HasState(PLAYER_PLAYING)) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            target.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more pump after the playing bit clears collects messages posted during the last
        // sleep, including the final position.
        target.Pump();
        return true;
    }
    // Frame numbers of every position message received since the last Clear, in arrival order.
    std::vector<std::uint64_t> Positions() {
        target.Pump();
        std::vector<std::uint64_t> positions;
        for (const auto& m : target.Messages(UM_PLAY_POSITION))
            positions.push_back(m.wParam);
        return positions;
    }
    // A ten-hour working file of silence that costs no disk (sparse).
    // The null device plays faster than real time: a pause that comes after a
    // short range has ended lands nowhere, so play again until one holds.
    bool PlayPaused(std::uint64_t start, std::uint64_t end) {
        // Up to 100 tries; false when Play itself fails or no pause took hold.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (!player.Play(start, end, LongFile(), StereoInfo()))
                return false;
            player.Pause();
            if (player.HasState(PLAYER_PAUSED))
                return true;
        }
        return false;
    }
    std::wstring LongFile() {
        const std::wstring path = dir / "long.pcm";
        WriteRaw(path, {});
        // 44100 frames × 36000 s × 4 bytes per stereo frame = 6,350,400,000 bytes, past 4 GiB;
        // growing the empty file fills it with zeros.
        std::filesystem::resize_file(path, std::uint64_t{kRate} * 36000 * 4);
        return path;
    }

    // Members are destroyed in reverse order, so the player goes first and the folder holding its
    // file last.
    CTempDir dir;
    CRecordingTarget target;
    CMgrPlayer player;
};

TEST_F(PlayerTest, PlaysRangesToTheirEndInTenthOfASecondChunks) {
    // 88,323 frames is 20 whole chunks of 4410 plus 123, so the last chunk is short.
    const std::uint64_t frames = 2 * kRate + 123;
    WriteRamp(dir / "ramp.pcm", frames);
    struct Case {
        std::uint64_t start, end, expectedEnd;
    };
    // An end of 0, or one equal to the start, plays to the end of the file; the third case stops
    // at its own end of 20000.
    for (const Case& c : {Case{0, 0, frames}, Case{1000, 1000, frames}, Case{1000, 20000, 20000}}) {
        target.Pump();
        // Messages from the previous case are pumped and dropped first.
        target.Clear();
        ASSERT_TRUE(player.Play(c.start, c.end, dir / "ramp.pcm", StereoInfo()));
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_FALSE(player.HasState(PLAYER_PAUSED));
        EXPECT_EQ(player.GetPosition(), c.expectedEnd);
        const auto positions = Positions();
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(positions.back(), c.expectedEnd);
        // From start 1000 the accepted values are 1000 + k × 4410 and the end itself.
        for (std::uint64_t p : positions) // silence or whole chunks, never more
            EXPECT_TRUE(p == c.expectedEnd || (p - c.start) % kChunk == 0) << p;
    }
}

// The end is told before the last position is posted, so that the window that
// gets it can stop the player, which then holds no file and no stream.
TEST_F(PlayerTest, AnEndedPlaybackSaysSoAndStopLetsGoOfItsFileAndStream) {
    const std::wstring path = dir / "ramp.pcm";
    WriteRamp(path, kRate);
    // The null device is not paced: the range may end before Play returns.
    ASSERT_TRUE(player.Play(0, 20000, path, StereoInfo()));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(player.HasEnded());
    // True while the process has the working file open, found by its narrowed path in
    // OpenFileNames.
    const auto held = [&] {
        const std::vector<std::string> open = OpenFileNames();
        return std::find(open.begin(), open.end(), Narrow(path)) != open.end();
    };
    EXPECT_TRUE(held());
    EXPECT_TRUE(player.IsStreamOpen());
    // Stop clears the ended flag and releases the file and stream, but the position stays at the
    // range end of 20000.
    player.Stop();
    EXPECT_FALSE(player.HasEnded());
    EXPECT_FALSE(held());
    EXPECT_FALSE(player.IsStreamOpen());
    EXPECT_EQ(player.GetPosition(), 20000u);
}

TEST_F(PlayerTest, PlaysBeyondFourGiBIntoTheFile) {
    const std::wstring path = LongFile();
    const std::uint64_t frames = std::uint64_t{kRate} * 36000;
    // Three seconds before the end: frame 1,587,600,000 − 132,300, a byte offset near 6.35 × 10^9.
    const std::uint64_t start = frames - 3 * kRate;
    ASSERT_TRUE(player.Play(start, start, path, StereoInfo()));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(player.GetPosition(), frames);
}

TEST_F(PlayerTest, PauseHoldsThePositionAndStopClearsBothBits) {
    ASSERT_TRUE(player.Play(0, 0, LongFile(), StereoInfo()));
    player.Pause();
    // Pause adds the paused bit on top of the playing bit.
    EXPECT_TRUE(player.HasState(PLAYER_PLAYING | PLAYER_PAUSED));
    const std::uint64_t held = player.GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(player.GetPosition(), held);
    player.Resume();
    EXPECT_TRUE(player.HasState(PLAYER_PLAYING));
    EXPECT_FALSE(player.HasState(PLAYER_PAUSED));
    // Stopping from the paused state clears both bits.
    player.Pause();
    player.Stop();
    EXPECT_FALSE(player.HasState(PLAYER_PLAYING));
    EXPECT_FALSE(player.HasState(PLAYER_PAUSED));
}

TEST_F(PlayerTest, SkipsMoveOneSecondWithinTheRangeAndDropStaleChunks) {
    // Frames 132,300 to 882,000, that is 3 s to 20 s.
    const std::uint64_t start = 3 * kRate, end = 20 * kRate;
    ASSERT_TRUE(PlayPaused(start, end));
    const std::uint64_t paused = player.GetPosition();
    player.SkipForward();
    player.SkipForward();
    // Two one-second skips add 88,200 frames, clamped to the range end.
    EXPECT_EQ(player.GetPosition(), std::min(end, paused + 2 * kRate));
    for (int i = 0; i < 30; ++i)
        player.SkipBack();
    // Thirty seconds back from anywhere in the range stop at the range start, not at frame 0.
    EXPECT_EQ(player.GetPosition(), start);
    player.SkipForward();
    EXPECT_EQ(player.GetPosition(), start + kRate);

    // Everything played after the skip starts at the new position.
    target.Pump();
    target.Clear();
    // Runs for about 50 ms; each position posted must be start + 44100 plus whole chunks, so
    // nothing queued before the skip was played.
    player.Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    player.Pause();
    for (std::uint64_t p : Positions()) {
        EXPECT_GE(p, start + kRate);
        EXPECT_EQ((p - start - kRate) % kChunk, 0u) << p;
    }

    // Forward to the end: the next callback ends playback.
    for (int i = 0; i < 30; ++i)
        player.SkipForward();
    // Thirty forward skips overshoot the 17-second range and clamp to its end.
    EXPECT_EQ(player.GetPosition(), end);
    // Resuming at the end ends playback without moving the position.
    player.Resume();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(player.GetPosition(), end);
}

TEST_F(PlayerTest, PlayWhilePlayingRestartsAtTheNewRange) {
    WriteRamp(dir / "ramp.pcm", kRate);
    ASSERT_TRUE(player.Play(0, 0, LongFile(), StereoInfo()));
    // The second Play replaces the running ten-hour range; ending at 9000 shows the new file and
    // range were used.
    ASSERT_TRUE(player.Play(100, 9000, dir / "ramp.pcm", StereoInfo()));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(player.GetPosition(), 9000u);
}

TEST_F(PlayerTest, AFileThatCannotBeReadEndsPlayback) {
    // Play accepts a missing file; the failed read shows up as playback ending at the start
    // position.
    ASSERT_TRUE(player.Play(0, 50000, dir / "missing.pcm", StereoInfo()));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(player.GetPosition(), 0u);
}

TEST_F(PlayerTest, AStreamThatCannotOpenIsReportedAndLeavesThePlayerIdle) {
    WriteRamp(dir / "ramp.pcm", kRate);
    // Zero channels, a rate of 5 and 100,000 channels are each refused by Play with an error text
    // and no playing bit.
    for (const CMediaInfo& info :
         {StereoInfo(kRate, 0), StereoInfo(5, 2), StereoInfo(kRate, 100000)}) {
        EXPECT_FALSE(player.Play(0, 0, dir / "ramp.pcm", info));
        EXPECT_FALSE(player.HasState(PLAYER_PLAYING));
        EXPECT_FALSE(player.LastError().empty());
    }
    // The player still works afterwards.
    EXPECT_TRUE(player.Play(0, 0, dir / "ramp.pcm", StereoInfo()));
    EXPECT_TRUE(WaitUntilIdle());
}

TEST(Player, DestroyingAPlayingPlayerStopsIt) {
    CTempDir dir;
    WriteRaw(dir / "long.pcm", {});
    // One hour of stereo silence, 635,040,000 bytes, keeps the player busy while it is destroyed.
    std::filesystem::resize_file(dir / "long.pcm", std::uint64_t{kRate} * 3600 * 4);
    auto player = std::make_unique<CMgrPlayer>();
    ASSERT_TRUE(player->Play(0, 0, dir / "long.pcm", StereoInfo())) << Narrow(player->LastError());
    player.reset();
}

TEST(Player, NoOutputDeviceLeavesThePlayerIdle) {
    CTempDir dir;
    const std::wstring conf = dir / "no-device.conf";
    WriteRaw(conf, {});
    {
        std::FILE* f = std::fopen(Narrow(conf).c_str(), "w");
        // ALSA reads the file named by ALSA_CONFIG_PATH; this one points the default PCM at a
        // hardware card number the test expects to be absent.
        std::fputs("pcm.!default { type hw card 99 }\n", f);
        std::fclose(f);
    }
    // The old value is saved so it can be restored, or the variable removed, once the player is
    // gone.
    const char* old = std::getenv("ALSA_CONFIG_PATH");
    const std::string saved = old ? old : "";
    setenv("ALSA_CONFIG_PATH", Narrow(conf).c_str(), 1);
    WriteRamp(dir / "ramp.pcm", kRate);
    {
        // Scoped so the player is destroyed before the environment is put back.
        CMgrPlayer player;
        EXPECT_FALSE(player.Play(0, 0, dir / "ramp.pcm", StereoInfo()));
        EXPECT_FALSE(player.HasState(PLAYER_PLAYING));
        EXPECT_FALSE(player.LastError().empty());
    }
    if (old)
        setenv("ALSA_CONFIG_PATH", saved.c_str(), 1);
    else
        unsetenv("ALSA_CONFIG_PATH");
}

} // namespace
