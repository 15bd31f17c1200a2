/*
 * Helpers that drive the option dialogs through their controls the way a user would, and that make
 * the raw tone files the dialogs read. Each tone file sits in its own folder from MakeTestFolder,
 * and its destructor removes that folder whole. Type, Choose, Click and DragSlider find controls
 * by name and feed them simulated input; Click and DragSlider call UpdateLayout first so the
 * control rectangles are current. RunModal queues the steps so they run inside the dialog's modal
 * loop, and it ends the dialog itself if the steps leave it open.
 */
#include "OptDlgTestUtil.h"

#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "kit/program/SDlgBase.h"

#include <QTimer>
#include <atomic>
#include <climits>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

// The name joins the process id with a counter shared by every call, so parallel test processes
// and repeated calls in one process each get their own folder, for example tme-optdlg-1234-1 and
// then tme-optdlg-1234-2.
std::filesystem::path MakeTestFolder() {
    static std::atomic<int> counter{0};
    auto folder = std::filesystem::temp_directory_path() /
                  ("tme-optdlg-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(folder);
    return folder;
}

CToneFile::CToneFile(double frequency, double amplitude, int rate, int channels, double seconds)
    : m_folder(MakeTestFolder()), m_path(m_folder / "work.pcm") {
    // The frame count is truncated, so 0.5 s at 44100 gives 22050 frames; every frame writes the
    // same sample into each channel, interleaved.
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<std::int16_t> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        // Each sample is amplitude × 32767 × sin(2π·f·i/rate), rounded. An amplitude of 0 or a
        // frequency of 0 gives all zeros, which is the silence the analysis tests use.
        const double v = amplitude * 32767 * std::sin(2 * std::numbers::pi * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] = static_cast<std::int16_t>(std::lround(v));
    }
    // Two bytes per sample, in host byte order, with no header; this is the raw form that OpenPcm
    // is given a rate and channel count for.
    std::ofstream(m_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
}

CToneFile::~CToneFile() {
    // Removal errors are ignored so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void Type(SHostWnd& dlg, const SStringW& name, const SStringW& text) {
    SEdit* edit = dlg.FindChildByName2<SEdit>(name);
    ASSERT_NE(edit, nullptr) << WideToUtf8(name);
    // The edit is focused before input so it handles the text as typed; TypeAndLeave depends on
    // that focus, because taking it away is what makes the edit tidy its text.
    edit->SetFocus();
    edit->SimulateUserInput(text);
}

void TypeAndLeave(SHostWnd& dlg, const SStringW& name, const SStringW& text) {
    Type(dlg, name, text);
    dlg.SetFocus(nullptr);
}

SStringW TextOf(SHostWnd& dlg, const SStringW& name) {
    SWindow* w = dlg.FindChildByName(name);
    // A missing control yields "<missing>" rather than nothing, so a comparison fails with a
    // readable value.
    return w ? w->GetWindowText() : SStringW(L"<missing>");
}

void Choose(SHostWnd& dlg, const SStringW& name, int index) {
    SComboBox* list = dlg.FindChildByName2<SComboBox>(name);
    ASSERT_NE(list, nullptr);
    list->SimulateUserSelect(index);
}

void Click(SHostWnd& dlg, const SStringW& name) {
    Click(dlg, dlg.FindChildByName(name));
}

void Click(SHostWnd& dlg, SWindow* w) {
    ASSERT_NE(w, nullptr);
    dlg.UpdateLayout();
    ClickAt(dlg.Widget(), w->GetWindowRect().center());
}

int DragSlider(SHostWnd& dlg, const SStringW& name, int value) {
    SSliderBar* slider = dlg.FindChildByName2<SSliderBar>(name);
    // INT_MIN is returned when there is no slider of that name, so the caller's comparison fails.
    if (!slider)
        return INT_MIN;
    dlg.UpdateLayout();
    const QRect rc = slider->GetWindowRect();
    const int y = rc.center().y();
    int x = rc.left();
    SendMouse(dlg.Widget(), QEvent::MouseButtonPress, QPoint(x, y));
    // The pointer moves one pixel at a time from the left edge until the value reaches the target
    // or the pointer reaches the right edge. If one pixel steps the value from 99 to 101, the
    // function returns 101.
    while (slider->GetValue() < value && x < rc.right())
        SendMouse(dlg.Widget(), QEvent::MouseMove, QPoint(++x, y));
    SendMouse(dlg.Widget(), QEvent::MouseButtonRelease, QPoint(x, y));
    return slider->GetValue();
}

int RunModal(SDlgBase& dlg, const std::function<void()>& steps) {
    // Steps not run by the time the dialog returns are dropped with the scope,
    // never run later in another test.
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        steps();
        // A failed step must not leave the test waiting in the loop.
        if (dlg.IsModalRunning())
            dlg.EndDialog(kStepsLeftOpen);
    });
    // DoModal returns the code given to EndDialog: 1 or 0 from the buttons, or kStepsLeftOpen when
    // the steps did not close the dialog.
    return dlg.DoModal();
}
