/*
 * Builds a tip box from one layout that holds several tab pages. WM_INITDIALOG triggers InitPage,
 * which sizes the window for the template, selects the matching page, fills in its captions, title
 * and lines, and may widen the window for a long first line. OnFireEvent then ends the dialog with
 * the code of the pressed button, or opens a line's href when that line is clicked. The template
 * index given at construction decides the size, the page and whether the lines act as links.
 */
#include "app/optdlg/SDlgTipH.h"

#include "foundation/TextConvert.h"
#include "kit/MeasureText.h"
#include "kit/SControls.h"
#include "kit/program/ResourceNames.h"
#include "platform/shell/Shell.h"

#include <algorithm>

namespace {
const SStringW kPageOk = L"确认";
const SStringW kPageCancel = L"取消";
// Height of a widened box, the same as the default template's height.
constexpr int kWidenedHeight = 182;
// The template whose widened box keeps its own height of 206 instead of kWidenedHeight.
constexpr int kTwoLineTemplate = 4;
} // namespace

SDlgTipH::SDlgTipH(int templateIndex, const SStringW& line1, const SStringW& line2,
                   const SStringW& title, const SStringW& okCaption, const SStringW& cancelCaption)
    : SDlgBase(R::LAYOUT::XML_TIPBOXH), m_line1(line1), m_line2(line2), m_title(title),
      m_okCaption(okCaption), m_cancelCaption(cancelCaption), m_template(templateIndex) {}

QSize SDlgTipH::TemplateSize(int templateIndex) {
    switch (templateIndex) {
    case 0:
    case 1:
        return {374, 251};
    case 4:
        return {334, 206};
    case kAboutTemplate:
        return {455, 272};
    case 8:
    case 9:
        return {361, 206};
    default:
        return {334, 182};
    }
}

bool SDlgTipH::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The base runs first so that the layout's children exist before InitPage looks them up;
    // WM_INITDIALOG is then reported as handled whatever the base returned.
    const bool handled = SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
    if (msg == WM_INITDIALOG) {
        InitPage();
        return true;
    }
    return handled;
}

void SDlgTipH::Resize(QSize px) {
    const int scale = GetScale();
    QRect rc = GetWindowRect();
    // Only the size changes: QRect::setSize keeps the top-left corner, so the box grows right and
    // down.
    rc.setSize(QSize(DpToPx(px.width(), scale), DpToPx(px.height(), scale)));
    MoveWindow(rc);
}

void SDlgTipH::InitPage() {
    Resize(TemplateSize(m_template));
    STabCtrl* tabs = FindChildByName2<STabCtrl>(L"tab_page");
    // An index without a page shows the one-line page.
    const int pageIndex =
        tabs && m_template >= 0 && m_template < tabs->GetPageCount() ? m_template : 3;
    // If there is no tab control or the page can't be selected, the box keeps its template size
    // but gets no texts or title.
    if (!tabs || !tabs->SetCurSel(pageIndex))
        return;
    // The tab's child at pageIndex is the page, so the lookups below search that page alone.
    SWindow* page = tabs->Children()[size_t(pageIndex)].get();
    SWindow* text1 = page->FindChildByName(L"text_tipText1");
    SWindow* text2 = page->FindChildByName(L"text_tipText2");
    // Passing the page's default caption keeps whatever caption the layout gives this button.
    if (SWindow* ok = page->FindChildByName(L"btn_ok"); ok && m_okCaption != kPageOk)
        ok->SetWindowText(m_okCaption);
    if (SWindow* cancel = page->FindChildByName(L"btn_cancel");
        cancel && m_cancelCaption != kPageCancel)
        cancel->SetWindowText(m_cancelCaption);
    if (SWindow* title = FindChildByName(L"text_title"))
        title->SetWindowText(m_title);
    // The title goes both to the layout's title text and to the native window title.
    SetWindowTitle(m_title);
    if (text1) {
        const int width = MeasureText(m_line1, false, text1).width();
        // Wider lines widen the box; the two-line page keeps the height of its second line.
        if (m_template != kAboutTemplate && width > DpToPx(kMaxLineWidth, GetScale())) {
            const int height =
                m_template == kTwoLineTemplate ? TemplateSize(m_template).height() : kWidenedHeight;
            QRect rc = GetWindowRect();
            rc.setSize(QSize(width + DpToPx(kTextMargin, GetScale()), DpToPx(height, GetScale())));
            MoveWindow(rc);
        }
        // On the about page the first line is also its own link target.
        if (m_template == kAboutTemplate)
            text1->SetAttribute(L"href", m_line1);
        text1->SetWindowText(m_line1);
        text1->SetToolTipText(m_line1);
    }
    if (!text2)
        return;
    // The about page's second link keeps its own text.
    if (m_template == kAboutTemplate) {
        text2->SetAttribute(L"href", m_line2);
    } else {
        text2->SetWindowText(m_line2);
        text2->SetToolTipText(m_line2);
    }
}

bool SDlgTipH::OnFireEvent(EventArgs& evt) {
    // Non-command events go straight to the base.
    if (evt.id != EVT_CMD)
        return SDlgBase::OnFireEvent(evt);
    if (evt.nameFrom == L"btn_close")
        EndDialog(IDCLOSE);
    else if (evt.nameFrom == L"btn_ok")
        EndDialog(IDOK);
    else if (evt.nameFrom == L"btn_cancel")
        EndDialog(IDCANCEL);
    else if (evt.nameFrom == L"text_tipText1" || evt.nameFrom == L"text_tipText2")
        // Only an http or https address is opened, never a program or a file.
        OpenWebAddress(evt.sender->GetAttribute(L"href"));
    else
        return SDlgBase::OnFireEvent(evt);
    // Every command named above counts as handled, so the base never sees it.
    return true;
}
