// The edit guard and the installation of the results the engine posts back.
#include "app/main/CMainDlg.h"

#include "app/main/MainNotices.h"
#include "engine/actions/CStateMessage.h"
#include "engine/document/SaturatingCast.h"
#include "foundation/DiskSpace.h"
#include "foundation/ProgramFolders.h"
#include "platform/shell/Shell.h"
#include "view/SCtrlTrack.h"

namespace {
// Factor that turns the test seam's answer in GiB into bytes for FreeBytes.
constexpr double kBytesPerGiB = 1024.0 * 1024.0 * 1024.0;

// The test seam for both free-space queries. It is a function-local static, empty by default, and
// while it is empty both queries ask the real disk.
std::function<double()>& FreeSpaceSeam() {
    static std::function<double()> seam;
    return seam;
}

double FreeSpaceGiB() {
    return FreeSpaceSeam() ? FreeSpaceSeam()() : GetSystemVolumeFreeGiB();
}

// Without the seam, this measures the temp directory's disk. With it, a negative answer stands for
// kFreeBytesUnknown, and any other answer is scaled to bytes and clamped by the saturating cast:
// 1.5 GiB gives 1610612736.
std::uint64_t FreeBytes() {
    if (!FreeSpaceSeam())
        return GetDiskFreeBytes(GetTempDir());
    const double gib = FreeSpaceSeam()();
    return gib < 0 ? kFreeBytesUnknown : SaturatingCast<std::uint64_t>(gib * kBytesPerGiB);
}

void ShowNoSpaceToast() {
    ShowMainToast(TrText(L"Tips"),
                  TrText(L"There is not enough free space on the current disk to continue the "
                         L"operation!"),
                  L"icon_tip");
}
} // namespace

// An empty function puts both real queries back, because the seam then tests false.
void CMainDlg::SetFreeSpaceForTests(std::function<double()> query) {
    FreeSpaceSeam() = std::move(query);
}

// The checks run in this order. Queued history work refuses silently. A paused player is stopped
// first, with its button redrawn, so only a player still playing blocks the edit with a toast. Low
// free space on the system volume refuses last.
bool CMainDlg::CheckBeforeEdit() {
    if (m_history.HasWorkAhead())
        return false;
    if (m_player.HasState(PLAYER_PAUSED)) {
        m_player.Stop();
        UpdatePlayButton(&m_player, m_doc);
    }
    if (m_player.HasState(PLAYER_PLAYING)) {
        ShowStopPlaybackToast();
        return false;
    }
    if (IsFreeSpaceBelow(FreeSpaceGiB(), kMinFreeGiB)) {
        ShowNoSpaceToast();
        return false;
    }
    return true;
}

bool CMainDlg::CheckFreeBytes(std::uint64_t needed) {
    // An unsigned comparison, so a need of 0 always passes. Any shortfall shows the same no-space
    // toast as CheckBeforeEdit.
    if (needed <= FreeBytes())
        return true;
    ShowNoSpaceToast();
    return false;
}

int CMainDlg::TrackWidth() const {
    return m_track ? m_track->GetClientRect().width() : 0;
}

void CMainDlg::RebuildPeaks() {
    if (!m_doc)
        return;
    // Peaks are built for the track's client width, which is 0 when there is no track control.
    m_doc->BuildBlocks(true, float(TrackWidth()));
    // The length is known now: the scroll bar need not wait for the peaks.
    if (m_track)
        m_track->UpdateScrollRange();
}

// For the kinds listed here, lParam hands over a heap record that the unique_ptr deletes when its
// case ends. Any other kind leaves lParam untouched. The time labels are refreshed after every
// kind.
LRESULT CMainDlg::OnTaskResult(int kind, LPARAM lParam) {
    switch (kind) {
    case TASK_RESULT_NOISE_PROFILE: {
        std::unique_ptr<NoiseProfileResult> record(reinterpret_cast<NoiseProfileResult*>(lParam));
        // A null profile record only hides the progress. The earlier profile and m_profileTaken
        // stay as they were.
        if (record) {
            m_noise->settings.CopyFrom(record->settings);
            m_noise->profile = record->profile;
            m_profileTaken = true;
        }
        ShowProgress(0, false);
        break;
    }
    case TASK_RESULT_DECODE: {
        std::unique_ptr<CStateMessage> record(reinterpret_cast<CStateMessage*>(lParam));
        // Progress is hidden and the peaks are rebuilt even when the record is null or the import
        // failed or was cancelled.
        ShowProgress(0, false);
        if (record)
            OnImportResult(*record);
        RebuildPeaks();
        break;
    }
    case TASK_RESULT_ENCODE: {
        std::unique_ptr<CStateMessage> record(reinterpret_cast<CStateMessage*>(lParam));
        ShowProgress(0, false);
        if (record)
            OnExportResult(*record);
        break;
    }
    case TASK_RESULT_EDIT:
    case TASK_RESULT_REDO:
    case TASK_RESULT_UNDO: {
        std::unique_ptr<CStateMessage> record(reinterpret_cast<CStateMessage*>(lParam));
        // InstallEdit takes a null record too. An empty result is reported only for a new edit,
        // never for undo or redo.
        InstallEdit(record.get());
        if (!record && kind == TASK_RESULT_EDIT)
            ReportEmptyEdit();
        // The reset must come after ReportEmptyEdit, which reads m_lastEdit to choose its message.
        if (kind == TASK_RESULT_EDIT)
            m_lastEdit.reset(); // it would keep its source and result files
        break;
    }
    default:
        break; // not ours: the record is left alone
    }
    UpdateTimeLabels(m_doc);
    return 0;
}

void CMainDlg::ReportEmptyEdit() {
    // Stays silent when the edit was cancelled, when there is no last edit, or when a capture did
    // take a profile.
    if (m_editCancelled || !m_lastEdit || (m_lastEditCaptures && m_profileTaken))
        return;
    // A capture gathers nothing from less than one analysis window of noise.
    const auto capture = std::dynamic_pointer_cast<CActionNoiseReduction>(m_lastEdit);
    // The capture's range is inclusive. Begin 0 and end 1023 give 1024 frames, which is too short
    // when WindowSize is 2048.
    if (m_lastEditCaptures && capture &&
        capture->end - capture->begin + 1 < capture->settings.WindowSize()) {
        ShowMainToast(TrText(L"The selection is too short to get a noise profile!"),
                      TrText(L"Select a longer stretch of pure noise and try again."), L"icon_tip");
        return;
    }
    // Every other empty result shows the action's own error text.
    ShowMainToast(TrText(L"Processing failed!"), m_lastEdit->ErrorText(), L"icon_fail");
}

void CMainDlg::OnImportResult(CStateMessage& record) {
    // A cancelled import leaves the current document and player as they were.
    if (record.status == STATE_CANCELLED)
        return;
    if (record.status != STATE_DONE) {
        ShowMainToast(
            TrText(L"Failed to read the file, please contact customer service if you need help"),
            TrText(record.message), L"icon_tip");
        return;
    }
    // Nothing of the earlier file plays on or shows its place in the new one.
    OnStop();
    m_player.SetIdlePosition(0);
    m_history.SetImportedFile(record.mediaInfo);
    m_history.SetCurrentPath(record.doc.File().GetPath());
    if (m_doc)
        m_doc->AssignKeepingOwners(record.doc);
    // The export counter starts again at 1 for the newly imported file.
    m_exportCounter = 1;
    UpdatePlayButton(&m_player, m_doc);
}

void CMainDlg::OnExportResult(const CStateMessage& record) {
    if (record.status != STATE_DONE) {
        // A cancelled export's message is the title itself.
        ShowExportFailed(GetHwnd(),
                         record.status == STATE_CANCELLED ? SStringW() : TrText(record.message));
        return;
    }
    const SMainBox done{TrText(L"Tips"),
                        TrText(L"It has been successfully exported."),
                        L"",
                        L"icon_success",
                        TrText(L"Go to the output folder"),
                        L""};
    // Only the first button, IDOK, opens the output's folder. It is given the output path as well.
    if (ShowMainBox(GetHwnd(), done) == IDOK)
        OpenFolderInFileManager(GetDirectoryPart(record.path), record.path);
}

void CMainDlg::InstallEdit(CStateMessage* record) {
    if (record && m_doc) {
        *m_doc = record->doc;
        m_history.SetCurrentPath(m_doc->File().GetPath());
        // Edits wait for a stop, so the position is idle: one past the end of a
        // shorter file would show and play from nowhere.
        const std::uint64_t frames = m_doc->File().GetFrames();
        // Example: a position of 500000 in a result of 300000 frames moves to 300000.
        if (m_player.GetPosition() > frames)
            m_player.SetIdlePosition(frames);
        UpdatePlayButton(&m_player, m_doc);
    }
    ShowProgress(0, false);
    RebuildPeaks();
}
