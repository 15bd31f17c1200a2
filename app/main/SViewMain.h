#pragma once
// The main window's user-interface half: finds the controls of its layout,
// builds the caption and bottom parts, and writes the time fields, the play
// controls and the progress display.
#include "kit/SControls.h"
#include "kit/program/SDlgBaseWnd.h"
#include "online/web/CBLLAdvertiseMgrLoader.h"

#include <cstdint>
#include <memory>
#include <utility>

class CMgrPlayer;
class CSliderBarEx;
class CWaveDoc;
class SCtrlPart;
class SDlgProgress;
class SCtrlTrack;
class SPartBottomOvs;
class SPartCaptionOvs;

class SViewMain : public SDlgBaseWnd {
public:
    SViewMain();
    ~SViewMain() override;

    // Looks up every control once and attaches the caption and bottom parts.
    void InitControls();
    // show: the progress window at percent and the cover over the window; else both go.
    void ShowProgress(int percent, bool show);
    // Whether ShowProgress left the cover over the window.
    bool IsCovered() const { return m_covered; }
    // "Being imported...", "Being processed...", "Being exported...".
    void SetProgressTip(const SStringW& tip);
    SDlgProgress* GetProgressWindow() const { return m_progress.get(); }
    // Page, file buttons, the six time fields and the length labels from doc.
    void UpdateTimeLabels(const CWaveDoc* doc);
    // Slider, play cursor, position labels and play controls from the player.
    void UpdatePlayButton(const CMgrPlayer* player, const CWaveDoc* doc);
    // The hidden label "file_name" shows text, with text as its tip.
    void SetFileName(const SStringW& text);
    // Enables or disables "btn_save" and "btn_clear", repainted.
    void EnableFileButtons(bool on);
    // Why the bottom bar's advertising component did not load; kLoaded when it
    // did, and for a window without a bottom bar, which needs none.
    CBLLAdvertiseMgrLoader::ELoad AdvertiseLoadResult() const;

protected:
    // The selection's ends in order, none before the first frame.
    static std::pair<std::uint64_t, std::uint64_t> SortedSelection(const CWaveDoc& doc);

    // The time edits in field order: start minutes, seconds, hundredths, then end.
    static constexpr int kTimeFields = 6;
    SEdit* m_timeEdit[kTimeFields] = {};
    // The value each time field showed when it was last written.
    int m_timeShown[kTimeFields] = {};

    SCtrlPart* m_partCaption = nullptr;
    SCtrlPart* m_partBottom = nullptr;
    std::unique_ptr<SPartBottomOvs> m_bottomHandler;
    std::unique_ptr<SPartCaptionOvs> m_captionHandler;
    SWindow* m_btnSave = nullptr;
    SWindow* m_btnClear = nullptr;
    SWindow* m_fileName = nullptr;
    SCtrlTrack* m_track = nullptr;
    CSliderBarEx* m_slider = nullptr;
    SWindow* m_playTime = nullptr;
    SWindow* m_playEndTime = nullptr;
    SWindow* m_btnPlay = nullptr;
    SWindow* m_btnStop = nullptr;
    STabCtrl* m_tab = nullptr;
    SWindow* m_allTime = nullptr;
    SWindow* m_seleTime = nullptr;
    SWindow* m_position = nullptr;
    SWindow* m_cover = nullptr;
    std::unique_ptr<SDlgProgress> m_progress; // owned, lives with the window

private:
    void WriteTimeFields(int first, std::uint64_t frames, int rate);

    bool m_covered = false;
};
