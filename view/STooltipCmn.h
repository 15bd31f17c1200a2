#pragma once
// The program's tip window: a small topmost window that never takes the
// activation, shown 300 ms after the cursor rests in the tip's rectangle,
// 24 px below the cursor, and hidden after 5 s, at a press or when the cursor
// leaves the rectangle. Its text is the child "txt_tip" of its layout.
#include "kit/IToolTip.h"
#include "kit/program/SDlgBaseWnd.h"

class STooltipCmn : public SDlgBaseWnd, public IToolTip {
public:
    static constexpr int kShowTimer = 1;
    static constexpr int kHideTimer = 2;
    static constexpr int kCursorGap = 24; // px below the cursor

    explicit STooltipCmn(const SStringW& layoutName);
    ~STooltipCmn() override;

    // Keeps id, rectangle (host coordinates) and text; a backslash followed by
    // "n" in the text starts a new line. A shown tip shows the new text at once.
    void UpdateTip(const TipId& id, const QRect& rc, const SStringW& text, int scale) override;
    void ClearTip() override;
    // Mouse messages of the host: moves arm the show delay, presses hide the tip.
    void RelayEvent(UINT msg, const QPoint& pt, const QPoint& screenPt) override;
    // Shows the text fitted to the monitor's right and bottom edges (an empty
    // text shows nothing), or hides the tip and forgets its text.
    void ShowTip(bool show);

    const SStringW& GetTipText() const { return m_text; }
    const TipId& GetTipId() const { return m_id; }
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void HideAndForget();
    SStringW m_text;
    QRect m_rect;
    TipId m_id;
    SWindow* m_txt = nullptr; // "txt_tip", owned by the window's tree
    int m_showDelay = 300;    // ms
    int m_hideDelay = 5000;   // ms
};
