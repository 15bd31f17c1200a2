#pragma once
// A document over a sparse working file of any length, planned with a given
// number of samples per block and no peak job, for the track tests.
#include "engine/document/CWaveDoc.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class CTrackTestDoc {
public:
    CTrackTestDoc(std::uint64_t frames, int samplesPerBlock, float zoom, int rate = 44100,
                  int channels = 2);
    ~CTrackTestDoc();
    CTrackTestDoc(const CTrackTestDoc&) = delete;
    CTrackTestDoc& operator=(const CTrackTestDoc&) = delete;

    // The working file's folder, removed with everything a peak job wrote there.
    const std::filesystem::path& Folder() const { return m_folder; }
    const std::filesystem::path& Path() const { return m_path; }

    CWaveDoc doc;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

// Writes samples as a mono 16-bit working file at path and opens it in document
// at 44.1 kHz; false when either fails.
bool OpenMonoPcm(CWaveDoc& document, const std::filesystem::path& path,
                 const std::vector<std::int16_t>& samples);
