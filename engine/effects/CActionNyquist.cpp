/*
 * Removes the voice from the selection in four steps run from Do. First the selection is copied
 * out and turned into floats. Then the process-wide Nyquist interpreter runs the voice-removal
 * program on it through the CNyquistEffect glue. Next the one-channel result is turned back into
 * the document's format and channel count. Finally the source's head, that result and the source's
 * tail are joined into the result file. Progress runs 0 to 10 for the copy, 10 to 20 while the
 * glue hands the selection over, 20 to 80 while it writes the result, and 80 to 100 for the join.
 */
#include "engine/effects/CActionNyquist.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CopyFrames.h"
#include "engine/codec/ConvertRawPcm.h"
#include "foundation/FileOperations.h"
#include "foundation/ProgramFolders.h"
#include "foundation/SystemPaths.h"
#include "foundation/TextConvert.h"

#include <filesystem>
#include <mutex>

namespace {

// Format codes for ConvertRawPcm: kS16 is the format of the document's frame files, kFloat the
// floats the interpreter reads and writes.
constexpr int kS16 = 1;
constexpr int kFloat = 3;

// The interpreter is one per process, used by one run at a time (the pool runs one job).
CNyquistBridge& Interpreter() {
    // Built on the first call. call_once adds the text builtins exactly once, even if two threads
    // arrive together; later runs reuse this same interpreter.
    static CNyquistBridge bridge;
    static std::once_flag builtins;
    std::call_once(builtins, [] { CNyquistEffect::AddBuiltins(bridge); });
    return bridge;
}

// Not FileUtil's IsDirectory: its PathExists clashes with the action files' one.
bool FolderExists(const std::wstring& path) {
    // The error_code overload reports a missing or unreadable folder as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_directory(WideToUtf8(path), ec);
}

} // namespace

int CActionNyquist::Cancel() {
    // Clearing glue.running as well reaches the interpreter while it computes, because OnOsPoll
    // and WriteBlock test that flag and never look at m_running.
    m_running.store(false);
    glue.running.store(false);
    return 0;
}

int CActionNyquist::Do() {
    PostProgress(0);
    // The four work files come from TempPath. The error log has a fixed name in the temp folder
    // and is not among the files removed below, so it outlives the run.
    const Paths paths{TempPath(L"trans"), TempPath(L"transResample"), TempPath(L"NyOut"),
                      TempPath(L"TransleNyOut"), GetTempDir() + L"error.txt"};
    // A cancel that lands after Process has returned true still fails the run.
    const bool ok = Process(paths) && m_running.load();
    // Removed on success and failure alike, so no run leaves half-written work files behind.
    for (const std::wstring* path :
         {&paths.trans, &paths.transResample, &paths.nyOut, &paths.transleNyOut})
        RemoveFile(*path);
    if (!ok)
        return Fail();
    OpenResultAsAfter();
    return 0;
}

bool CActionNyquist::Process(const Paths& paths) {
    // An empty programFolder falls back to the executable's folder. If that fails, or there are no
    // channels or no rate, the run fails with no message of its own.
    std::wstring folder = programFolder;
    if (!CanRun() || mediaInfo.channels < 1 || mediaInfo.sampleRate <= 0 ||
        (folder.empty() && !GetExeFolder(folder)))
        return false;
    // Without the interpreter's library there is no voice removal: a failed edit.
    const std::wstring library = folder + L"Nyquist";
    if (!FolderExists(library)) {
        m_errorText = L"The folder \"Nyquist\" is missing beside the program.";
        return false;
    }
    if (!ConvertSelection(paths))
        return false;
    // After a cancel m_running is false and the && skips Refuse, so a cancel is not reported as an
    // interpreter error.
    if (!RunInterpreter(library, paths))
        return m_running.load() &&
               Refuse(L"The Nyquist interpreter could not remove the voice from the selection.");
    return SpliceResult(paths);
}

// The selection as interleaved floats in "trans".
bool CActionNyquist::ConvertSelection(const Paths& paths) {
    const unsigned frameBytes = FrameBytes();
    // Inclusive range: begin 100 and end 199 give 100 frames.
    const std::uint64_t frames = static_cast<std::uint64_t>(end - begin + 1);
    FilePtr in = OpenFile(sourcePath, "rb");
    FilePtr out = OpenFile(paths.trans, "wb");
    std::uint64_t copied = 0;
    // Every frame must arrive; a short read or a stop from the callback leaves the count below
    // frames. Progress covers 0 to 10 here, so half the frames copied posts 5.
    const bool ok = in && out &&
                    CopyFrames(in.get(), static_cast<std::uint64_t>(begin), out.get(), frames,
                               frameBytes, [&](unsigned char*, unsigned bytes, unsigned unit) {
                                   copied += bytes / unit;
                                   PostProgress(static_cast<int>(copied * 10 / frames));
                                   return m_running.load();
                               }) == static_cast<std::int64_t>(frames);
    // out is closed before ok is tested, so the file is released on every path, and a failed close
    // also fails.
    if (!CloseChecked(out) || !ok)
        return false;
    const int rate = mediaInfo.sampleRate, channels = mediaInfo.channels;
    // Rate and channels stay as they are; only the sample format changes. The float file then
    // takes the name trans, which is the file the glue reads.
    return ConvertRawPcm(paths.trans, rate, channels, kS16, paths.transResample, rate, channels,
                         kFloat, KeepGoing()) &&
           RemoveFile(paths.trans) && MovePath(paths.transResample, paths.trans, false);
}

bool CActionNyquist::RunInterpreter(const std::wstring& libraryFolder, const Paths& paths) {
    // All the glue needs for this run is copied in. outputText is cleared so the error log holds
    // only this run's messages.
    glue.mediaInfo = mediaInfo;
    glue.firstFrame = begin;
    glue.lastFrame = end;
    glue.lowRange = lowHz;
    glue.highRange = highHz;
    glue.inputPath = paths.trans;
    glue.outputPath = paths.nyOut;
    glue.window = window;
    glue.outputText.clear();

    CNyquistBridge& ny = Interpreter();
    // The paths are set on every run, but Init runs only while the shared interpreter is not yet
    // initialised.
    ny.SetLibraryPath(WideToUtf8(libraryFolder));
    ny.SetWorkFolder(WideToUtf8(GetTempDir()));
    if (!ny.IsInitialised() && !ny.Init({"nyquist"}))
        return false;
    glue.Attach(ny);
    const bool evaluated = ny.Evaluate(glue.BuildProgram());
    // Only a one-channel sound is a voice-removal result.
    bool ok =
        evaluated && ny.ResultChannels() == 1 && ny.GetAudio(&CNyquistEffect::PutSamples, &glue);
    // Finish is called first so the glue's files are closed even after a failed evaluation; a
    // failed result write or close also fails the run.
    ok = glue.Finish() && ok;
    glue.WriteErrorLog(paths.errorLog);
    ny.Cleanup();
    // An interpreter that sent no samples never opened nyOut, and Finish does not report that, so
    // the missing file marks the failure.
    return ok && PathExists(paths.nyOut);
}

// head of the source + the result in the document's format + tail of the source.
bool CActionNyquist::SpliceResult(const Paths& paths) {
    const int rate = mediaInfo.sampleRate, channels = mediaInfo.channels;
    // The one-channel float result becomes frames in the document's format with the document's
    // channel count, so it replaces the selection in every channel.
    if (!ConvertRawPcm(paths.nyOut, rate, 1, kFloat, paths.transleNyOut, rate, channels, kS16,
                       KeepGoing()) ||
        !RemoveFile(paths.nyOut) || !MovePath(paths.transleNyOut, paths.nyOut, false))
        return false;
    const unsigned frameBytes = FrameBytes();
    // The result may be longer or shorter than the selection; the output takes whatever length the
    // interpreter produced.
    const std::uint64_t resultFrames = FileSizeOf(paths.nyOut) / frameBytes;
    FilePtr in = OpenFile(sourcePath, "rb");
    FilePtr result = OpenFile(paths.nyOut, "rb");
    FilePtr out = OpenFile(resultPath, "wb");
    std::uint64_t copied = 0;
    const auto keepGoing = KeepGoing();
    // Frames 0 to begin - 1 of the source come first, then every result frame, then the source
    // from end + 1 on. Only the middle copy must match an exact count. Progress covers 80 to 100,
    // and the max with 1 keeps an empty result from dividing by zero.
    const bool ok = in && result && out &&
                    CopyFrames(in.get(), 0, out.get(), static_cast<std::uint64_t>(begin),
                               frameBytes, keepGoing) >= 0 &&
                    CopyFrames(result.get(), 0, out.get(), kAllFrames, frameBytes,
                               [&](unsigned char*, unsigned bytes, unsigned unit) {
                                   copied += bytes / unit;
                                   PostProgress(80 + static_cast<int>(
                                                         copied * 20 /
                                                         std::max<std::uint64_t>(resultFrames, 1)));
                                   return m_running.load();
                               }) == static_cast<std::int64_t>(resultFrames) &&
                    CopyFrames(in.get(), static_cast<std::uint64_t>(end) + 1, out.get(), kAllFrames,
                               frameBytes, keepGoing) >= 0;
    return CloseChecked(out) && ok;
}
