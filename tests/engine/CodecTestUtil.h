#pragma once
// Fixtures for the codec tests: temp folders, raw and WAV files made on the spot,
// and a reader that decodes a file back with FFmpeg to see what it holds.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    std::wstring operator/(const std::string& name) const;
    const std::filesystem::path& Path() const { return m_path; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path m_path;
};

// Sample of channel c at frame f: a different slow ramp per channel.
int16_t TestSample(int64_t frame, int channel);
std::vector<int16_t> TestSamples(int64_t frames, int channels);
// The same 440 Hz sine of amplitude (1 = full scale) in every channel: the worst
// case for a mixdown.
std::vector<int16_t> ToneSamples(int64_t frames, int channels, int rate, double amplitude);
// A rising sweep per channel at 0.9 of full scale: what the AC-3 encoder finds
// hardest to fit into a low bit rate.
std::vector<int16_t> SweepSamples(int64_t frames, int channels, int rate);

void WriteRaw(const std::wstring& path, const std::vector<int16_t>& samples);
std::vector<int16_t> ReadRaw(const std::wstring& path);

// A canonical WAV file: format tag 1 (bits 8, 16, 32) or 3 (float, bits 32).
void WriteWav(const std::wstring& path, int rate, int channels, int formatTag, int bits,
              const std::vector<int16_t>& samples);

// A NUT file with a small raw video stream first and, when samples are given,
// an audio stream after it (16-bit, or 32-bit float), in three packets.
bool WriteVideoFile(const std::wstring& path, int rate, int channels,
                    const std::vector<int16_t>& samples, bool asFloat = false);

struct DecodedAudio {
    bool ok = false;
    std::string format; // demuxer name
    std::string codec;
    int rate = 0;
    int channels = 0;
    int64_t frames = 0;
    std::vector<int16_t> samples; // interleaved s16, filled when asked for
};
DecodedAudio DecodeAudio(const std::wstring& path, bool keepSamples = false);

std::string Narrow(const std::wstring& path);
