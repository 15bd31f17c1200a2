// Playback, selection, time fields and zoom of the main window.
#include "app/main/CMainDlg.h"

#include "app/main/MainNotices.h"
#include "app/main/MainTime.h"
#include "view/CSliderBarEx.h"
#include "view/SCtrlTrack.h"

#include <algorithm>
#include <cwchar>

namespace {
void ShowCannotPlay(const SStringW& why) {
    ShowMainToast(TrText(L"The audio cannot be played."), why, L"icon_fail");
}
} // namespace

// Three cases. When not playing, it plays the ordered selection. When playing and paused, it
// resumes. When playing, it pauses.
void CMainDlg::OnPlay() {
    if (!IsDocumentShown())
        return;
    if (!m_player.HasState(PLAYER_PLAYING)) {
        const auto [s, e] = OrderSelection();
        if (!m_player.Play(s, e, m_history.GetCurrentPath(), m_history.GetImportedFile()))
            ShowCannotPlay(m_player.LastError());
    } else if (m_player.HasState(PLAYER_PAUSED)) {
        m_player.Resume();
    } else {
        m_player.Pause();
    }
    UpdatePlayButton(&m_player, m_doc);
}

void CMainDlg::OnStop() {
    // One that ended by itself is stopped too: it still holds its file and stream.
    if (!m_player.HasState(PLAYER_PLAYING) && !m_player.HasEnded())
        return;
    m_player.Pause();
    m_player.Stop();
    UpdatePlayButton(&m_player, m_doc);
}

void CMainDlg::OnPlayPosition() {
    if (m_player.HasEnded())
        OnStop();
    else
        UpdatePlayButton(&m_player, m_doc);
}

void CMainDlg::OnSkip(bool forward) {
    if (!m_player.HasState(PLAYER_PLAYING))
        return;
    if (forward)
        m_player.SkipForward();
    else
        m_player.SkipBack();
}

// The slider value is a percent of the frames: 25 over 1,000,000 frames gives 250,000. While
// playing, it restarts from there to the end, except during a thumb drag. When idle, it only moves
// the idle position and repaints the track.
void CMainDlg::OnSliderPos(int value) {
    if (!m_doc)
        return;
    const std::uint64_t frames = m_doc->File().GetFrames();
    const auto target = std::uint64_t(value / 100.0 * double(frames));
    if (m_player.HasState(PLAYER_PLAYING)) {
        if (m_slider && m_slider->IsThumbDragging())
            return;
        if (!m_player.Play(target, frames, m_history.GetCurrentPath(), m_history.GetImportedFile()))
            ShowCannotPlay(m_player.LastError());
        UpdatePlayButton(&m_player, m_doc);
        return;
    }
    m_player.SetIdlePosition(target);
    UpdatePlayButton(&m_player, m_doc);
    if (m_track)
        m_track->Invalidate();
}

void CMainDlg::OnSelectAll() {
    if (!HasDocument())
        return;
    // The end is the frame count, one past the last frame; ActionRange holds it at the last frame
    // for commands.
    m_doc->SetSelection(0, std::int64_t(m_doc->File().GetFrames()));
    RefreshSelection();
}

// The sorted selection is written back so that the document and the returned pair agree.
std::pair<std::uint64_t, std::uint64_t> CMainDlg::OrderSelection() {
    const auto [s, e] = SortedSelection(*m_doc);
    m_doc->SetSelection(std::int64_t(s), std::int64_t(e));
    return {s, e};
}

void CMainDlg::RefreshSelection() {
    UpdateTimeLabels(m_doc);
    if (m_track)
        m_track->Invalidate();
}

void CMainDlg::OnSelectionTimeSpin(const SStringW& name) {
    if (!m_doc)
        return;
    const CWaveFile& file = m_doc->File();
    const int rate = file.GetRate();
    auto [s, e] = OrderSelection();
    // Each step is 0.01 s. The start stays between 0 and the end, and the end between the start
    // and the file's length. With a start of 1.00 s and an end of 1.005 s, start up gives
    // min(1.01, 1.005) = 1.005.
    const double a = FramesToClockSeconds(s, rate), b = FramesToClockSeconds(e, rate);
    constexpr double kStep = 0.01;
    if (name == L"btn_start_time_up")
        s = file.SecondsToFrames(std::min(a + kStep, b));
    else if (name == L"btn_start_time_down")
        s = file.SecondsToFrames(std::max(a - kStep, 0.0));
    else if (name == L"btn_end_time_up")
        e = file.SecondsToFrames(std::min(b + kStep, FramesToClockSeconds(file.GetFrames(), rate)));
    else if (name == L"btn_end_time_down")
        e = file.SecondsToFrames(std::max(b - kStep, a));
    m_doc->SetSelection(std::int64_t(s), std::int64_t(e));
    RefreshSelection();
}

void CMainDlg::OnSelectionTimeEdited(EventRENotify& evt) {
    // Changes are ignored until initialisation has set m_initialised to 1, and when there is no
    // document.
    if (m_initialised != 1 || evt.iNotify != EN_CHANGE || !m_doc)
        return;
    int field = 0;
    // The sender is matched against the time fields; one that is not among them is ignored.
    while (field < kTimeFields && m_timeEdit[field] != evt.sender)
        ++field;
    if (field == kTimeFields)
        return;
    auto [s, e] = OrderSelection();
    // The fields come in groups of three, start first and then end: field 4 gives 4 / 3 * 3 = 3,
    // the end group.
    const int group = field / 3 * 3; // first field of the start or end group
    int values[3];
    for (int i = 0; i < 3; ++i) {
        SEdit* edit = m_timeEdit[group + i];
        // A missing edit counts as 0, and so does text that wcstol cannot read.
        values[i] = edit ? int(std::wcstol(edit->GetWindowText().c_str(), nullptr, 10)) : 0;
    }
    // Only the edited field's value goes through ComposeTypedField, together with m_timeShown for
    // that field.
    values[field - group] = ComposeTypedField(m_timeShown[field], values[field - group]);
    const std::uint64_t frames =
        ClockToFrames(values[0], values[1], values[2], m_doc->File().GetRate());
    // A typed start is held at most at the end, so the selection never turns around.
    if (group == 0)
        s = std::min(e, frames);
    else // never past the end of the file, as select all and the spin buttons
        e = std::max(s, std::min(frames, m_doc->File().GetFrames()));
    m_doc->SetSelection(std::int64_t(s), std::int64_t(e));
    RefreshSelection();
}

// Without a track control, the zoom is dropped.
void CMainDlg::Zoom(int notches) {
    if (m_track)
        m_track->Zoom(notches);
}
