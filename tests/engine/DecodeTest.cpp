/*
 * Tests CAudioCodec's decoding of media files into a 16-bit raw PCM working file, and the free
 * function ConvertRawPcm that changes rate, channel count and sample format of raw PCM. Inputs are
 * built on the spot: WAV files in several sample formats, NUT containers, broken files, and files
 * exported by CAudioCodec itself and then joined. A small progress handler records the percentages
 * passed to OnDecodeProgress and can run a hook from inside it, which the stop test uses to end a
 * decode part way through. Checks compare decoded samples exactly for lossless inputs and with
 * frame-count tolerances for lossy ones.
 */
#include "CodecTestUtil.h"
#include "engine/codec/CAudioCodec.h"
#include "engine/codec/ConvertRawPcm.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

extern "C" {
#include <libavutil/base64.h>
}

namespace {

// Records each decode progress report as a percentage and runs `onProgress`, if set, from inside
// the callback.
class CRecordingProgress : public IProgressHandler {
public:
    bool OnDecodeProgress(const SStringW&, uint64_t done, uint64_t total) override {
        percents.push_back(ProgressPercent(done, total));
        if (onProgress)
            onProgress();
        // Returns true on every report; the stop test ends the decode through codec.Stop instead.
        return true;
    }
    bool OnEncodeProgress(const SStringW&, uint64_t, uint64_t) override { return true; }
    std::vector<int> percents;
    std::function<void()> onProgress;
};

} // namespace

TEST(Decode, PackedS16WavIsCopiedByteForByte) {
    CTempDir dir;
    // Three seconds plus 17 frames, so the length is not a whole number of seconds.
    auto samples = TestSamples(44100 * 3 + 17, 2);
    WriteWav(dir / "in.wav", 44100, 2, 1, 16, samples);
    CAudioCodec codec;
    CMediaInfo info = codec.DecodeToRawPcm(dir / "in.wav", dir / "w.pcm", true);
    ASSERT_TRUE(info.decoded);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.decodedFrames, 44100 * 3 + 17);
    EXPECT_EQ(info.workingPath, dir / "w.pcm");
    EXPECT_EQ(info.sourcePath, dir / "in.wav");
    EXPECT_EQ(ReadRaw(dir / "w.pcm"), samples);
}

TEST(Decode, OtherSampleFormatsKeepRateAndChannels) {
    struct Case {
        int rate, channels, tag, bits;
    } cases[] = {{22050, 1, 3, 32}, {48000, 6, 1, 32}, {8000, 8, 3, 32}, {11025, 2, 1, 8}};
    for (const Case& c : cases) {
        CTempDir dir;
        auto samples = TestSamples(c.rate + 5, c.channels);
        WriteWav(dir / "in.wav", c.rate, c.channels, c.tag, c.bits, samples);
        CAudioCodec codec;
        CMediaInfo info = codec.DecodeToRawPcm(dir / "in.wav", dir / "w.pcm", false);
        ASSERT_TRUE(info.decoded) << c.rate;
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.channels, c.channels);
        // Every format is written out as 16-bit samples.
        EXPECT_EQ(info.bitsPerSample, 16);
        auto got = ReadRaw(dir / "w.pcm");
        ASSERT_EQ(got.size(), samples.size());
        // 8-bit input keeps only the top byte of a 16-bit value, so one 8-bit step is 256 in the
        // output.
        const int tolerance = c.bits == 8 ? 256 : 1;
        // Checks every 997th sample rather than all of them.
        for (size_t i = 0; i < got.size(); i += 997)
            EXPECT_NEAR(got[i], samples[i], tolerance) << c.rate << " at " << i;
    }
}

TEST(Decode, UnreadableInputsFail) {
    CTempDir dir;
    std::ofstream(Narrow(dir / "empty.mp3")).flush();
    {
        std::ofstream noise(Narrow(dir / "noise.mp3"), std::ios::binary);
        for (int i = 0; i < 100000; ++i)
            noise.put(static_cast<char>((i * 7919) ^ (i >> 3)));
    }
    // A header with rate 0 and one with 0 channels must both be refused.
    WriteWav(dir / "norate.wav", 0, 2, 1, 16, TestSamples(1000, 2));
    WriteWav(dir / "nochannels.wav", 44100, 0, 1, 16, TestSamples(1000, 2));
    for (const char* name :
         {"missing.wav", "empty.mp3", "noise.mp3", "norate.wav", "nochannels.wav"}) {
        CAudioCodec codec;
        CMediaInfo info = codec.DecodeToRawPcm(dir / name, dir / "w.pcm", true);
        EXPECT_FALSE(info.decoded) << name;
    }
}

TEST(Decode, NamesAreLocalFilesNeverProtocols) {
    CTempDir dir;
    WriteWav(dir / "tiny.wav", 8000, 1, 1, 16, TestSamples(800, 1));
    std::ifstream in(Narrow(dir / "tiny.wav"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // AV_BASE64_SIZE counts the terminating NUL; building the URL from c_str() drops it.
    std::string base64(AV_BASE64_SIZE(bytes.size()), '\0');
    av_base64_encode(base64.data(), int(base64.size()),
                     reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    const std::string url = "data:audio/wav;base64," + std::string(base64.c_str());
    CAudioCodec codec;
    // The same WAV bytes given as a data: URL must not decode, while the file path does, so names
    // are opened only as local files.
    EXPECT_FALSE(codec.DecodeToRawPcm(Utf8ToWide(url), dir / "w.pcm", false).decoded);
    EXPECT_TRUE(codec.DecodeToRawPcm(dir / "tiny.wav", dir / "w.pcm", false).decoded);
}

TEST(Decode, ProgressRisesByWholePercentsToExactly100) {
    CTempDir dir;
    // Sixty seconds at 8000 Hz mono gives enough data for many progress reports.
    WriteWav(dir / "in.wav", 8000, 1, 1, 16, TestSamples(8000 * 60, 1));
    CRecordingProgress progress;
    CAudioCodec codec;
    codec.SetProgressHandler(&progress);
    ASSERT_TRUE(codec.DecodeToRawPcm(dir / "in.wav", dir / "w.pcm", true).decoded);
    ASSERT_GE(progress.percents.size(), 2u);
    // At most 101 reports, one per whole percent from 0 to 100, in rising order and ending at 100.
    EXPECT_LE(progress.percents.size(), 101u);
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    EXPECT_EQ(progress.percents.back(), 100);
}

TEST(Decode, StopEndsTheDecodeUndecoded) {
    CTempDir dir;
    WriteWav(dir / "in.wav", 8000, 1, 1, 16, TestSamples(8000 * 60, 1));
    CRecordingProgress progress;
    CAudioCodec codec;
    // Stops the codec from within the first progress report.
    progress.onProgress = [&] { codec.Stop(); };
    codec.SetProgressHandler(&progress);
    CMediaInfo info = codec.DecodeToRawPcm(dir / "in.wav", dir / "w.pcm", true);
    EXPECT_FALSE(info.decoded);
    // Frames written before the stop are counted, but fewer than the file holds.
    EXPECT_LT(info.decodedFrames, 8000 * 60);
}

TEST(ConvertRawPcm, ResamplesWithoutLosingTheTail) {
    CTempDir dir;
    const int frames = 48000 * 3 + 100;
    WriteRaw(dir / "in.pcm", TestSamples(frames, 2));
    ASSERT_TRUE(ConvertRawPcm(dir / "in.pcm", 48000, 2, 1, dir / "out.pcm", 44100, 2, 1));
    // 144,100 frames at 48,000 Hz become about 132,391.9 frames at 44,100 Hz; 2 frames of slack
    // are allowed.
    const double expected = frames * 44100.0 / 48000.0;
    EXPECT_NEAR(ReadRaw(dir / "out.pcm").size() / 2.0, expected, 2.0);

    ASSERT_TRUE(ConvertRawPcm(dir / "in.pcm", 48000, 2, 1, dir / "mono.f32", 48000, 1, 8));
    // Stereo 16-bit input converted to mono must give 4 bytes per frame, as the file size shows.
    EXPECT_EQ(std::filesystem::file_size(Narrow(dir / "mono.f32")), size_t(frames) * 4);

    // Fails on a missing input, zero input channels and an output folder that does not exist.
    EXPECT_FALSE(ConvertRawPcm(dir / "missing.pcm", 48000, 2, 1, dir / "x.pcm", 44100, 2, 1));
    EXPECT_FALSE(ConvertRawPcm(dir / "in.pcm", 48000, 0, 1, dir / "x.pcm", 44100, 2, 1));
    EXPECT_FALSE(ConvertRawPcm(dir / "in.pcm", 48000, 2, 1, dir / "no/such/x.pcm", 44100, 2, 1));
}

TEST(ConvertRawPcm, AClipOfAFewFramesKeepsItsLengthAndLevel) {
    struct Case {
        int frames, inRate, outRate;
    };
    CTempDir dir;
    for (const Case& c : {Case{1, 48000, 44100},
                          {3, 48000, 44100},
                          {5, 8000, 44100},
                          {20, 44100, 22050},
                          {7, 44100, 44100}}) {
        // A constant level of 12000 in both channels, so any lost clip frames show as low output.
        WriteRaw(dir / "in.pcm", std::vector<int16_t>(size_t(c.frames) * 2, 12000));
        ASSERT_TRUE(
            ConvertRawPcm(dir / "in.pcm", c.inRate, 2, 1, dir / "out.pcm", c.outRate, 2, 1));
        const auto out = ReadRaw(dir / "out.pcm");
        // Expected lengths: 1 frame at 48,000 to 44,100 Hz rounds 0.92 up to 1; 5 frames at 8000
        // to 44,100 Hz gives 27.56, so 28.
        const auto frames = std::llround(double(c.frames) * c.outRate / c.inRate);
        ASSERT_EQ(out.size(), size_t(frames) * 2) << c.frames << " at " << c.inRate;
        // The clip itself comes through, not only the silence pushed after it.
        EXPECT_GT(*std::max_element(out.begin(), out.end()), 6000) << c.frames;
    }
}

TEST(Decode, VideoFilesImportTheirAudioStream) {
    CTempDir dir;
    auto samples = TestSamples(44100 * 3, 2);
    ASSERT_TRUE(WriteVideoFile(dir / "clip.nut", 44100, 2, samples));
    // A container with an audio stream but no samples must fail to decode.
    ASSERT_TRUE(WriteVideoFile(dir / "silent.nut", 44100, 2, {}));
    CAudioCodec codec;
    CMediaInfo info = codec.DecodeToRawPcm(dir / "clip.nut", dir / "w.pcm", false);
    ASSERT_TRUE(info.decoded);
    EXPECT_EQ(ReadRaw(dir / "w.pcm"), samples);
    EXPECT_FALSE(codec.DecodeToRawPcm(dir / "silent.nut", dir / "w2.pcm", false).decoded);
}

TEST(Decode, LongManyChannelFramesAreConvertedWhole) {
    CTempDir dir;
    // Three packets of 100,000 frames: 1.6 MB each once converted, beyond a fixed 1 MiB buffer.
    auto samples = TestSamples(100000 * 3, 8);
    // One hundred thousand frames per second at eight channels; each decoded packet is a whole
    // second.
    ASSERT_TRUE(WriteVideoFile(dir / "wide.nut", 100000, 8, samples, true));
    CAudioCodec codec;
    CMediaInfo info = codec.DecodeToRawPcm(dir / "wide.nut", dir / "w.pcm", false);
    ASSERT_TRUE(info.decoded);
    EXPECT_EQ(info.channels, 8);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(ReadRaw(dir / "w.pcm"), samples);
}

TEST(Decode, ExportedFilesImportBack) {
    const char* formats[] = {"mp3", "ogg", "flac", "wav", "mp2", "m4a", "ac3", "wma"};
    const int frames = 44100 * 2 + 99;
    for (const char* ext : formats) {
        CTempDir dir;
        WriteRaw(dir / "w.pcm", TestSamples(frames, 2));
        CMediaInfo working;
        working.SetFormat(44100, 16, 2, frames);
        // Ogg and FLAC take the quality value 5; the other formats take 192.
        const bool level = std::string(ext) == "ogg" || std::string(ext) == "flac";
        const std::wstring file = dir / (std::string("a.") + ext);
        CAudioCodec codec;
        ASSERT_EQ(codec.ExportRawPcm(working, dir / "w.pcm", file, level ? 5 : 192), 1) << ext;
        CMediaInfo info = codec.DecodeToRawPcm(file, dir / "back.pcm", false);
        ASSERT_TRUE(info.decoded) << ext;
        EXPECT_EQ(info.sampleRate, 44100) << ext;
        EXPECT_EQ(info.channels, 2) << ext;
        EXPECT_EQ(info.bitsPerSample, 16) << ext;
        const auto back = ReadRaw(dir / "back.pcm");
        EXPECT_EQ(int64_t(back.size()) / 2, info.decodedFrames) << ext;
        // Lossy encoders add delay and padding, so the frame count may differ by up to 4098.
        EXPECT_NEAR(double(info.decodedFrames), frames, 2 * 2048 + 2) << ext;
        // Only the lossless formats, WAV and FLAC, must give back the exact samples.
        if (std::string(ext) == "wav" || std::string(ext) == "flac") {
            EXPECT_EQ(back, TestSamples(frames, 2)) << ext;
        }
    }
}

TEST(Decode, TruncatedFileKeepsWhatWasRead) {
    CTempDir dir;
    WriteRaw(dir / "w.pcm", TestSamples(44100 * 4, 2));
    CMediaInfo working;
    working.SetFormat(44100, 16, 2, 44100 * 4);
    CAudioCodec codec;
    ASSERT_EQ(codec.ExportRawPcm(working, dir / "w.pcm", dir / "a.mp3", 128), 1);
    // Cuts the exported MP3 to half its bytes, leaving about two of its four seconds.
    std::filesystem::resize_file(Narrow(dir / "a.mp3"),
                                 std::filesystem::file_size(Narrow(dir / "a.mp3")) / 2);
    CMediaInfo info = codec.DecodeToRawPcm(dir / "a.mp3", dir / "back.pcm", false);
    ASSERT_TRUE(info.decoded);
    // What was read before the cut is kept and counted, within a fifth of a second.
    EXPECT_NEAR(double(info.decodedFrames), 44100 * 2, 44100 * 0.2);
}

struct Part {
    int rate;
    int channels;
    int seconds;
};

// Exports each part (TestSamples) to ext and joins the files byte for byte into
// path. The first part should be long enough that probing sees only its format.
void WriteJoinedExports(const CTempDir& dir, const std::vector<Part>& parts, const char* ext,
                        int quality, const std::wstring& path) {
    // Parts are collected in memory and written to `path` once, after all exports.
    std::string joined;
    for (const Part& p : parts) {
        WriteRaw(dir / "w.pcm", TestSamples(int64_t(p.rate) * p.seconds, p.channels));
        CMediaInfo working;
        working.SetFormat(p.rate, 16, p.channels, int64_t(p.rate) * p.seconds);
        CAudioCodec codec;
        const std::wstring part = dir / (std::string("part.") + ext);
        // On a failed export ASSERT_EQ returns from this helper only; the calling test goes on.
        ASSERT_EQ(codec.ExportRawPcm(working, dir / "w.pcm", part, quality), 1) << p.rate;
        std::ifstream in(Narrow(part), std::ios::binary);
        joined.append(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(Narrow(path), std::ios::binary) << joined;
}

// Two MP3 files joined: the second part's frames come at half the rate and must
// be resampled to the file's rate, not written as if they had it.
TEST(Decode, ARateChangeMidStreamKeepsTheDuration) {
    CTempDir dir;
    // Eight seconds at 44,100 Hz followed by two seconds at 22,050 Hz.
    WriteJoinedExports(dir, {{44100, 2, 8}, {22050, 2, 2}}, "mp3", 64, dir / "joined.mp3");
    CAudioCodec codec;
    CMediaInfo info = codec.DecodeToRawPcm(dir / "joined.mp3", dir / "back.pcm", false);
    ASSERT_TRUE(info.decoded);
    // The file's rate is taken from the first part.
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.bitsPerSample, 16);
    // Ten seconds at 44,100 Hz, give or take the encoders' delay and padding.
    EXPECT_NEAR(double(ReadRaw(dir / "back.pcm").size()) / 2, 10 * 44100, 4 * 1152);
}

// AC-3 in 5.1 joined to AC-3 in stereo: the stereo frames are mixed up to the
// file's six channels, so the working file holds every frame it counts.
TEST(Decode, AChannelCountChangeMidStreamKeepsTheFrameCount) {
    CTempDir dir;
    // Eight seconds in six channels followed by two seconds in stereo, both at 48,000 Hz.
    WriteJoinedExports(dir, {{48000, 6, 8}, {48000, 2, 2}}, "ac3", 192, dir / "joined.ac3");
    CAudioCodec codec;
    CMediaInfo info = codec.DecodeToRawPcm(dir / "joined.ac3", dir / "back.pcm", false);
    ASSERT_TRUE(info.decoded);
    EXPECT_EQ(info.channels, 6);
    const auto back = ReadRaw(dir / "back.pcm");
    // Each frame counted has all six channels in the file.
    EXPECT_EQ(int64_t(back.size()) / 6, info.decodedFrames);
    EXPECT_NEAR(double(info.decodedFrames), 10 * 48000, 4 * 1536);
    // The stereo part is not silent once mixed up.
    int peak = 0;
    // Scans the last 48,000 frames, which lie within the stereo part.
    for (size_t i = back.size() - 6 * 48000; i < back.size(); ++i)
        peak = std::max(peak, std::abs(int(back[i])));
    EXPECT_GT(peak, 1000);
}
