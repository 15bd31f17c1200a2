#pragma once
// Test fixtures: a ramp working file (frame f: even channels f mod 32768, odd
// channels the negation) in a temp folder removed with the fixture.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    // A path in the folder, as the engine takes paths.
    std::wstring Path(const std::string& name) const;
    std::string NarrowPath(const std::string& name) const;
    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

std::int16_t RampSample(std::uint64_t frame, int channel);
std::vector<std::int16_t> RampSamples(std::uint64_t firstFrame, std::uint64_t frames,
                                      int channels = 2);
bool WriteSamples(const std::string& path, const std::vector<std::int16_t>& samples);
bool WriteRamp(const std::string& path, std::uint64_t frames, int channels = 2);
std::vector<std::int16_t> ReadSamples(const std::string& path);
bool FileExists(const std::wstring& path);
