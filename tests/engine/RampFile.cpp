#include "RampFile.h"

#include "foundation/TextConvert.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

CTempDir::CTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tme-test-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        m_dir = pattern;
}

CTempDir::~CTempDir() {
    std::error_code ec;
    if (!m_dir.empty())
        std::filesystem::remove_all(m_dir, ec);
}

std::wstring CTempDir::Path(const std::string& name) const {
    return Utf8ToWide(NarrowPath(name));
}

std::string CTempDir::NarrowPath(const std::string& name) const {
    return (m_dir / name).string();
}

std::int16_t RampSample(std::uint64_t frame, int channel) {
    const auto level = static_cast<std::int16_t>(frame % 32768);
    return channel % 2 == 0 ? level : static_cast<std::int16_t>(-level);
}

std::vector<std::int16_t> RampSamples(std::uint64_t firstFrame, std::uint64_t frames,
                                      int channels) {
    std::vector<std::int16_t> samples;
    samples.reserve(frames * channels);
    for (std::uint64_t f = firstFrame; f < firstFrame + frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.push_back(RampSample(f, c));
    return samples;
}

bool WriteSamples(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
    return static_cast<bool>(out);
}

bool WriteRamp(const std::string& path, std::uint64_t frames, int channels) {
    return WriteSamples(path, RampSamples(0, frames, channels));
}

std::vector<std::int16_t> ReadSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(in.tellg()) / 2);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    return samples;
}

bool FileExists(const std::wstring& path) {
    std::error_code ec;
    return std::filesystem::exists(WideToUtf8(path), ec);
}
