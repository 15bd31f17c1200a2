/*
 * Inserts a chosen file. It is decoded into a temp file in the document's format and spliced in
 * before the selection start. The temp file is removed whatever the outcome, and the inserted
 * frames become the selection.
 */
#include "engine/actions/CActionInserFile.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/SelectionSplice.h"

int CActionInserFile::Do() {
    if (!PathExists(insertPath))
        return Fail(L"The file to insert no longer exists.");
    if (!CanInsert())
        return Fail();
    const std::wstring insert = TempPath(L"insert");
    if (!DecodeToDocumentFormat(insertPath, insert))
        return Fail(); // undecodable or cancelled: no result, no undo step
    // A trailing partial frame in the decoded file is not counted.
    const std::uint64_t frames = FileSizeOf(insert) / FrameBytes();
    const CopyProgress progress = [&](std::uint64_t copied) {
        // Maps splice progress onto 49..99, after decoding's 0..50: half the frames copied gives
        // 74. Returning false stops the splice once the edit is cancelled.
        PostProgress(static_cast<int>(static_cast<double>(copied) / frames * 50 + 49));
        return m_running.load();
    };
    // The reason is set here because the splice is skipped and Finish then fails.
    if (frames == 0)
        m_errorText = L"The file to insert holds no audio.";
    const bool ok = frames > 0 && SpliceInsert(sourcePath, insert, resultPath, begin, FrameBytes(),
                                               progress, KeepGoing());
    RemoveFile(insert);
    return Finish(ok, static_cast<std::int64_t>(frames));
}
