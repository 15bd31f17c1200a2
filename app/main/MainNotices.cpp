/*
 * Routes the main window's notices. Each message box or toast goes to a test seam when one is set,
 * and otherwise to the modal tip dialog or the shared tooltip window. The seams are function-local
 * statics replaced through the ForTests setters. The fixed notices are built on ShowMainBox and
 * ShowMainToast with texts passed through TrText.
 */
#include "app/main/MainNotices.h"

#include "app/SDlgTooltip.h"
#include "kit/SApplication.h"
#include "kit/program/SDlgTipChina.h"

namespace {
// When set, its return value stands in for the dialog's DoModal result, so a test chooses the
// button.
std::function<int(const SMainBox&)>& BoxSeam() {
    static std::function<int(const SMainBox&)> seam;
    return seam;
}
std::function<void(const SStringW&, const SStringW&, const SStringW&)>& ToastSeam() {
    static std::function<void(const SStringW&, const SStringW&, const SStringW&)> seam;
    return seam;
}
} // namespace

SStringW TrText(const SStringW& text) {
    return SApplication::Instance()->Translator().tr(text, L"text");
}

int ShowMainBox(HWND owner, const SMainBox& box) {
    if (BoxSeam())
        return BoxSeam()(box);
    SDlgTipChina dlg(box.title, box.line1, box.line2, box.icon, box.okText, box.noText);
    return dlg.DoModal(owner);
}

void ShowMainToast(const SStringW& line1, const SStringW& line2, const SStringW& icon) {
    if (ToastSeam())
        ToastSeam()(line1, line2, icon);
    else if (line2.empty())
        SDlgTooltip::Instance()->ShowToast(line1, icon);
    else
        SDlgTooltip::Instance()->ShowToastLines(line1, line2, icon);
}

bool AskMainQuestion(HWND owner, const SStringW& question) {
    // Question and button texts are translated here, and only IDOK counts as yes.
    return ShowMainBox(owner, {TrText(L"Tips"), TrText(question), L"", L"icon_question",
                               TrText(L"OK"), TrText(L"Cancel")}) == IDOK;
}

void ShowStopPlaybackToast() {
    ShowMainToast(TrText(L"Please stop the audio playback and try it again!"), L"", L"icon_tip");
}

void ShowExportFailed(HWND owner, const SStringW& reason) {
    // The failure box gets empty button texts, and its answer is ignored.
    ShowMainBox(owner,
                {TrText(L"Tips"), TrText(L"Export failed!"), reason, L"icon_fail", L"", L""});
}

void SetMainBoxForTests(std::function<int(const SMainBox&)> answer) {
    BoxSeam() = std::move(answer);
}

void SetMainToastForTests(
    std::function<void(const SStringW&, const SStringW&, const SStringW&)> sink) {
    ToastSeam() = std::move(sink);
}
