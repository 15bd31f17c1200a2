/*
 * Mixes a second sound into the selection. The second source is prepared in the document's format
 * and mixed sample by sample with the selected frames into a temp file, and that file then
 * replaces the selection in the result. PrepareSecondSource yields the clip as it is, a converted
 * clip, or a decoded and optionally gain-scaled file. Do removes every temp file it made but never
 * the clip itself.
 */
#include "engine/actions/CActionMixer.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CopyBuffer.h"
#include "engine/actions/FrameSplice.h"
#include "engine/actions/GainQ8.h"
#include "engine/actions/MixSamples16.h"
#include "foundation/FileOperations.h"

#include <algorithm>
#include <vector>

// For a clip, usable is either secondPath itself or mix; Do tells them apart by comparing with
// secondPath.
std::wstring CActionMixer::PrepareSecondSource() {
    const std::wstring mix = TempPath(L"mix");
    if (!fromFile) {
        // A clip of another format is converted into "mix", never read as this one.
        std::wstring usable;
        const ClipFormat wanted{Rate(), Channels()};
        return PrepareClip(secondPath, wanted, mix, usable, m_errorText, KeepGoing())
                   ? usable
                   : std::wstring();
    }
    if (!DecodeToDocumentFormat(secondPath, mix))
        return {};
    // At 100 % the decoded file is used as it is, with no extra pass.
    if (volume == 100)
        return mix;
    const std::wstring scaled = TempPath(L"insert1");
    // The gain is written into a separate file, which then takes the name mix. On failure both
    // files are removed and an empty path is returned.
    const bool ok =
        ApplyGainToFile(scaled, mix, volume, KeepGoing()) && MovePath(scaled, mix, false);
    RemoveFile(scaled);
    if (!ok)
        RemoveFile(mix);
    return ok ? mix : std::wstring();
}

bool CActionMixer::MixFiles(const std::wstring& second, const std::wstring& mixed) {
    constexpr std::size_t kBufferSamples = 262144;
    const std::uint64_t frames = SelectedFrames();
    const unsigned frameBytes = FrameBytes();
    // Stereo 16-bit has 4 frame bytes, which gives 65536 frames per chunk.
    const std::size_t chunkFrames = kBufferSamples / frameBytes;
    FilePtr out = OpenFile(mixed, "wb");
    FilePtr other = OpenFile(second, "rb");
    FilePtr in = OpenFile(sourcePath, "rb");
    // The source is read from the selection start; the second file is read from its own start.
    bool ok = out && other && in &&
              fseeko(in.get(), static_cast<off_t>(begin * frameBytes), SEEK_SET) == 0;
    std::vector<std::int16_t> a(kBufferSamples), b(kBufferSamples);
    for (std::uint64_t done = 0; ok && done < frames && m_running.load();) {
        const std::size_t want = std::min<std::uint64_t>(chunkFrames, frames - done);
        // Zeroed first, so frames missing from a second sound shorter than the selection mix as
        // silence.
        std::fill(b.begin(), b.end(), 0);
        // Whole frames only: a short source never leaves half a frame behind.
        const std::size_t n = std::fread(a.data(), frameBytes, want, in.get());
        // A short read here is covered by the zero fill; only a read error is checked, after the
        // loop.
        std::fread(b.data(), frameBytes, n, other.get());
        // The source ended early: the loop stops with fewer frames written than selected.
        if (n == 0)
            break;
        // The mixed samples overwrite b, which is what gets written.
        MixSamples16(a.data(), b.data(), b.data(), n * frameBytes);
        ok = std::fwrite(b.data(), frameBytes, n, out.get()) == n;
        // Maps mixing onto 49..99; it is posted before done grows, so the first chunk shows 49.
        PostProgress(static_cast<int>(static_cast<double>(done) / frames * 50 + 49));
        done += n;
    }
    ok = ok && !std::ferror(in.get()) && !std::ferror(other.get());
    // A cancel noticed during the loop also fails the mix, and the partial file is removed.
    ok = CloseChecked(out) && ok && m_running.load();
    if (!ok)
        RemoveFile(mixed);
    return ok;
}

int CActionMixer::Do() {
    // Resets the bar, since preparing the second source reports its own progress.
    PostProgress(0);
    if (!CanRun())
        return Fail();
    const std::wstring second = PrepareSecondSource();
    if (second.empty())
        return Fail();
    const std::wstring mixed = TempPath(L"mixOut");
    std::uint64_t spliced = 0;
    const bool ok =
        MixFiles(second, mixed) && SpliceReplace(sourcePath, resultPath, mixed, FrameBytes(), begin,
                                                 end, spliced, KeepGoing());
    RemoveFile(mixed);
    // The clip used as it is belongs to the caller and is kept.
    if (second != secondPath)
        RemoveFile(second);
    return Finish(ok);
}
