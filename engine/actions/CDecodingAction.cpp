/*
 * Decodes a second file for an edit. The codec writes raw 16-bit PCM into a temp file and reports
 * progress back through this object. When the decoded rate or channels differ from the document's,
 * the file is converted into a second temp file that then replaces it. Cancel stops both the edit
 * and the codec.
 */
#include "engine/actions/CDecodingAction.h"

#include "engine/actions/ActionFile.h"
#include "engine/codec/ConvertRawPcm.h"
#include "foundation/FileOperations.h"

namespace {
constexpr int kSigned16 = 1; // FFmpeg's AV_SAMPLE_FMT_S16
}

int CDecodingAction::Cancel() {
    CEditAction::Cancel();
    m_codec.Stop();
    return 0;
}

bool CDecodingAction::OnDecodeProgress(const SStringW&, uint64_t done, uint64_t total) {
    // Decoding fills 0..50 % of the bar: half decoded gives 25. An unknown total of 0 posts
    // nothing.
    if (IsWindow(window) && total > 0)
        PostProgress(static_cast<int>(static_cast<float>(done) / static_cast<float>(total) * 50));
    // Always continues; a cancel reaches the codec through Stop instead.
    return true;
}

bool CDecodingAction::DecodeToDocumentFormat(const std::wstring& file, const std::wstring& target) {
    // The handler is cleared right after, so the codec holds no pointer to this action past the
    // call.
    m_codec.SetProgressHandler(this);
    const CMediaInfo info = m_codec.DecodeToRawPcm(file, target, true);
    m_codec.SetProgressHandler(nullptr);
    bool ok = info.decoded && m_running.load();
    if (!info.decoded)
        m_errorText = L"The audio file cannot be decoded.";
    if (ok && (info.sampleRate != Rate() || info.channels != Channels())) {
        const std::wstring converted = TempPath(L"insert1");
        // Asked once a chunk, so a cancel stops a long conversion at once.
        ok = ConvertRawPcm(target, info.sampleRate, info.channels, kSigned16, converted, Rate(),
                           Channels(), kSigned16, KeepGoing());
        // A cancel is not reported as a conversion failure.
        if (!ok && m_running.load())
            m_errorText = L"The audio file cannot be converted to the format of the current audio.";
        // The unconverted target is removed before the converted file takes its name.
        ok = ok && m_running.load() && RemoveFile(target) && MovePath(converted, target, false);
        // Removes the converted file when the move did not happen.
        RemoveFile(converted);
    }
    if (!ok)
        RemoveFile(target);
    return ok;
}
