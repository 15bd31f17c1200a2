// Import and export speed and memory against the ffmpeg command line on the same
// input in the same run.
// Usage: bench_codec AUDIO_FILE [RUNS [FORMAT...]]
#include "BenchUtil.h"
#include "engine/codec/CAudioCodec.h"
#include "foundation/TextConvert.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// One export format: the extension names both output files and selects the format on the command
// line, and peerCodec holds the ffmpeg encoder options.
struct Target {
    const char* ext;
    std::vector<std::string> peerCodec; // ffmpeg options for the same encoder settings
    int quality;                        // ours: kbit/s, or the level for ogg and flac
};

// Formats run in this order; FORMAT words on the command line pick a subset by extension.
const Target kTargets[] = {
    {"mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, 128},
    {"ogg", {"-c:a", "libvorbis", "-q:a", "5"}, 5},
    {"flac", {"-c:a", "flac", "-compression_level", "2"}, 5},
    {"wav", {"-c:a", "pcm_s16le"}, 128},
    {"mp2", {"-c:a", "mp2", "-b:a", "128k"}, 128},
    {"m4a", {"-c:a", "aac", "-b:a", "128k"}, 128},
    {"ac3", {"-c:a", "ac3", "-b:a", "128k"}, 128},
    {"wma", {"-c:a", "wmav2", "-b:a", "128k"}, 128},
};

// Rate and channel count of the first audio stream, to give the peer the same output.
std::pair<int, int> OutputFormat(const std::string& path) {
    AVFormatContext* ctx = nullptr;
    std::pair<int, int> format{0, 0};
    // A file that can't be opened yields {0, 0}.
    if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0)
        return format;
    // Only the first audio stream counts; if stream info can't be read, the pair stays {0, 0}.
    if (avformat_find_stream_info(ctx, nullptr) >= 0)
        for (unsigned i = 0; i < ctx->nb_streams; ++i)
            if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                format = {ctx->streams[i]->codecpar->sample_rate,
                          ctx->streams[i]->codecpar->ch_layout.nb_channels};
                break;
            }
    avformat_close_input(&ctx);
    return format;
}

// True only when both files open and every chunk matches in length and bytes; two empty files
// compare equal, and a file that fails to open makes the result false.
bool SameBytes(const std::string& a, const std::string& b) {
    std::FILE* fa = std::fopen(a.c_str(), "rb");
    std::FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa && fb;
    // Both files are read in step, 1 MiB at a time, so a size difference shows up as unequal read
    // counts in some round.
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (same) {
        const size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        const size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        same = na == nb && std::equal(ba.begin(), ba.begin() + long(na), bb.begin());
        // Both sides reached their ends together, so the loop ends with same still true.
        if (na == 0)
            break;
    }
    if (fa)
        std::fclose(fa);
    if (fb)
        std::fclose(fb);
    return same;
}

// Puts the program name first, then flags that keep ffmpeg off stdin, limit its output to errors
// and let it overwrite outputs from earlier runs.
std::vector<std::string> Ffmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
    return args;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s AUDIO_FILE [RUNS [FORMAT...]]\n", argv[0]);
        return 2;
    }
    // Limits libavformat's own logging, used by OutputFormat, to errors.
    av_log_set_level(AV_LOG_ERROR);
    const std::string source = argv[1];
    // A RUNS value below 1 or not a number becomes 1; without it, 3 runs are made.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // The folder is named after the process id, so benchmarks running at the same time use
    // separate files.
    const fs::path dir = fs::temp_directory_path() / ("bench-codec-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string working = (dir / "work.pcm").string();
    const std::string peerRaw = (dir / "peer.raw").string();

    CMediaInfo info;
    bench::PrintHeader();
    // Each import runs in a fresh child, so its time and peak memory are its own; the decoded flag
    // becomes the child's exit status.
    const bench::Measure importOurs = bench::Best(runs, [&] {
        return bench::RunInChild([&] {
            CAudioCodec codec;
            return codec.DecodeToRawPcm(Utf8ToWide(source), Utf8ToWide(working), false).decoded;
        });
    });
    const bench::Measure importPeer = bench::Best(runs, [&] {
        return bench::RunProgram(Ffmpeg({"-i", source, "-f", "s16le", peerRaw}));
    });
    bench::PrintRow("import", importOurs, importPeer);
    {
        // The child's CMediaInfo dies with its process, so the decode is repeated here, untimed,
        // to get the info that ExportRawPcm needs; this also leaves a working file for the
        // exports.
        CAudioCodec codec; // once more in this process for the media info
        info = codec.DecodeToRawPcm(Utf8ToWide(source), Utf8ToWide(working), false);
    }
    if (!info.decoded) {
        std::fprintf(stderr, "cannot import %s\n", source.c_str());
        return 1;
    }
    // The byte-for-byte check tells whether our decoded PCM equals ffmpeg's s16le output.
    std::printf("%-16s working file %ju bytes, ffmpeg's %ju bytes (%s), %d Hz x %d\n", "",
                uintmax_t(fs::file_size(working)), uintmax_t(fs::file_size(peerRaw)),
                SameBytes(working, peerRaw) ? "identical" : "different", info.sampleRate,
                info.channels);

    // Arguments after RUNS filter the formats. Example: "bench_codec a.mp3 5 ogg flac" has argc 5,
    // so only holds argv[3] and argv[4], {ogg, flac}. With two or three arguments the range is
    // empty and every format runs.
    const std::vector<std::string> only(argv + std::min(argc, 3), argv + argc);
    for (const Target& t : kTargets) {
        if (!only.empty() && std::find(only.begin(), only.end(), t.ext) == only.end())
            continue;
        const std::string ours = (dir / (std::string("ours.") + t.ext)).string();
        const std::string peer = (dir / (std::string("peer.") + t.ext)).string();
        const bench::Measure exportOurs = bench::Best(runs, [&] {
            return bench::RunInChild([&] {
                CAudioCodec codec;
                // Only a return value of 1 counts as a successful export.
                return codec.ExportRawPcm(info, Utf8ToWide(working), Utf8ToWide(ours), t.quality) ==
                       1;
            });
        });
        // Reads back the rate and channels of our last export, so ffmpeg is asked for the same
        // output format.
        const auto [rate, channels] = OutputFormat(ours);
        // Raw PCM has no header, so ffmpeg is told the decoded rate and channel count before it
        // opens the same working file.
        std::vector<std::string> args = {"-f",  "s16le",
                                         "-ar", std::to_string(info.sampleRate),
                                         "-ac", std::to_string(info.channels),
                                         "-i",  working};
        args.insert(args.end(), t.peerCodec.begin(), t.peerCodec.end());
        // The output rate and channels come after the encoder options, and the output path comes
        // last.
        args.insert(args.end(),
                    {"-ar", std::to_string(rate), "-ac", std::to_string(channels), peer});
        const bench::Measure exportPeer =
            bench::Best(runs, [&] { return bench::RunProgram(Ffmpeg(args)); });
        bench::PrintRow(std::string("export ") + t.ext, exportOurs, exportPeer);
    }
    fs::remove_all(dir);
    return 0;
}
