#pragma once
// The program's modal message box: title, optional icon, lines of text in a
// scrolling area and up to two buttons. Ends with 1 (OK), 2 (No), 8 (close).
#include "kit/SScrollView.h"
#include "kit/program/SDlgBase.h"

#include <functional>
#include <vector>

class SDlgTipChina : public SDlgBase {
public:
    static constexpr int kMaxTextWidth = 800;
    static constexpr int kMinWidthDp = 320;

    SDlgTipChina();
    SDlgTipChina(const SStringW& title, const SStringW& okCaption, const SStringW& noCaption);
    SDlgTipChina(const SStringW& title, const SStringW& line1, const SStringW& line2,
                 const SStringW& icon, const SStringW& okCaption, const SStringW& noCaption);

    void AddLine(const SStringW& text) { m_lines.push_back(text); }
    // Rebuilds the content of a box whose window is initialised.
    void Refresh();
    void SetTitle(const SStringW& title) { m_title = title; }
    void SetIcon(const SStringW& icon) { m_icon = icon; }
    void SetOkCaption(const SStringW& caption) { m_okCaption = caption; }
    void SetNoCaption(const SStringW& caption) { m_noCaption = caption; }
    void SetCentered(bool centered) { m_centered = centered; }
    void SetVisibleLines(int lines) { m_visibleLines = lines; }
    void SetOkHandler(std::function<bool()> handler) { m_onOk = std::move(handler); }
    void SetNoHandler(std::function<bool()> handler) { m_onNo = std::move(handler); }
    void ResetSizeLimits();

    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& evt) override;
    // The window manager's close ends the box as its close button does.
    void OnClose() override { EndDialog(IDCLOSE); }

private:
    void BuildContent();
    // Sizes the text area and the lines' insets, measured at the current scale.
    void SizeTextArea();
    void FitToContent();
    // The controls go with the window; a later Refresh does nothing.
    void ForgetControls();
    bool VisibleLimitApplies() const;

    SStringW m_title, m_icon, m_okCaption, m_noCaption;
    std::vector<SStringW> m_lines;
    std::function<bool()> m_onOk, m_onNo;
    int m_visibleLines = -1;
    int m_maxTextWidth = kMaxTextWidth;
    int m_minWidth = kMinWidthDp;
    bool m_centered = false;
    bool m_initialised = false;
    SStringW m_areaLayoutSize; // the text area's size as the layout gives it
    SStringW m_lineInset;      // the lines' inset as their class gives it
    SWindow* m_imgTip = nullptr;
    SScrollView* m_wndTip = nullptr;
    SWindow* m_titleName = nullptr;
    SWindow* m_btnOk = nullptr;
    SWindow* m_btnNo = nullptr;
    SWindow* m_btnClose = nullptr;
};

// Sets a button's text and tip and shows it only for a non-empty text.
void SetButtonCaption(SWindow* button, const SStringW& text);
// Sets a control's text and tip; an empty text collapses it to "0,0".
void SetTextOrCollapse(SWindow* control, const SStringW& text);
