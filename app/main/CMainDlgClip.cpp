// The copied clip (copy and paste) and clearing the audio.
#include "app/main/CMainDlg.h"

#include "app/main/MainNotices.h"
#include "engine/actions/CActionPaste.h"
#include "engine/actions/CStateMessage.h"
#include "engine/actions/CopyBuffer.h"
#include "engine/effects/NoiseReductionSettings.h"
#include "foundation/ProgramFolders.h"

namespace {
// Frees the record of a result nobody will install.
void DisposeTaskResult(int kind, LPARAM record) {
    switch (kind) {
    case TASK_RESULT_NOISE_PROFILE:
        delete reinterpret_cast<NoiseProfileResult*>(record);
        break;
    case TASK_RESULT_EDIT:
    case TASK_RESULT_DECODE:
    case TASK_RESULT_ENCODE:
    case TASK_RESULT_REDO:
    case TASK_RESULT_UNDO:
        // The last holder of a document's files: they go with it, once its
        // peak job has stopped.
        delete reinterpret_cast<CStateMessage*>(record);
        break;
    default:
        break; // not ours: the record is left alone
    }
}
} // namespace

void CMainDlg::OnCopy() {
    if (!CanEditSelection())
        return;
    const auto [s, e] = ActionRange();
    const ClipFormat format{m_doc->File().GetRate(), m_doc->File().GetChannels()};
    // A clip that cannot be written whole is not written at all, and an earlier
    // one stays: a paste never meets half a clip.
    if (!SaveClip(m_history.GetCurrentPath(), s, e, format, m_copyPath))
        ShowMainToast(TrText(L"Copy failed!"),
                      TrText(L"The selected audio could not be saved for pasting."), L"icon_fail");
}

bool CMainDlg::CheckClip() {
    if (HasClip(m_copyPath))
        return true;
    ShowMainToast(TrText(L"There are currently no copied audio clips"), L"", L"icon_tip");
    return false;
}

void CMainDlg::OnPaste() {
    if (!HasDocument() || !CheckClip() || !CheckBeforeEdit())
        return;
    auto paste = std::make_shared<CActionPaste>();
    paste->clipPath = m_copyPath;
    RunEffect(std::move(paste), true);
}

void CMainDlg::OnPasteUnderCover() {
    // Paste checks for a clip before it waits for the job, so it can say why
    // even now; with a clip the key is dropped, as every other key is.
    if (HasDocument())
        CheckClip();
}

void CMainDlg::OnClear() {
    if (m_history.GetCurrentPath().empty())
        return;
    if (m_player.HasState(PLAYER_PAUSED))
        OnStop();
    if (!AskMainQuestion(GetHwnd(), L"Do you want to clear the audio currently being edited?"))
        return;
    // No job may write into the emptied temp folder or install its result
    // afterwards: stop them all and drop what they have posted so far.
    m_history.StopAll(true);
    if (PostMessage(GetHwnd(), UM_CLEAR_FENCE, 0, 0))
        ++m_pendingClears;
    // The start page has no play controls to stop a running player with.
    OnStop();
    if (m_doc)
        m_doc->File().StartExtract(L""); // stops the peak job, builds none
    m_exportCounter = 1;
    m_player.SetIdlePosition(0);
    m_lastEdit.reset();
    m_history.Clear();
    if (m_doc)
        m_doc->OpenPcm(L"", 0, 0);
    // The stopped jobs' records are dropped here, and with them the files and
    // peak builds they hold; then nothing writes into the temp folder, and the
    // rest of it goes too: the copied clip, the effects' files and logs.
    PumpMessages(GetHwnd());
    RemoveClip(m_copyPath); // as long as the audio may be: freed off this thread
    DeleteFolderFiles(GetTempDir());
    ShowProgress(0, false);
    UpdateTimeLabels(m_doc);
    UpdatePlayButton(&m_player, m_doc);
}

bool CMainDlg::DropStaleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == UM_CLEAR_FENCE) {
        --m_pendingClears;
        return true;
    }
    if (m_pendingClears == 0 || (msg != UM_PROGRESS && msg != UM_TASK_RESULT))
        return false;
    if (msg == UM_TASK_RESULT)
        DisposeTaskResult(int(wParam), lParam);
    return true;
}
