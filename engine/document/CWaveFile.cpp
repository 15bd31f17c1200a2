/*
 * Keeps a working PCM file's format and frame count with the peak build that writes its peak file,
 * and turns virtual pixels into min/max columns. Copies share the hold that removes the files but
 * get only a weak offer of the build, which their next BuildBlocks takes over through ReuseBuild
 * when the plan matches. At zoom 1 and above, with two or more frames per block, columns come from
 * groups of peak records; otherwise the working file's samples are summarised directly.
 */
#include "engine/document/CWaveFile.h"

#include "engine/document/CRawFile.h"
#include "engine/document/ReduceRangeSamples.h"
#include "engine/document/SaturatingCast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// Columns count wide from firstPixel, group units each, over total units: only
// units that exist are read, so a huge zoom or first pixel reads nothing past
// the end. A group wider than all the data covers the same as one that spans it.
CWaveFile::Span CWaveFile::SpanOf(std::uint64_t total, std::uint64_t group, std::int64_t firstPixel,
                                  int count) {
    Span span;
    // With the group at most total, a first pixel that passes the check below keeps first * group
    // under total, so the product cannot overflow and left is positive.
    span.group = std::clamp<std::uint64_t>(group, 1, std::max<std::uint64_t>(1, total));
    const auto first = static_cast<std::uint64_t>(std::max<std::int64_t>(0, firstPixel));
    // Only ceil(total / group) columns hold data; a first pixel at or past that, a negative one or
    // no columns give the empty span.
    if (firstPixel < 0 || count <= 0 || first >= (total + span.group - 1) / span.group)
        return span;
    span.first = first * span.group;
    const std::uint64_t left = total - span.first;
    const auto columns = static_cast<std::uint64_t>(count);
    // The rest of the data when it ends within count columns, else exactly count groups: total 10,
    // group 3, first pixel 2 give first 6 and left 4, so count 5 reads 4 units (last group
    // partial) and count 1 reads 3.
    span.length = left / span.group < columns ? left : span.group * columns;
    return span;
}

CWaveFile::CWaveFile(const CWaveFile& other) {
    CopyFields(other);
}

CWaveFile& CWaveFile::operator=(const CWaveFile& other) {
    if (this != &other)
        CopyFields(other);
    return *this;
}

void CWaveFile::CopyFields(const CWaveFile& other) {
    m_peakPath = other.m_peakPath;
    m_peakRate = other.m_peakRate;
    m_peakChannels = other.m_peakChannels;
    m_peakState = other.m_peakState;
    m_samplesPerBlock = other.m_samplesPerBlock;
    m_owner = other.m_owner;
    m_size = other.m_size;
    m_path = other.m_path;
    m_channels = other.m_channels;
    m_rate = other.m_rate;
    m_frames = other.m_frames;
    // The source's own build, or else the build it was itself offered, passes on as a weak offer,
    // so a copy of a copy can still reuse it but no copy keeps it alive.
    m_offered = other.m_build ? other.m_build : other.m_offered;
    m_files = other.m_files;
}

bool CWaveFile::OpenPcm(const std::wstring& path, int rate, int channels) {
    m_path.clear();
    m_size = 0;
    std::uint64_t size = 0;
    const bool opened = CRawFile::SizeOf(path, size) && channels >= 1 && rate >= 1;
    // A failed open, or a hold on a different file, drops the hold so it cannot keep or later
    // remove files that are not this one.
    if (!opened || (m_files && m_files->Path() != path))
        m_files.reset();
    if (!opened)
        return false;
    m_rate = rate;
    m_channels = channels;
    m_path = path;
    m_size = size;
    // Two bytes per sample, partial frames dropped: 10 bytes of stereo are 5 samples, 2 frames.
    m_frames = size / 2 / static_cast<std::uint64_t>(channels);
    return true;
}

void CWaveFile::TakeOwnership() {
    // Made once and then shared by every copy; handing it to a running build keeps the files until
    // that build lets go too.
    if (!m_path.empty() && !m_files)
        m_files = std::make_shared<const CWorkingFiles>(m_path);
    if (m_build)
        m_build->Hold(m_files);
}

void CWaveFile::BuildBlocks(bool force, int widthPx) {
    if (m_peakState > 0 && !force) {
        // Already planned and not forced: a new build starts with the same samples per block,
        // without trying to reuse one.
        SetBlockInfo(m_rate, m_channels, 2, m_samplesPerBlock, CWorkingFiles::PeakPathOf(m_path),
                     m_path);
        return;
    }
    const auto width = static_cast<unsigned>(std::max(widthPx, 0));
    // Sized so that at the maximum zoom, 20 records per pixel, the whole file spans widthPx:
    // 1,000,000 frames in 1000 pixels give 50 frames per block and 20,000 records.
    const float perBlock = width == 0 ? 1.0f : static_cast<float>(m_frames) / width / kMaxZoom;
    m_samplesPerBlock = std::max(1, SaturatingCast<int>(perBlock));
    m_peakPath = CWorkingFiles::PeakPathOf(m_path);
    m_peakRate = m_rate;
    m_peakChannels = m_channels;
    m_peakState = 2;
    if (!ReuseBuild())
        StartExtract(m_path);
}

bool CWaveFile::ReuseBuild() {
    // The offer is consumed whether or not it matches, so it is tried once.
    std::shared_ptr<CPeakBuild> offered = m_offered.lock();
    m_offered.reset();
    if (m_path.empty())
        return false;
    const CPeakPlan plan = PlanFor(m_path);
    // The own build is tried before the offered one; the one taken gets this file's hold and
    // owner.
    for (const std::shared_ptr<CPeakBuild>& build : {m_build, offered}) {
        if (build && build->Plan() == plan && build->Holds()) {
            m_build = build;
            build->Hold(m_files);
            build->AddOwner(m_owner);
            return true;
        }
    }
    return false;
}

CPeakPlan CWaveFile::PlanFor(const std::wstring& path) const {
    return {m_peakPath, path, m_size, m_peakChannels, m_samplesPerBlock};
}

bool CWaveFile::SetBlockInfo(int rate, int channels, int peakState, int samplesPerBlock,
                             const std::wstring& peakPath, const std::wstring& path) {
    m_peakRate = rate;
    m_peakChannels = channels;
    m_peakState = peakState;
    m_samplesPerBlock = samplesPerBlock;
    m_peakPath = peakPath;
    return StartExtract(path);
}

bool CWaveFile::StartExtract(const std::wstring& path) {
    m_offered.reset();
    m_build.reset(); // stops and joins its job unless a copy took it over
    if (path.empty())
        return false; // would write a stray ".block" file
    const bool owned = m_files && m_files->Path() == path;
    // The hold goes only with the path it is for, so the build keeps exactly those files on disk.
    m_build = CPeakBuild::Start(PlanFor(path), m_owner, owned ? m_files : nullptr);
    return true;
}

void CWaveFile::GetColumns(std::vector<CRangeSample>& columns, float zoom, std::int64_t firstPixel,
                           int count) const {
    columns.clear();
    if (count <= 0)
        return;
    // With one frame per block the working file is read directly; while the build writes the peak
    // file, no columns are returned.
    if (UsesPeaks(zoom)) {
        if (!IsBuilding())
            GetPeakColumns(columns, SaturatingCast<int>(zoom), firstPixel, count);
    } else {
        GetSampleColumns(columns, zoom, firstPixel, count);
    }
}

std::uint64_t CWaveFile::CountColumns(float zoom) const {
    const auto ceilDiv = [](std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); };
    if (!UsesPeaks(zoom))
        return ceilDiv(m_frames, FramesPerColumn(zoom));
    // Frames round up to records and records to columns: 1001 frames at 50 per block are 21
    // records, 2 columns at zoom 20.
    const std::uint64_t records = ceilDiv(m_frames, static_cast<std::uint64_t>(m_samplesPerBlock));
    return ceilDiv(records, static_cast<std::uint64_t>(std::max(1, SaturatingCast<int>(zoom))));
}

bool CWaveFile::UsesPeaks(float zoom) const {
    return zoom >= 1.0f && m_samplesPerBlock >= 2;
}

std::uint64_t CWaveFile::FramesPerColumn(float zoom) const {
    const float perColumn = static_cast<float>(std::max(1, m_samplesPerBlock)) * zoom + 0.9999f;
    return std::max<std::uint64_t>(1, SaturatingCast<std::uint64_t>(perColumn));
}

void CWaveFile::GetPeakColumns(std::vector<CRangeSample>& columns, int group,
                               std::int64_t firstPixel, int count) const {
    CRawFile file;
    std::uint64_t bytes = 0;
    if (!file.OpenRead(m_peakPath) || !CRawFile::SizeOf(m_peakPath, bytes))
        return;
    // A partial record at the end of the peak file is not counted.
    const std::uint64_t total = bytes / sizeof(CRangeSample);
    const Span span =
        SpanOf(total, static_cast<std::uint64_t>(std::max(1, group)), firstPixel, count);
    std::vector<CRangeSample> records(span.length);
    if (span.length > 0 && file.ReadAt(span.first * sizeof(CRangeSample), records.data(),
                                       records.size() * sizeof(CRangeSample)) < 0)
        return;
    columns = ReduceRangeSamples(records, static_cast<int>(span.group));
    columns.resize(static_cast<std::size_t>(count)); // past the end: {0, 0}
}

// The span is read a bounded chunk at a time, so a column of many frames (a
// long file below zoom 1) costs no more memory than a short one.
void CWaveFile::GetSampleColumns(std::vector<CRangeSample>& columns, float zoom,
                                 std::int64_t firstPixel, int count) const {
    CRawFile file;
    if (!file.OpenRead(m_path))
        return;
    const auto channels = static_cast<std::uint64_t>(std::max(1, m_channels));
    const Span span = SpanOf(m_size / 2 / channels, FramesPerColumn(zoom), firstPixel, count);
    // Every column starts as {0, 0}, so columns past the data, or after a short read, draw as
    // silence.
    columns.assign(static_cast<std::size_t>(count), CRangeSample{});
    // Whole frames of at most kReadChunkSamples samples: 32,768 frames for stereo.
    const std::uint64_t chunkFrames = std::max<std::uint64_t>(1, kReadChunkSamples / channels);
    std::vector<std::int16_t> chunk(std::min(span.length, chunkFrames) * channels);
    const std::uint64_t perColumn = span.group * channels;
    for (std::uint64_t done = 0; done < span.length;) {
        const std::uint64_t frames = std::min(chunkFrames, span.length - done);
        const std::int64_t got =
            file.ReadAt((span.first + done) * channels * 2, chunk.data(), frames * channels * 2);
        if (got < 0) {
            columns.assign(static_cast<std::size_t>(count), CRangeSample{});
            return;
        }
        // got is in bytes; the sample offset within the span places each sample in its column.
        MergeIntoColumns(columns, chunk.data(), static_cast<std::uint64_t>(got) / 2,
                         done * channels, perColumn);
        if (static_cast<std::uint64_t>(got) < frames * channels * 2)
            return; // the file ended early: the rest stays {0, 0}
        done += frames;
    }
}

// Widens the columns of perColumn samples each by count samples that start at
// sample at of the span.
void CWaveFile::MergeIntoColumns(std::vector<CRangeSample>& columns, const std::int16_t* samples,
                                 std::uint64_t count, std::uint64_t at, std::uint64_t perColumn) {
    for (std::uint64_t i = 0; i < count;) {
        const std::uint64_t column = (at + i) / perColumn;
        // Takes samples up to the end of the current column: with 6 per column, 5 samples from
        // offset 4 put 2 in column 0 and 3 in column 1.
        const std::uint64_t take = std::min(count - i, (column + 1) * perColumn - (at + i));
        columns[column].Merge(SummariseSamples(samples + i, take));
        i += take;
    }
}

// The zoom is a float, so at one frame per pixel it holds 1 / samples per block
// only to float precision; hours of frames at one per pixel would put a frame
// pixels away from where it was clicked. A product within float precision of
// a whole number is that number.
double CWaveFile::FramesPerPixel(float zoom) const {
    const double perPixel = static_cast<double>(m_samplesPerBlock) * zoom;
    // With 441 frames per block, a zoom of 1/441 stored as a float can give a product just off 1;
    // that lies within slack and becomes exactly 1.
    const double whole = std::round(perPixel);
    const double slack = whole * std::numeric_limits<float>::epsilon();
    return whole >= 1.0 && std::abs(perPixel - whole) <= slack ? whole : perPixel;
}

std::pair<std::uint64_t, std::uint64_t> CWaveFile::PixelToFrames(double pixel, float zoom) const {
    const double perPixel = FramesPerPixel(zoom);
    // Pixel 4 at 25 frames per pixel covers frames 100 to 124; the last frame is capped at the
    // frame count.
    const double first = std::max(0.0, perPixel * pixel);
    const double last = std::min(first + perPixel - 1, static_cast<double>(m_frames));
    return {SaturatingCast<std::uint64_t>(first), SaturatingCast<std::uint64_t>(last)};
}

std::pair<std::uint64_t, std::uint64_t> CWaveFile::FramesToPixels(std::uint64_t a, std::uint64_t b,
                                                                  float zoom) const {
    const double perPixel = FramesPerPixel(zoom);
    // Before any blocks are planned there are 0 frames per pixel; both pixels are 0 then.
    if (perPixel <= 0.0)
        return {0, 0};
    auto toPixel = [&](std::uint64_t frame) {
        return SaturatingCast<std::uint64_t>(static_cast<double>(frame) / perPixel + 0.9999);
    };
    return {toPixel(a), toPixel(b)};
}

std::uint64_t CWaveFile::SecondsToFrames(double seconds) const {
    // Rounds to the nearest frame: 1.5 seconds at 44,100 Hz is 66,150 frames.
    return SaturatingCast<std::uint64_t>(std::floor(m_rate * seconds + 0.5));
}

double CWaveFile::FramesToSeconds(std::uint64_t frames) const {
    return m_rate > 0 ? static_cast<double>(frames) / m_rate : 0.0;
}
