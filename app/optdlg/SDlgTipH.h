#pragma once
// The template tip box: one of six ready-made pages of "LAYOUT:XML_TIPBOXH"
// (0 export succeeded, 1 export failed, 2 one line with OK and Cancel, 3 one
// line with OK, 4 two lines with OK and Cancel, 5 about with two links), its
// texts and captions filled in, at the template's size. Ends with 1 (OK),
// 2 (Cancel) or 8 (close).
#include "kit/program/SDlgBase.h"

#include <QSize>

class SDlgTipH : public SDlgBase {
public:
    static constexpr int kAboutTemplate = 5;
    // Lines measured wider than this widen the box to the line plus kTextMargin.
    static constexpr int kMaxLineWidth = 300;
    static constexpr int kTextMargin = 40;

    // The captions "确认" and "取消" keep the page's own captions.
    SDlgTipH(int templateIndex, const SStringW& line1, const SStringW& line2, const SStringW& title,
             const SStringW& okCaption, const SStringW& cancelCaption);
    // A template's size in px at 100 % (8 and 9 have sizes but no page; any
    // other index without a page gets template 3's).
    static QSize TemplateSize(int templateIndex);

    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& evt) override;

protected:
    void OnClose() override { EndDialog(IDCLOSE); }

private:
    void InitPage();
    void Resize(QSize px);

    SStringW m_line1, m_line2, m_title, m_okCaption, m_cancelCaption;
    int m_template;
};
