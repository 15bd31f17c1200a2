#pragma once
// The toast: a small dark rounded window with an icon and one or two lines of
// white text, shown over the program for 1.5 s, fading over its last 0.75 s;
// the countdown stops while the mouse is over it. It never takes the keyboard
// focus. One per process; start-up makes its window with the main window as
// its parent. UI thread only.
#include "kit/program/SDlgBase.h"

#include <vector>

class SDlgTooltip : public SDlgBase {
public:
    static constexpr int kTimerId = 1;
    static constexpr int kTickMs = 10;
    static constexpr int kShowMs = 1500;
    static constexpr int kFadeMs = 750; // the last part, over which it fades

    // The process's toast, made on first use and never destroyed.
    static SDlgTooltip* Instance();

    // One line, centred on the parent window. The icon is a skin name
    // ("icon_tip", "icon_fail", "icon_success", "icon_question").
    void ShowToast(const SStringW& text, const SStringW& icon);
    // Two lines (an empty second line shows one), centred on the topmost open
    // dialog, else the program's window.
    void ShowToastLines(const SStringW& line1, const SStringW& line2, const SStringW& icon);
    // With replace, the lines are cleared first; an empty text adds nothing.
    void AddLine(const SStringW& text, bool replace);
    // Rebuilds the icon and the line controls from the lines.
    void SetRichText();

    // The opacity (0..255) drawn with that much time left: full until the fade,
    // then trunc((1 - (750 - remaining) / 750) x 255).
    static int OpacityAt(int remainingMs);
    int RemainingMs() const { return m_remaining; }
    bool IsHovered() const { return m_hovered; }
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    SDlgTooltip();
    void Show(HWND centreOn);
    void OnTick();
    void WatchHover();
    void SquarePanelOnOpaqueWindow();

    std::vector<SStringW> m_lines;
    std::vector<SWindow*> m_lineControls; // children of m_wndTip
    SWindow* m_wndTip = nullptr;
    SWindow* m_imgTip = nullptr;
    SStringW m_icon;
    bool m_hovered = false;
    int m_remaining = kShowMs; // whole ticks, so the fade steps are exact
    int m_step = kTickMs;
};
