/*
 * Creates, for each CTrackTestDoc, a temporary folder holding work.pcm, sized to the requested
 * frames but never written. It then opens that file and plans its blocks with empty paths so no
 * peak job starts. The destructor stops any running job before removing the folder. OpenMonoPcm
 * writes samples to a file and opens it as 44.1 kHz mono.
 */
#include "TrackTestDoc.h"

#include <atomic>
#include <fstream>
#include <string>
#include <unistd.h>

CTrackTestDoc::CTrackTestDoc(std::uint64_t frames, int samplesPerBlock, float zoom, int rate,
                             int channels) {
    // The process id and a counter shared by all instances keep each folder apart, even across
    // threads.
    static std::atomic<int> counter{0};
    m_folder = std::filesystem::temp_directory_path() /
               ("tme-track-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(m_folder);
    m_path = m_folder / "work.pcm";
    std::ofstream(m_path).close();
    // Two bytes per sample per channel, so 441000 stereo frames give 1764000 bytes.
    std::filesystem::resize_file(m_path, frames * 2 * static_cast<std::uint64_t>(channels));
    doc.OpenPcm(m_path.wstring(), rate, channels);
    // No path: the blocks are planned but no peak job starts.
    doc.File().SetBlockInfo(rate, channels, 2, samplesPerBlock, L"", L"");
    doc.SetZoom(zoom);
}

CTrackTestDoc::~CTrackTestDoc() {
    doc.File().StartExtract(L""); // stops a running peak job before its files go
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

bool OpenMonoPcm(CWaveDoc& document, const std::filesystem::path& path,
                 const std::vector<std::int16_t>& samples) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
    file.close();
    // The stream state is checked after close, so a failed write or close returns false without
    // opening the document.
    return file.good() && document.OpenPcm(path.wstring(), 44100, 1);
}
