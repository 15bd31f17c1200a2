/*
 * Exports raw 16-bit PCM working files through CAudioCodec to every supported container, then
 * decodes the results with FFmpeg to check codec, channel count, rate and length. WorkingInfo
 * writes w.pcm and describes it. ExpectExported compares a decoded file against its Source, within
 * frame tolerances set per format in kFormats. Other tests cover the WAV and RF64 header builder
 * and the encoder that OpenAudioEncoder picks. They also cover failure paths, such as a missing
 * input, a bad format, a full disk, a stop and a killed process. Each case gets a fresh CTempDir,
 * so Entries shows what one export left.
 */
#include "CodecTestUtil.h"
#include "engine/codec/CAudioCodec.h"
#include "engine/codec/OpenAudioEncoder.h"
#include "engine/codec/PlainWavHeader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// frames counts frames per channel; the samples written are frames × channels.
struct Source {
    int rate;
    int channels;
    int64_t frames;
    bool sweeps = false; // SweepSamples in place of TestSamples
};

// Writes the working PCM as w.pcm and returns a format that matches it, so ExportRawPcm reads
// exactly s.frames frames.
CMediaInfo WorkingInfo(const CTempDir& dir, const Source& s) {
    WriteRaw(dir / "w.pcm", s.sweeps ? SweepSamples(s.frames, s.channels, s.rate)
                                     : TestSamples(s.frames, s.channels));
    CMediaInfo info;
    info.SetFormat(s.rate, 16, s.channels, s.frames);
    info.sourcePath = dir / "source.wav";
    return info;
}

// demuxer and codec are the names FFmpeg reports when reading the file back, which is why mp2
// shows the mp3 demuxer and mp3 the mp3float decoder.
struct Expect {
    const char* ext;
    const char* demuxer;
    const char* codec;
    int tolerance; // frames: encoder delay and padding of the last frame
    // Frames FFmpeg's own reader drops at the end: its vorbis reader stops up to
    // 128 frames short of what libvorbis reads from the same file.
    int readerLoss = 0;
};

const Expect kFormats[] = {
    {"mp3", "mp3", "mp3float", 1152}, {"ogg", "ogg", "vorbis", 0, 128},
    {"flac", "flac", "flac", 0},      {"wav", "wav", "pcm_s16le", 0},
    {"mp2", "mp3", "mp2", 2 * 1152},  {"m4a", "mov,mp4,m4a,3gp,3g2,mj2", "aac", 1024},
    {"ac3", "ac3", "ac3", 2 * 1536},  {"wma", "asf", "wmav2", 2 * 2048}};

// For these two formats the quality argument is a level from 1 to 10; for the others the tests
// pass a bit rate in kbps.
bool IsLevelFormat(const std::string& ext) {
    return ext == "ogg" || ext == "flac";
}

void ExpectExported(const std::wstring& path, const Expect& e, const Source& s) {
    DecodedAudio got = DecodeAudio(path);
    ASSERT_TRUE(got.ok) << e.ext;
    EXPECT_EQ(got.format, e.demuxer) << e.ext;
    EXPECT_EQ(got.codec, e.codec) << e.ext;
    // WMA and the MPEG encoders carry at most two channels: surround becomes stereo.
    const std::string ext = e.ext;
    int channels = s.channels;
    if (ext == "wma" || ext == "mp2" || ext == "mp3")
        channels = std::min(s.channels, 2);
    EXPECT_EQ(got.channels, channels) << e.ext;
    // Nothing is lost at the end; encoders may add delay and padding.
    const double expected = double(s.frames) * got.rate / s.rate;
    // Two frames of slack on each side absorb rounding of that scaled count.
    EXPECT_GE(double(got.frames), expected - e.readerLoss - 2) << e.ext << " at " << got.rate;
    EXPECT_LE(double(got.frames), expected + e.tolerance + 2) << e.ext << " at " << got.rate;
}

} // namespace

// Six channels of sweeps at 48 kHz do not fit into 64 kbps of AC-3.
TEST(Export, EveryFormatAtEveryDialogQuality) {
    // The 333 extra frames leave a partial last codec frame at the end of the first source.
    const Source sources[] = {{44100, 2, 44100 + 333}, {48000, 6, 48000, true}};
    for (const Source& source : sources) {
        for (const Expect& e : kFormats) {
            const bool levels = IsLevelFormat(e.ext);
            // ogg and flac get levels 1 to 10; the other formats get q × 64, that is 64 to 320
            // kbps.
            for (int q = 1; q <= (levels ? 10 : 5); ++q) {
                CTempDir dir;
                CMediaInfo info = WorkingInfo(dir, source);
                const std::wstring out = dir / (std::string("out.") + e.ext);
                CAudioCodec codec;
                ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", out, levels ? q : q * 64), 1)
                    << e.ext << " quality " << q << " x " << source.channels;
                ExpectExported(out, e, source);
                // Only the output and the input remain, so no temporary file survives a successful
                // export.
                EXPECT_EQ(dir.Entries(),
                          (std::vector<std::string>{std::string("out.") + e.ext, "w.pcm"}));
            }
        }
    }
}

TEST(Export, DownmixNeverClips) {
    // Every channel the same tone at -4.4 dB: a plain mix adds them far past full scale.
    const int64_t frames = 48000;
    for (const char* ext : {"wma", "mp3", "mp2"}) {
        CTempDir dir;
        WriteRaw(dir / "w.pcm", ToneSamples(frames, 6, 48000, 0.6));
        CMediaInfo info;
        info.SetFormat(48000, 16, 6, frames);
        const std::wstring out = dir / (std::string("out.") + ext);
        CAudioCodec codec;
        ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", out, 192), 1) << ext;
        DecodedAudio got = DecodeAudio(out, true);
        EXPECT_EQ(got.channels, 2) << ext;
        int peak = 0;
        for (int16_t s : got.samples)
            peak = std::max(peak, std::abs(int(s)));
        // A peak below 32000 shows no clipping; a peak above 4000 shows the tone was not mixed
        // away.
        EXPECT_LT(peak, 32000) << ext;
        EXPECT_GT(peak, 4000) << ext;
    }
}

TEST(Export, ShortResampledExportsHoldAudio) {
    struct Case {
        const char* ext;
        int rate;
        int quality;
    } cases[] = {{"mp3", 8000, 128}, {"m4a", 100, 128}, {"ogg", 100, 5}, {"wma", 100, 128}};
    for (const Case& c : cases) {
        CTempDir dir;
        // Only 16 frames at 100 Hz or 8 kHz, so the encoder must resample and flush a tiny input.
        CMediaInfo info = WorkingInfo(dir, {c.rate, 2, 16});
        const std::wstring out = dir / (std::string("out.") + c.ext);
        CAudioCodec codec;
        ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", out, c.quality), 1) << c.ext;
        DecodedAudio got = DecodeAudio(out);
        // 16 frames at the source rate are 0.16 s at 100 Hz, 2 ms at 8 kHz.
        EXPECT_GE(double(got.frames), 16.0 * got.rate / c.rate * 0.9) << c.ext << " " << got.rate;
    }
}

TEST(Export, NoAudioIsAFailure) {
    CTempDir dir;
    // Zero frames means an empty w.pcm.
    CMediaInfo info = WorkingInfo(dir, {44100, 2, 0});
    for (const char* ext : {"wav", "mp3"}) {
        CAudioCodec codec;
        EXPECT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / (std::string("out.") + ext), 128),
                  0);
        EXPECT_FALSE(codec.LastError().empty());
    }
    // Neither failed export leaves an output file.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"w.pcm"}));
}

TEST(Export, EveryFormatFromUnusualSources) {
    const Source sources[] = {
        {22050, 1, 22050 * 2 + 7}, {48000, 6, 48000 + 1}, {8000, 1, 9000}, {96000, 2, 96000}};
    for (const Source& s : sources) {
        for (const Expect& e : kFormats) {
            CTempDir dir;
            CMediaInfo info = WorkingInfo(dir, s);
            const std::wstring out = dir / (std::string("out.") + e.ext);
            CAudioCodec codec;
            ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", out, IsLevelFormat(e.ext) ? 5 : 128),
                      1)
                << e.ext << " from " << s.rate << " Hz x " << s.channels;
            ExpectExported(out, e, s);
        }
    }
}

TEST(Export, WavIsSampleExactWithItsSamplesOnAPageBoundary) {
    const Source formats[] = {{44100, 2, 0}, {8000, 1, 0}, {48000, 6, 0}, {96000, 2, 0}};
    for (Source s : formats)
        for (int64_t frames : {1, 1023, 1024, 1025, 4096 * 3 + 5}) {
            s.frames = frames;
            CTempDir dir;
            CMediaInfo info = WorkingInfo(dir, s);
            CAudioCodec codec;
            ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / "out.wav", 128), 1);
            DecodedAudio got = DecodeAudio(dir / "out.wav", true);
            EXPECT_EQ(got.channels, s.channels);
            EXPECT_EQ(got.rate, s.rate);
            // TestSamples gives the same samples on every call, so the decoded samples must equal
            // a fresh call bit for bit.
            EXPECT_EQ(got.samples, TestSamples(frames, s.channels)) << frames;
            // For example, 1025 stereo frames take the header plus 1025 × 2 × 2 = 4100 bytes, with
            // no padding or extra chunks.
            EXPECT_EQ(std::filesystem::file_size(Narrow(dir / "out.wav")),
                      kPlainWavHeaderBytes + uint64_t(frames) * s.channels * 2);
        }
}

TEST(Export, WavHeaderPast4GiBIsRF64) {
    // 5 GiB + 4 bytes does not fit the 32-bit RIFF sizes, which forces the RF64 form.
    const uint64_t dataBytes = (5ull << 30) + 4;
    const std::vector<unsigned char> header = MakePlainWavHeader(44100, 2, 0, dataBytes);
    ASSERT_EQ(header.size(), kPlainWavHeaderBytes);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "RF64");
    // In RF64 the ds64 chunk follows the WAVE tag at offset 12.
    EXPECT_EQ(std::string(header.begin() + 12, header.begin() + 16), "ds64");
    uint64_t statedData = 0;
    // The 64-bit data size sits at offset 28, after the ds64 chunk id, its 32-bit size and the
    // 64-bit RIFF size.
    std::memcpy(&statedData, header.data() + 28, sizeof statedData);
    EXPECT_EQ(statedData, dataBytes);
    // FFmpeg reads the format from it; the file itself holds one frame.
    CTempDir dir;
    std::ofstream(Narrow(dir / "big.wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()))
        .write("\1\0\2\0", 4);
    DecodedAudio got = DecodeAudio(dir / "big.wav", true);
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.rate, 44100);
    EXPECT_EQ(got.channels, 2);
    EXPECT_EQ(got.samples, (std::vector<int16_t>{1, 2}));
}

TEST(Export, RateChoicesPerCodec) {
    struct Case {
        const char* ext;
        int rate;
        int quality;
        int expectRate;
    } cases[] = {{"mp3", 44100, 128, 44100}, {"mp3", 22050, 64, 22050},
                 {"mp3", 22050, 128, 32000}, {"mp2", 44100, 128, 24000},
                 {"mp2", 44100, 192, 44100}, {"ac3", 22050, 128, 48000},
                 // WMA takes only the rates of the encoder list: the nearest one.
                 {"wma", 100, 128, 8000},     {"wma", 32000, 128, 22050},
                 {"wma", 48000, 128, 44100},  {"wma", 16000, 128, 16000}};
    for (const Case& c : cases) {
        CTempDir dir;
        // One second of audio at each rate.
        CMediaInfo info = WorkingInfo(dir, {c.rate, 2, c.rate});
        const std::wstring out = dir / (std::string("out.") + c.ext);
        CAudioCodec codec;
        ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", out, c.quality), 1) << c.ext;
        // The decoded rate shows which rate the exporter picked for that codec and quality.
        EXPECT_EQ(DecodeAudio(out).rate, c.expectRate) << c.ext << " " << c.quality;
    }
}

TEST(Export, ContainersGetTheEncodersDebianShips) {
    const std::pair<const char*, const char*> cases[] = {
        {"x.mp3", "libmp3lame"}, {"x.ogg", "libvorbis"}, {"x.flac", "flac"}, {"x.wav", "pcm_s16le"},
        {"x.mp2", "mp2"},        {"x.m4a", "aac"},       {"x.ac3", "ac3"},   {"x.wma", "wmav2"}};
    CMediaInfo info;
    info.SetFormat(44100, 16, 2, 0);
    for (auto [name, encoder] : cases) {
        AVFormatContext* raw = nullptr;
        // avformat_alloc_output_context2 picks the muxer from the file name; that muxer's default
        // audio codec is then passed to OpenAudioEncoder.
        ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, nullptr, name), 0) << name;
        // From here OutputContextPtr owns raw, so a failed ASSERT below returns without leaking
        // it.
        OutputContextPtr output(raw);
        CodecContextPtr codec;
        ASSERT_TRUE(OpenAudioEncoder(raw->oformat->audio_codec, raw, codec, 128, info)) << name;
        EXPECT_STREQ(codec->codec->name, encoder);
    }
}

TEST(Export, VorbisLevelIsAFixedQuality) {
    CMediaInfo info;
    info.SetFormat(44100, 16, 2, 0);
    AVFormatContext* raw = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, nullptr, "x.ogg"), 0);
    OutputContextPtr output(raw);
    CodecContextPtr codec;
    ASSERT_TRUE(OpenAudioEncoder(AV_CODEC_ID_VORBIS, raw, codec, 5, info));
    // 590 is 5 × FF_QP2LAMBDA (118): level 5 is passed as a fixed quality scale, with no bit rate
    // target.
    EXPECT_EQ(codec->global_quality, 590);
    EXPECT_TRUE(codec->flags & AV_CODEC_FLAG_QSCALE);
    EXPECT_EQ(codec->bit_rate, 0);

    info.SetFormat(3000000, 16, 2, 0);
    // The encoder refuses a 3 MHz rate, and the failure must also leave codec empty.
    EXPECT_FALSE(OpenAudioEncoder(AV_CODEC_ID_VORBIS, raw, codec, 5, info));
    EXPECT_FALSE(codec);
}

TEST(Export, RingtoneIsWrittenUnderItsOwnNameOnly) {
    CTempDir dir;
    CMediaInfo info = WorkingInfo(dir, {44100, 2, 44100});
    // An existing file under the ringtone name is replaced, and no second file with another
    // extension appears.
    std::ofstream(Narrow(dir / "tone.m4r")) << "old";
    CAudioCodec codec;
    ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / "tone.m4r", 128), 1);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"tone.m4r", "w.pcm"}));
    EXPECT_EQ(DecodeAudio(dir / "tone.m4r").codec, "aac");
}

TEST(Export, FailuresLeaveNothingAndKeepAnExistingFile) {
    CTempDir dir;
    CMediaInfo info = WorkingInfo(dir, {44100, 2, 44100});
    std::ofstream(Narrow(dir / "keep.mp3")) << "old";
    CMediaInfo badBits = info;
    badBits.bitsPerSample = 24;
    CMediaInfo badRate = info;
    badRate.sampleRate = 3000000;
    const struct {
        const CMediaInfo& info;
        const char* working;
        const char* output;
    } cases[] = {{info, "missing.pcm", "keep.mp3"}, {info, "missing.pcm", "keep.wav"},
                 {info, "w.pcm", "out.xyz"},        {info, "w.pcm", "no/such/out.mp3"},
                 {badBits, "w.pcm", "keep.mp3"},    {badRate, "w.pcm", "keep.mp3"}};
    std::set<std::wstring> reasons;
    for (const auto& c : cases) {
        CAudioCodec codec;
        EXPECT_EQ(codec.ExportRawPcm(c.info, dir / c.working, dir / c.output, 128), 0) << c.output;
        EXPECT_FALSE(codec.LastError().empty()) << c.output;
        reasons.insert(codec.LastError());
    }
    EXPECT_GE(reasons.size(), 3u); // the step that failed, not one text for all
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"keep.mp3", "w.pcm"}));
    CAudioCodec codec;
    std::ifstream kept(Narrow(dir / "keep.mp3"));
    // The failed attempts left the old content of keep.mp3 untouched.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");

    // A working export then replaces that content.
    ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / "keep.mp3", 128), 1);
    EXPECT_EQ(DecodeAudio(dir / "keep.mp3").codec, "mp3float");
}

TEST(Export, FailedWriteIsAFailure) {
    CTempDir dir;
    CMediaInfo info = WorkingInfo(dir, {44100, 2, 44100 * 5});
    std::ofstream(Narrow(dir / "keep.wav")) << "old";
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 64 KiB is far below five seconds of stereo 16-bit PCM, which is 882,000 bytes.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    CAudioCodec wav, m4a;
    const int wavResult = wav.ExportRawPcm(info, dir / "w.pcm", dir / "keep.wav", 128);
    const int m4aResult = m4a.ExportRawPcm(info, dir / "w.pcm", dir / "keep.m4a", 320);
    // The old limit is restored before the checks, so later file writes in the process are not
    // limited.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(wavResult, 0);
    EXPECT_EQ(m4aResult, 0);
    EXPECT_FALSE(wav.LastError().empty());
    EXPECT_FALSE(m4a.LastError().empty());
    // keep.wav remains and no keep.m4a is left.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"keep.wav", "w.pcm"}));
}

TEST(Export, StopLeavesNothingBehind) {
    class CStopAtProgress : public IProgressHandler {
    public:
        explicit CStopAtProgress(CAudioCodec& codec) : m_codec(codec) {}
        bool OnDecodeProgress(const SStringW&, uint64_t, uint64_t) override { return true; }
        // Calls Stop from inside the first encode progress report, so the export stops while it is
        // writing.
        bool OnEncodeProgress(const SStringW&, uint64_t, uint64_t) override {
            m_codec.Stop();
            return true;
        }

    private:
        CAudioCodec& m_codec;
    };
    for (const char* ext : {"m4a", "wav"}) {
        CTempDir dir;
        CMediaInfo info = WorkingInfo(dir, {44100, 2, 44100 * 20});
        CAudioCodec codec;
        CStopAtProgress stopper(codec);
        codec.SetProgressHandler(&stopper);
        EXPECT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / (std::string("out.") + ext), 128),
                  0);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"w.pcm"})) << ext;
    }
}

// A process killed in mid-export leaves no file, hidden or not, in the folder.
TEST(Export, KilledExportLeavesNothingBehind) {
    CTempDir dir;
    CMediaInfo info = WorkingInfo(dir, {44100, 2, 44100 * 20});
    // The pipe lets the child report that encoding has begun, so the kill lands in the middle of
    // the export.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Tells the parent at the first progress report, then waits to be killed.
        class CSignalAndWait : public IProgressHandler {
        public:
            explicit CSignalAndWait(int fd) : m_fd(fd) {}
            bool OnDecodeProgress(const SStringW&, uint64_t, uint64_t) override { return true; }
            bool OnEncodeProgress(const SStringW&, uint64_t, uint64_t) override {
                // Once the byte is written, pause blocks until the parent's SIGKILL arrives.
                if (write(m_fd, "x", 1) == 1)
                    pause();
                return true;
            }

        private:
            int m_fd;
        } handler(ready[1]);
        CAudioCodec codec;
        codec.SetProgressHandler(&handler);
        codec.ExportRawPcm(info, dir / "w.pcm", dir / "out.flac", 5);
        // _exit skips the exit handlers and destructors the child inherited from the test process.
        _exit(0);
    }
    // Closing the parent's write end means read returns 0 instead of blocking if the child exits
    // without writing.
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The child must have died from the signal and not reached _exit.
    EXPECT_TRUE(WIFSIGNALED(status));
    // Although the killed exporter had no chance to clean up, no partial or hidden output may be
    // in the folder.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"w.pcm"}));
}

TEST(Export, ConvertFileDecodesThenExportsAndRemovesTheWorkingFile) {
    CTempDir dir;
    WriteWav(dir / "in.wav", 22050, 1, 1, 16, TestSamples(22050, 1));
    CAudioCodec codec;
    // tmp.pcm is the working file that ConvertFile decodes into and then removes.
    EXPECT_EQ(codec.ConvertFile(dir / "in.wav", dir / "tmp.pcm", dir / "out.flac", 5), 1);
    EXPECT_EQ(DecodeAudio(dir / "out.flac").frames, 22050);
    // A missing input returns 0 and leaves neither tmp.pcm nor x.flac behind.
    EXPECT_EQ(codec.ConvertFile(dir / "none.wav", dir / "tmp.pcm", dir / "x.flac", 5), 0);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.wav", "out.flac"}));
}
