#include "CodecTestUtil.h"
#include "engine/codec/CAudioCodec.h"
#include "engine/codec/OpenAudioEncoder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

namespace {

struct Source {
    int rate;
    int channels;
    int64_t frames;
};

CMediaInfo WorkingInfo(const CTempDir& dir, const Source& s) {
    WriteRaw(dir / "w.pcm", TestSamples(s.frames, s.channels));
    CMediaInfo info;
    info.SetFormat(s.rate, 16, s.channels, s.frames);
    info.sourcePath = dir / "source.wav";
    return info;
}

struct Expect {
    const char* ext;
    const char* demuxer;
    const char* codec;
    int tolerance; // frames: encoder delay and padding of the last frame
};

const Expect kFormats[] = {
    {"mp3", "mp3", "mp3float", 1152}, {"ogg", "ogg", "vorbis", 0},
    {"flac", "flac", "flac", 0},      {"wav", "wav", "pcm_s16le", 0},
    {"mp2", "mp3", "mp2", 2 * 1152},  {"m4a", "mov,mp4,m4a,3gp,3g2,mj2", "aac", 1024},
    {"ac3", "ac3", "ac3", 2 * 1536},  {"wma", "asf", "wmav2", 2 * 2048}};

bool IsLevelFormat(const std::string& ext) {
    return ext == "ogg" || ext == "flac";
}

void ExpectExported(const std::wstring& path, const Expect& e, const Source& s) {
    DecodedAudio got = DecodeAudio(path);
    ASSERT_TRUE(got.ok) << e.ext;
    EXPECT_EQ(got.format, e.demuxer) << e.ext;
    EXPECT_EQ(got.codec, e.codec) << e.ext;
    // WMA keeps two of more channels; the MPEG encoders list mono first, which
    // takes any layout they do not list.
    const std::string ext = e.ext;
    int channels = s.channels;
    if (ext == "wma")
        channels = std::min(s.channels, 2);
    else if ((ext == "mp2" || ext == "mp3") && s.channels > 2)
        channels = 1;
    EXPECT_EQ(got.channels, channels) << e.ext;
    const double expected = double(s.frames) * got.rate / s.rate;
    EXPECT_NEAR(double(got.frames), expected, e.tolerance + 2) << e.ext << " at " << got.rate;
}

} // namespace

TEST(Export, EveryFormatAtEveryDialogQuality) {
    const Source source{44100, 2, 44100 + 333};
    for (const Expect& e : kFormats) {
        const bool levels = IsLevelFormat(e.ext);
        for (int q = 1; q <= (levels ? 10 : 5); ++q) {
            CTempDir dir;
            CMediaInfo info = WorkingInfo(dir, source);
            const std::wstring out = dir / (std::string("out.") + e.ext);
            CAudioCodec codec;
            ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", out, levels ? q : q * 64), 1)
                << e.ext << " quality " << q;
            ExpectExported(out, e, source);
            EXPECT_EQ(dir.Entries(),
                      (std::vector<std::string>{std::string("out.") + e.ext, "w.pcm"}));
        }
    }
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

TEST(Export, WavIsSampleExact) {
    for (int64_t frames : {1, 1023, 1024, 1025, 4096 * 3 + 5}) {
        CTempDir dir;
        CMediaInfo info = WorkingInfo(dir, {44100, 2, frames});
        CAudioCodec codec;
        ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / "out.wav", 128), 1);
        DecodedAudio got = DecodeAudio(dir / "out.wav", true);
        EXPECT_EQ(got.frames, frames);
        EXPECT_EQ(got.samples, TestSamples(frames, 2)) << frames;
    }
}

TEST(Export, RateChoicesPerCodec) {
    struct Case {
        const char* ext;
        int rate;
        int quality;
        int expectRate;
    } cases[] = {{"mp3", 44100, 128, 44100}, {"mp3", 22050, 64, 22050},
                 {"mp3", 22050, 128, 32000}, {"mp2", 44100, 128, 24000},
                 {"mp2", 44100, 192, 44100}, {"ac3", 22050, 128, 48000}};
    for (const Case& c : cases) {
        CTempDir dir;
        CMediaInfo info = WorkingInfo(dir, {c.rate, 2, c.rate});
        const std::wstring out = dir / (std::string("out.") + c.ext);
        CAudioCodec codec;
        ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", out, c.quality), 1) << c.ext;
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
        ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, nullptr, name), 0) << name;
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
    EXPECT_EQ(codec->global_quality, 590);
    EXPECT_TRUE(codec->flags & AV_CODEC_FLAG_QSCALE);
    EXPECT_EQ(codec->bit_rate, 0);

    info.SetFormat(3000000, 16, 2, 0);
    EXPECT_FALSE(OpenAudioEncoder(AV_CODEC_ID_VORBIS, raw, codec, 5, info));
    EXPECT_FALSE(codec);
}

TEST(Export, RingtoneIsWrittenUnderItsOwnNameOnly) {
    CTempDir dir;
    CMediaInfo info = WorkingInfo(dir, {44100, 2, 44100});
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
    CAudioCodec codec;
    EXPECT_EQ(codec.ExportRawPcm(info, dir / "missing.pcm", dir / "keep.mp3", 128), 0);
    EXPECT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / "out.xyz", 128), 0);
    EXPECT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / "no/such/out.mp3", 128), 0);
    CMediaInfo badBits = info;
    badBits.bitsPerSample = 24;
    EXPECT_EQ(codec.ExportRawPcm(badBits, dir / "w.pcm", dir / "keep.mp3", 128), 0);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"keep.mp3", "w.pcm"}));
    std::ifstream kept(Narrow(dir / "keep.mp3"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");

    ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / "keep.mp3", 128), 1);
    EXPECT_EQ(DecodeAudio(dir / "keep.mp3").codec, "mp3float");
}

TEST(Export, FailedWriteIsAFailure) {
    CTempDir dir;
    CMediaInfo info = WorkingInfo(dir, {44100, 2, 44100 * 5});
    std::ofstream(Narrow(dir / "keep.wav")) << "old";
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    CAudioCodec codec;
    const int result = codec.ExportRawPcm(info, dir / "w.pcm", dir / "keep.wav", 128);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"keep.wav", "w.pcm"}));
}

TEST(Export, StopLeavesNothingBehind) {
    class CStopAtProgress : public IProgressHandler {
    public:
        explicit CStopAtProgress(CAudioCodec& codec) : m_codec(codec) {}
        bool OnDecodeProgress(const SStringW&, uint64_t, uint64_t) override { return true; }
        bool OnEncodeProgress(const SStringW&, uint64_t, uint64_t) override {
            m_codec.Stop();
            return true;
        }

    private:
        CAudioCodec& m_codec;
    };
    CTempDir dir;
    CMediaInfo info = WorkingInfo(dir, {44100, 2, 44100 * 20});
    CAudioCodec codec;
    CStopAtProgress stopper(codec);
    codec.SetProgressHandler(&stopper);
    EXPECT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / "out.m4a", 128), 0);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"w.pcm"}));
}

TEST(Export, ConvertFileDecodesThenExportsAndRemovesTheWorkingFile) {
    CTempDir dir;
    WriteWav(dir / "in.wav", 22050, 1, 1, 16, TestSamples(22050, 1));
    CAudioCodec codec;
    EXPECT_EQ(codec.ConvertFile(dir / "in.wav", dir / "tmp.pcm", dir / "out.flac", 5), 1);
    EXPECT_EQ(DecodeAudio(dir / "out.flac").frames, 22050);
    EXPECT_EQ(codec.ConvertFile(dir / "none.wav", dir / "tmp.pcm", dir / "x.flac", 5), 0);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.wav", "out.flac"}));
}
