#pragma once
// A wav of the view programs' stereo tones: the plain header, then the samples.
#include "../view/TrackWindow.h"
#include "engine/codec/PlainWavHeader.h"

#include <filesystem>
#include <fstream>

namespace benchview {

// pcm is a scratch file for the raw samples, left behind for the caller.
inline bool WriteToneWav(const std::filesystem::path& wav, const std::filesystem::path& pcm,
                         int seconds) {
    if (!WriteTones(pcm, seconds))
        return false;
    const auto bytes = std::filesystem::file_size(pcm);
    const auto header = MakePlainWavHeader(kRate, 2, 0, bytes);
    std::ofstream out(wav, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    std::ifstream in(pcm, std::ios::binary);
    out << in.rdbuf();
    return bool(out);
}

} // namespace benchview
