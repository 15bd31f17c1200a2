#include "app/main/CMainDlg.h"

#include "app/SDlgProgress.h"
#include "app/main/CCoverKeyFilter.h"
#include "app/main/MainNotices.h"
#include "engine/EngineMessages.h"
#include "foundation/ProgramFolders.h"
#include "kit/SApplication.h"
#include "kit/program/CDlgStack.h"
#include "view/CTrackNotifier.h"
#include "view/SCtrlTrack.h"

#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {
// A normal close ends the program with success.
constexpr int kExitClosed = 0;
// What a job that does not stop is given when the window closes.
constexpr std::chrono::milliseconds kJobGrace{5000};

struct SShutdown {
    std::chrono::milliseconds grace = kJobGrace;
    std::function<void(int)> endProcess;
};

SShutdown& Shutdown() {
    static SShutdown shutdown;
    return shutdown;
}

// Ends the process without joining the worker that is still blocked.
void EndProcess(int code) {
    if (Shutdown().endProcess) {
        Shutdown().endProcess(code);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

using ClickHandler = void (*)(CMainDlg&, const SStringW& name);
} // namespace

CMainDlg::CMainDlg() = default;

CMainDlg::~CMainDlg() {
    DestroyWindow();
}

bool CMainDlg::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog();
        break;
    case WM_CLOSE:
        OnClose();
        result = 0;
        return true;
    case WM_SIZE:
        OnSize(wParam);
        break;
    default:
        break;
    }
    if (SViewMain::ProcessWindowMessage(msg, wParam, lParam, result))
        return true;
    if (DropStaleMessage(msg, wParam, lParam))
        return true;
    switch (msg) {
    case UM_TRACK_NOTIFY:
        OnTrackNotify(wParam, lParam);
        return true;
    case UM_PROGRESS:
        ShowProgress(int(lParam), true);
        result = 0;
        return true;
    case UM_TASK_RESULT:
        result = OnTaskResult(int(wParam), lParam);
        return true;
    case UM_PLAY_POSITION:
        OnPlayPosition();
        return true;
    case UM_RAISE_MAIN:
        CDlgStack::Instance()->BringToFront(GetHwnd());
        return true;
    default:
        return false;
    }
}

bool CMainDlg::OnFireEvent(EventArgs& evt) {
    static const std::map<SStringW, ClickHandler> clicks = {
        {L"btn_close", [](CMainDlg& d, const SStringW&) { d.OnClose(); }},
        {L"btn_min",
         [](CMainDlg& d, const SStringW&) { d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE); }},
        {L"btn_max",
         [](CMainDlg& d, const SStringW&) { d.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE); }},
        {L"btn_restore",
         [](CMainDlg& d, const SStringW&) { d.SendMessage(WM_SYSCOMMAND, SC_RESTORE); }},
        {L"btn_track_big", [](CMainDlg& d, const SStringW&) { d.Zoom(1); }},
        {L"btn_track_small", [](CMainDlg& d, const SStringW&) { d.Zoom(-1); }},
        {L"btn_init",
         [](CMainDlg& d, const SStringW&) {
             if (d.CheckBeforeEdit())
                 d.m_history.Reset();
         }},
        {L"btn_undo", [](CMainDlg& d, const SStringW&) { d.OnUndo(); }},
        {L"btn_redo", [](CMainDlg& d, const SStringW&) { d.OnRedo(); }},
        {L"btn_cut", [](CMainDlg& d, const SStringW&) { d.OnCut(); }},
        {L"btn_play", [](CMainDlg& d, const SStringW&) { d.OnPlay(); }},
        {L"btn_stop", [](CMainDlg& d, const SStringW&) { d.OnStop(); }},
        {L"btn_save", [](CMainDlg& d, const SStringW&) { d.OnExport(); }},
        {L"btn_addFile", [](CMainDlg& d, const SStringW&) { d.OnOpenFile(); }},
        {L"btn_addFile1", [](CMainDlg& d, const SStringW&) { d.OnOpenFile(); }},
        {L"all_select", [](CMainDlg& d, const SStringW&) { d.OnSelectAll(); }},
        {L"all_select2", [](CMainDlg& d, const SStringW&) { d.OnSelectAll(); }},
        {L"FastForward", [](CMainDlg& d, const SStringW&) { d.OnSkip(true); }},
        {L"Rewind", [](CMainDlg& d, const SStringW&) { d.OnSkip(false); }},
        {L"btn_start_time_up", [](CMainDlg& d, const SStringW& n) { d.OnSelectionTimeSpin(n); }},
        {L"btn_start_time_down", [](CMainDlg& d, const SStringW& n) { d.OnSelectionTimeSpin(n); }},
        {L"btn_end_time_up", [](CMainDlg& d, const SStringW& n) { d.OnSelectionTimeSpin(n); }},
        {L"btn_end_time_down", [](CMainDlg& d, const SStringW& n) { d.OnSelectionTimeSpin(n); }},
        // The commands with an option dialog.
        {L"btn_insert_audio", [](CMainDlg& d, const SStringW&) { d.OnInsertAudio(); }},
        {L"btn_mix", [](CMainDlg& d, const SStringW&) { d.OnMix(); }},
        {L"btn_changesound", [](CMainDlg& d, const SStringW&) { d.OnChangeVolume(); }},
        {L"btn_changespeed", [](CMainDlg& d, const SStringW&) { d.OnChangeSpeed(); }},
        {L"btn_changetempo", [](CMainDlg& d, const SStringW&) { d.OnChangeTempo(); }},
        {L"btn_changepitch", [](CMainDlg& d, const SStringW&) { d.OnChangePitch(); }},
        {L"btn_nyquist", [](CMainDlg& d, const SStringW&) { d.OnVoiceRemoval(); }},
        {L"btn_noise", [](CMainDlg& d, const SStringW&) { d.OnNoiseReduction(); }},
        // The clip, trim, fade, silence and clear commands.
        {L"btn_copy", [](CMainDlg& d, const SStringW&) { d.OnCopy(); }},
        {L"btn_paste", [](CMainDlg& d, const SStringW&) { d.OnPaste(); }},
        {L"btn_cutout", [](CMainDlg& d, const SStringW&) { d.OnCutOut(); }},
        {L"btn_fadein", [](CMainDlg& d, const SStringW&) { d.OnFadeIn(); }},
        {L"btn_fadeout", [](CMainDlg& d, const SStringW&) { d.OnFadeOut(); }},
        {L"btn_truncsilent", [](CMainDlg& d, const SStringW&) { d.OnRemoveSilence(); }},
        {L"btn_clear", [](CMainDlg& d, const SStringW&) { d.OnClear(); }},
    };
    if (evt.id == EVT_CMD) {
        auto it = clicks.find(evt.nameFrom);
        if (it != clicks.end()) {
            TakeEndedJobsResults();
            it->second(*this, evt.nameFrom);
            return true;
        }
    } else if (evt.id == EVT_RE_NOTIFY && evt.nameFrom.rfind(L"edit_time_selet_", 0) == 0) {
        OnSelectionTimeEdited(static_cast<EventRENotify&>(evt));
        return true;
    } else if (evt.id == EVT_SLIDER_POS && evt.nameFrom == L"play_slider") {
        OnSliderPos(static_cast<EventSliderPos&>(evt).nPos);
        return true;
    }
    return SViewMain::OnFireEvent(evt);
}

void CMainDlg::TakeEndedJobsResults() {
    // A job posts its result and then ends: with no work ahead, every result
    // is already queued, and a click or key that came in between acts on it.
    if (!m_history.HasWorkAhead())
        PumpMessages(GetHwnd());
}

void CMainDlg::OnInitDialog() {
    InitControls();
    m_player.SetWindow(GetHwnd());
    if (m_progress)
        m_progress->SetCancelCallback([this] { OnProgressCancel(); });
    // Drops reach the window through the kit's dispatcher, which needs no
    // registration of the window itself: only these targets take files.
    m_dropTarget = std::make_unique<CDropTarget>(this);
    const int dropArea = SApplication::Instance()->NamedIds().NameToId(L"imgcanvas_target1");
    RegisterDropTargetTree(*this, FindChildByID(dropArea), m_dropTarget.get());
    // While the progress cover is up it takes the clicks, and this the keys;
    // the paste key still says when nothing was copied.
    CCoverKeyFilter::Answers answers;
    if (SWindow* paste = FindChildByName(L"btn_paste"); paste && !paste->GetAccel().empty())
        answers[paste->GetAccel()] = [this] { OnPasteUnderCover(); };
    m_keyFilter =
        std::make_unique<CCoverKeyFilter>([this] { return InputHeld(); }, std::move(answers));
    if (QWidget* widget = Widget())
        widget->installEventFilter(m_keyFilter.get());
    if (m_track)
        m_doc = &m_track->GetDoc();
    m_copyPath = GetTempDir() + L"copy.pcm";
    m_exportCounter = 1;
    UpdatePlayButton(&m_player, m_doc);
    UpdateTimeLabels(m_doc);
    m_initialised = 1;
}

void CMainDlg::OnSize(WPARAM kind) {
    if (m_initialised != 1)
        return;
    SWindow* max = FindChildByName(L"btn_max");
    SWindow* restore = FindChildByName(L"btn_restore");
    if (!max || !restore)
        return;
    if (kind == SIZE_MAXIMIZED || kind == SIZE_RESTORED) {
        restore->SetVisible(kind == SIZE_MAXIMIZED);
        max->SetVisible(kind == SIZE_RESTORED);
    }
}

void CMainDlg::OnClose() {
    if (IsDocumentShown() &&
        !AskMainQuestion(GetHwnd(), L"An audio is being edited, do you want to close it?"))
        return;
    if (m_player.HasState(PLAYER_PLAYING)) {
        m_player.Pause();
        m_player.Stop();
    }
    // The window goes at once; waiting for a job to stop happens behind it.
    ShowWindow(false);
    if (m_progress)
        m_progress->ShowWindow(false);
    // A job blocked in a system call (a hung network mount) would keep the
    // process alive after its window is gone: it gets a bounded time.
    const bool jobsEnded = m_history.StopAllWithin(Shutdown().grace);
    // A job still running may still write there; the next start sweeps it.
    if (jobsEnded)
        DeleteFolderFiles(GetTempDir());
    DestroyWindow();
    if (!jobsEnded)
        EndProcess(kExitClosed);
    else if (SApplication* app = SApplication::Instance())
        app->Quit(kExitClosed);
}

void CMainDlg::SetShutdownForTests(std::chrono::milliseconds grace,
                                   std::function<void(int)> endProcess) {
    Shutdown() = {endProcess ? grace : kJobGrace, std::move(endProcess)};
}

void CMainDlg::OnProgressCancel() {
    m_editCancelled = true;
    m_history.StopAll(false);
}

void CMainDlg::OnTrackNotify(WPARAM code, LPARAM control) {
    if (control == 0 || !IsWindow(GetHwnd()))
        return;
    if (code != 0) {
        UpdateTimeLabels(m_doc);
        return;
    }
    if (m_track && control == reinterpret_cast<LPARAM>(m_track))
        m_track->SSendMessage(UM_TRACK_NOTIFY, 0, 0);
}

bool CMainDlg::InputHeld() const {
    // The cover stays up until the result it waits for is handled, even with
    // the pool idle; a queued job is busy before its cover is up. A worker
    // that is only ending after its result was handled holds nothing: the
    // window already shows the result, and a busy machine may take its time.
    return IsCovered() || m_history.HasWorkAhead();
}

bool CMainDlg::IsDocumentShown() const {
    return m_tab && m_tab->GetCurSel() == 1;
}
