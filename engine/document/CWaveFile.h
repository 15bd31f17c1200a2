#pragma once
// A working file (headerless interleaved signed 16-bit little-endian samples)
// with its peak file, which a background job writes beside it.
#include "engine/document/CPeakBuild.h"
#include "engine/document/CRangeSample.h"
#include "engine/document/CWorkingFiles.h"
#include "engine/document/ICallbackConnectUI.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CWaveFile {
public:
    static constexpr float kMaxZoom = 20.0f;
    // Samples the working file is read in at the most per step below zoom 1.
    static constexpr std::uint64_t kReadChunkSamples = 1u << 16;

    CWaveFile() = default;
    // Copies take every field but the peak build, which stays the copy's own;
    // the source's build is offered to the copy's next BuildBlocks.
    CWaveFile(const CWaveFile& other);
    CWaveFile& operator=(const CWaveFile& other);
    // Stops and joins a running peak job no other copy took over.
    ~CWaveFile() = default;

    // Empties the path and size, then takes the file when it exists; rate,
    // channels and frames stay as they were for a missing file. A hold on
    // files (see TakeOwnership) is kept only when the same file opens again.
    bool OpenPcm(const std::wstring& path, int rate, int channels);
    // From now on the working file and its peak file are removed once this
    // file, every copy of it and every peak build of it have let go of them;
    // a peak build already under way keeps them too. For the files the
    // program writes itself: an import or an edit's result.
    void TakeOwnership();
    // This copy no longer keeps the files; the last holder removes them.
    void ReleaseOwnership() { m_files.reset(); }
    bool IsOwned() const { return m_files != nullptr; }
    // A hold that keeps the files on disk for a job that reads them; none
    // when they are not owned.
    std::shared_ptr<const CWorkingFiles> Hold() const { return m_files; }
    // Plans samples per block for a view widthPx wide (when force is set or the
    // peak file was never planned) and starts writing the peak file, unless this
    // file's own build or the one offered by a copy already holds (or is
    // writing) a peak file of the same working file, size and blocks: then that
    // build is taken over and the audio is not read again. Without force, once
    // planned, the file is read again with the blocks it has (a working file
    // changed in place).
    void BuildBlocks(bool force, int widthPx);
    bool SetBlockInfo(int rate, int channels, int peakState, int samplesPerBlock,
                      const std::wstring& peakPath, const std::wstring& path);
    // Replaces this file's peak build by a new one that reads path; false when
    // there is no working file to read.
    bool StartExtract(const std::wstring& path);

    // count columns from virtual pixel firstPixel; none while the peak file is
    // being built or when a file cannot be read.
    void GetColumns(std::vector<CRangeSample>& columns, float zoom, std::int64_t firstPixel,
                    int count) const;
    // Virtual pixels from 0 that hold frames at zoom; columns from there on are {0, 0}.
    std::uint64_t CountColumns(float zoom) const;
    // Frames one virtual pixel spans at zoom: samples per block x zoom, in double,
    // with the zoom's float rounding taken out of whole numbers.
    double FramesPerPixel(float zoom) const;
    // {first, last} frame of a virtual pixel.
    std::pair<std::uint64_t, std::uint64_t> PixelToFrames(double pixel, float zoom) const;
    // The virtual pixels of two frames.
    std::pair<std::uint64_t, std::uint64_t> FramesToPixels(std::uint64_t a, std::uint64_t b,
                                                           float zoom) const;
    std::uint64_t SecondsToFrames(double seconds) const;
    double FramesToSeconds(std::uint64_t frames) const;

    // The owner hears from the peak job's thread, also after this file let go
    // of a build that a copy still shares: it must outlive every such copy.
    void SetOwner(ICallbackConnectUI* owner) { m_owner = owner; }
    ICallbackConnectUI* GetOwner() const { return m_owner; }
    const std::wstring& GetPath() const { return m_path; }
    const std::wstring& GetPeakPath() const { return m_peakPath; }
    std::uint64_t GetSize() const { return m_size; }
    std::uint64_t GetFrames() const { return m_frames; }
    int GetChannels() const { return m_channels; }
    int GetRate() const { return m_rate; }
    int GetPeakRate() const { return m_peakRate; }
    int GetPeakChannels() const { return m_peakChannels; }
    int GetPeakState() const { return m_peakState; }
    int GetSamplesPerBlock() const { return m_samplesPerBlock; }
    bool IsBuilding() const { return m_build && m_build->IsBuilding(); }
    // Changes whenever this file starts or takes over another peak build; 0
    // without one.
    std::uint64_t GetPeakGeneration() const { return m_build ? m_build->Generation() : 0; }

private:
    // Units (peak records or frames) [first, first + length) to read, group per column.
    struct Span {
        std::uint64_t group = 1;
        std::uint64_t first = 0;
        std::uint64_t length = 0;
    };
    static Span SpanOf(std::uint64_t total, std::uint64_t group, std::int64_t firstPixel,
                       int count);

    void CopyFields(const CWaveFile& other);
    CPeakPlan PlanFor(const std::wstring& path) const;
    // Takes over the own or the offered build when it holds this plan.
    bool ReuseBuild();
    bool UsesPeaks(float zoom) const;
    // Working-file frames per column below the peak path's zooms.
    std::uint64_t FramesPerColumn(float zoom) const;
    void GetPeakColumns(std::vector<CRangeSample>& columns, int group, std::int64_t firstPixel,
                        int count) const;
    void GetSampleColumns(std::vector<CRangeSample>& columns, float zoom, std::int64_t firstPixel,
                          int count) const;
    static void MergeIntoColumns(std::vector<CRangeSample>& columns, const std::int16_t* samples,
                                 std::uint64_t count, std::uint64_t at, std::uint64_t perColumn);

    std::wstring m_peakPath;
    int m_peakRate = 0;
    int m_peakChannels = 0;
    int m_peakState = 0; // 0 never planned, 2 built or being built
    int m_samplesPerBlock = 0;
    ICallbackConnectUI* m_owner = nullptr;
    // Shared by the copies, none when not owned; goes after the build, whose
    // job may still write the peak file.
    std::shared_ptr<const CWorkingFiles> m_files;
    std::shared_ptr<CPeakBuild> m_build; // the peak file this file shows
    std::weak_ptr<CPeakBuild> m_offered; // the build of the file this one was copied from
    std::uint64_t m_size = 0;
    std::wstring m_path;
    int m_channels = 2;
    int m_rate = 44100;
    std::uint64_t m_frames = 0;
};
