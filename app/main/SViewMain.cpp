/*
 * Hosts the main window's layout and the display code shared by the window's handlers.
 * InitControls looks up the named controls, attaches the caption and bottom-bar handlers to their
 * parts, and creates the progress dialog hidden. The other methods read a document and player and
 * write the time fields, labels, slider, play button and progress cover. Every control may be
 * missing from the layout and is then skipped.
 */
#include "app/main/SViewMain.h"

#include "app/SDlgProgress.h"
#include "app/main/MainTime.h"
#include "app/main/SPartBottom.h"
#include "app/main/SPartCaption.h"
#include "engine/document/CWaveDoc.h"
#include "engine/player/CMgrPlayer.h"
#include "foundation/TextFormat.h"
#include "kit/program/ResourceNames.h"
#include "view/CSliderBarEx.h"
#include "view/SCtrlPart.h"
#include "view/SCtrlTrack.h"

#include <algorithm>
#include <cmath>

namespace {
// Indexes 0 to 2 are the start's minute, second and hundredth, and 3 to 5 the end's.
// WriteTimeFields relies on this order, writing from 0 for the start and from 3 for the end.
constexpr const wchar_t* kTimeFieldNames[] = {
    L"edit_time_selet_start_minute", L"edit_time_selet_start_sencond", L"edit_time_selet_start_ms",
    L"edit_time_selet_end_minute",   L"edit_time_selet_end_sencond",   L"edit_time_selet_end_ms"};
} // namespace

SViewMain::SViewMain() : SDlgBaseWnd(R::LAYOUT::XML_MAINWND) {}

SViewMain::~SViewMain() {
    // The parts keep pointers to their handlers until the window goes.
    DestroyWindow();
}

void SViewMain::InitControls() {
    m_partCaption = FindChildByName2<SCtrlPart>(L"part_caption");
    m_partBottom = FindChildByName2<SCtrlPart>(L"part_bottom");
    m_btnSave = FindChildByName2<SButton>(L"btn_save");
    m_btnClear = FindChildByName2<SButton>(L"btn_clear");
    m_fileName = FindChildByName(L"file_name");
    m_track = FindChildByName2<SCtrlTrack>(L"audiotrack");
    m_slider = FindChildByName2<CSliderBarEx>(L"play_slider");
    m_playTime = FindChildByName(L"play_time");
    m_playEndTime = FindChildByName(L"play_endtime");
    m_btnPlay = FindChildByName2<SButton>(L"btn_play");
    m_btnStop = FindChildByName2<SButton>(L"btn_stop");
    m_tab = FindChildByName2<STabCtrl>(L"tab_main");
    m_allTime = FindChildByName(L"all_time");
    m_seleTime = FindChildByName(L"sele_time");
    for (int i = 0; i < kTimeFields; ++i)
        m_timeEdit[i] = FindChildByName2<SEdit>(kTimeFieldNames[i]);
    m_position = FindChildByName(L"position");
    m_cover = FindChildByName(L"bkgnd_hm");

    // Both parts are made receivers before their handlers are attached. The handlers are owned
    // here and must outlive the parts, which the destructor ensures.
    if (m_partCaption)
        AddReceiver(m_partCaption);
    if (m_partBottom)
        AddReceiver(m_partBottom);
    if (m_partCaption) {
        m_captionHandler = std::make_unique<SPartCaptionOvs>(this, m_partCaption);
        m_partCaption->SetPartHandler(m_captionHandler.get());
    }
    if (m_partBottom) {
        m_bottomHandler = std::make_unique<SPartBottomOvs>(this, m_partBottom);
        m_partBottom->SetPartHandler(m_bottomHandler.get());
    }
    m_progress = std::make_unique<SDlgProgress>();
    // The progress dialog is created at once and kept hidden until ShowProgress asks for it.
    if (m_progress->Create(GetHwnd()))
        m_progress->ShowWindow(false);
}

CBLLAdvertiseMgrLoader::ELoad SViewMain::AdvertiseLoadResult() const {
    return m_bottomHandler ? m_bottomHandler->AdvertiseLoadResult()
                           : CBLLAdvertiseMgrLoader::ELoad::kLoaded;
}

void SViewMain::SetProgressTip(const SStringW& tip) {
    if (m_progress)
        m_progress->SetTipText(tip);
}

void SViewMain::ShowProgress(int percent, bool show) {
    if (m_progress) {
        // The dialog is shown and centred only when it changes from hidden to shown, but the
        // percent is set on every call.
        const bool shown = m_progress->IsWindowVisible();
        if (show && !shown) {
            m_progress->ShowWindow(true);
            m_progress->CenterWindow(GetHwnd());
        } else if (!show && shown) {
            m_progress->ShowWindow(false);
        }
        m_progress->SetPercent(percent);
    }
    m_covered = show;
    // Relaid out only when it changes: progress comes a hundred times a job.
    const wchar_t* cover = show ? L"-2,-2" : L"0,0";
    if (m_cover && m_cover->GetAttribute(L"size") != cover)
        m_cover->SetAttribute(L"size", cover);
}

std::pair<std::uint64_t, std::uint64_t> SViewMain::SortedSelection(const CWaveDoc& doc) {
    // Negative ends are read as 0 and the pair is ordered: a selection from 500 to 100 gives (100,
    // 500).
    const auto a = std::uint64_t(std::max<std::int64_t>(0, doc.GetSelStart()));
    const auto b = std::uint64_t(std::max<std::int64_t>(0, doc.GetSelEnd()));
    return {std::min(a, b), std::max(a, b)};
}

void SViewMain::WriteTimeFields(int first, std::uint64_t frames, int rate) {
    const SClockParts t = SplitFrames(frames, rate);
    const int values[3] = {t.minutes, t.seconds, t.hundredths};
    for (int i = 0; i < 3; ++i) {
        SEdit* edit = m_timeEdit[first + i];
        // The shown value is recorded even when its edit control is missing.
        m_timeShown[first + i] = values[i];
        if (!edit)
            continue;
        const SStringW text = FormatWString(L"%02d", values[i]);
        edit->SetWindowText(text);
        // All of it, so a digit typed replaces a minute of three digits too.
        if (edit->IsFocused())
            edit->SetSel(0, int(text.size()));
    }
}

void SViewMain::UpdateTimeLabels(const CWaveDoc* doc) {
    if (!doc)
        return;
    const auto [s, e] = SortedSelection(*doc);
    // A non-empty file path counts as loaded. It selects tab 1 and enables the save and clear
    // buttons, while an empty path selects tab 0 and disables them.
    const bool loaded = !doc->File().GetPath().empty();
    if (m_tab)
        m_tab->SetCurSel(loaded ? 1 : 0);
    EnableFileButtons(loaded);
    // Fields written by code fire no change event, so no edit handler runs here.
    const int rate = doc->File().GetRate();
    WriteTimeFields(0, s, rate);
    WriteTimeFields(3, e, rate);
    if (m_seleTime)
        m_seleTime->SetWindowText(FormatTime(FramesToClockSeconds(e - s + 1, rate)));
    const SStringW length = FormatTime(FramesToClockSeconds(doc->File().GetFrames(), rate));
    if (m_allTime)
        m_allTime->SetWindowText(length);
    if (m_playEndTime)
        m_playEndTime->SetWindowText(L"/" + length);
}

void SViewMain::UpdatePlayButton(const CMgrPlayer* player, const CWaveDoc* doc) {
    if (!player || !doc)
        return;
    // Only the position's low 32 bits are used, matching the track's 32-bit play position.
    const std::uint64_t p = player->GetPosition() & 0xFFFFFFFFu;
    const std::uint64_t frames = doc->File().GetFrames();
    if (m_slider && !m_slider->IsThumbDragging())
        m_slider->SetValue(frames ? int(std::ceil(double(p) / double(frames) * 100.0)) : 0);
    if (m_track)
        m_track->SetPlayPos(std::uint32_t(p));
    const int rate = doc->File().GetRate();
    const SStringW at = FormatTime(FramesToClockSeconds(p, rate));
    if (m_playTime)
        m_playTime->SetWindowText(at);
    if (m_position)
        m_position->SetWindowText(at);
    const bool playing = player->HasState(PLAYER_PLAYING);
    const bool paused = player->HasState(PLAYER_PAUSED);
    if (m_btnPlay) {
        // The stop skin shows only while the player is playing and not paused. The tooltip offers
        // Continue when paused, Pause while playing, and Play otherwise.
        m_btnPlay->SetAttribute(L"skin",
                                playing && !paused ? L"_skin.btn.stop" : L"image_btn_play_png");
        m_btnPlay->SetToolTipText(TranslateText(playing && paused ? L"Continue(space)"
                                                : playing         ? L"Pause(space)"
                                                                  : L"Play(space)"));
    }
    if (m_btnStop)
        m_btnStop->EnableWindow(playing);
}

void SViewMain::SetFileName(const SStringW& text) {
    if (!m_fileName)
        return;
    m_fileName->SetWindowText(text);
    m_fileName->SetToolTipText(text);
}

void SViewMain::EnableFileButtons(bool on) {
    // Each button is redrawn after being enabled or disabled.
    for (SWindow* button : {m_btnSave, m_btnClear})
        if (button) {
            button->EnableWindow(on);
            button->Invalidate();
        }
}
