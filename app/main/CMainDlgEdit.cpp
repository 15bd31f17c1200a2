// The effect road and the commands of this window that run on it at once:
// cut, trim, fades and silence removal; undo and redo.
#include "app/main/CMainDlg.h"

#include "app/main/MainNotices.h"
#include "engine/actions/CActionCut.h"
#include "engine/actions/CActionCutOut.h"
#include "engine/actions/CActionFading.h"
#include "engine/actions/CActionRemoveMute.h"
#include "engine/actions/CTaskEffect.h"
#include "foundation/ProgramFolders.h"
#include "view/SCtrlTrack.h"

namespace {
std::shared_ptr<IAction> MakeFade(bool fadeIn) {
    auto fade = std::make_shared<CActionFading>();
    fade->fadeIn = fadeIn;
    return fade;
}
} // namespace

std::pair<std::uint64_t, std::uint64_t> CMainDlg::ActionRange() {
    auto [s, e] = OrderSelection();
    // Select all and a drag past the right edge end one past the last frame;
    // an empty selection there stays, so a paste or an insert appends.
    const std::uint64_t frames = m_doc->File().GetFrames();
    if (s < e && s < frames && e >= frames)
        e = frames - 1;
    return {s, e};
}

void CMainDlg::RunEffect(std::shared_ptr<IAction> action, bool runNow, bool capture) {
    const auto [s, e] = ActionRange();
    action->before = *m_doc;
    action->begin = std::int64_t(s);
    action->end = std::int64_t(e);
    action->sourcePath = m_doc->File().GetPath();
    if (!capture)
        action->resultPath = GetTempDir() + NewTempName() + L".pcm";
    action->window = GetHwnd();
    m_lastEdit = action;
    m_editCancelled = false;
    m_lastEditCaptures = capture;
    m_profileTaken = false;
    // The redo steps go when the edit's result is pushed: one that fails or is
    // cancelled leaves them to redo.
    auto job =
        std::make_shared<CTaskEffect>(GetHwnd(), TrackWidth(), std::move(action), &m_history);
    m_history.SubmitTask(runNow, std::move(job));
    SetProgressTip(TrText(L"Being processed..."));
    ShowProgress(0, true);
}

bool CMainDlg::HasDocument() const {
    return m_doc && !m_doc->File().GetPath().empty();
}

bool CMainDlg::CheckSelection() {
    if (m_doc && m_doc->GetSelStart() != m_doc->GetSelEnd())
        return true;
    ShowMainToast(TrText(L"Please select a part of audio!"),
                  TrText(L"Tip: Ctrl + A can select all audio"), L"icon_tip");
    return false;
}

bool CMainDlg::CanEditSelection() {
    return HasDocument() && CheckBeforeEdit() && CheckSelection();
}

void CMainDlg::OnCut() {
    if (!CanEditSelection())
        return;
    auto cut = std::make_shared<CActionCut>();
    cut->clipPath = m_copyPath;
    RunEffect(std::move(cut), true);
}

void CMainDlg::OnCutOut() {
    if (CanEditSelection())
        RunEffect(std::make_shared<CActionCutOut>(), true);
}

void CMainDlg::OnFadeIn() {
    if (CanEditSelection())
        RunEffect(MakeFade(true), true);
}

void CMainDlg::OnFadeOut() {
    if (CanEditSelection())
        RunEffect(MakeFade(false), true);
}

void CMainDlg::OnRemoveSilence() {
    if (CanEditSelection())
        RunEffect(std::make_shared<CActionRemoveMute>(), true);
}

void CMainDlg::OnUndo() {
    if (!CheckBeforeEdit())
        return;
    m_history.Undo();
    RebuildPeaks();
}

void CMainDlg::OnRedo() {
    if (!CheckBeforeEdit())
        return;
    m_history.Redo();
    RebuildPeaks();
}
