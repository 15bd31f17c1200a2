/*
 * Reads a working file back as interleaved 16-bit stereo samples and measures it: frame counts,
 * equality of frame ranges, per-channel RMS and a tone's frequency from its zero crossings. It
 * also builds the Answer steps that work a dialog's controls, and runs them from a zero-delay
 * timer that fires inside the modal loop the clicked command enters. Between SetUp and TearDown
 * the program's file dialogs are the fixture's answering ones.
 */
#include "MainCommandFixture.h"

#include "../optdlg/OptDlgTestUtil.h"
#include "foundation/TextConvert.h"
#include "kit/program/CDlgStack.h"
#include "kit/program/SDlgBase.h"

#include <QObject>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

// A trailing odd byte is dropped by the halving; an empty or missing file gives no samples, and
// the guard below keeps memcpy away from a null data pointer.
Samples ReadSamples(const std::wstring& path) {
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    Samples out(bytes.size() / 2);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

std::size_t Frames(const Samples& s) {
    return s.size() / 2;
}

bool SameFrames(const Samples& a, std::size_t aFirst, const Samples& b, std::size_t bFirst,
                std::size_t count) {
    // A range running past either buffer counts as unequal rather than reading beyond it: with 5
    // frames in a, aFirst 3 and count 3 need 12 samples, more than 10, so the result is false.
    if ((aFirst + count) * 2 > a.size() || (bFirst + count) * 2 > b.size())
        return false;
    return std::equal(a.begin() + std::ptrdiff_t(aFirst * 2),
                      a.begin() + std::ptrdiff_t((aFirst + count) * 2),
                      b.begin() + std::ptrdiff_t(bFirst * 2));
}

// Sample i * 2 + channel is frame i of that channel, 0 for left and 1 for right.
double Rms(const Samples& s, std::size_t first, std::size_t count, int channel) {
    double sum = 0;
    for (std::size_t i = first; i < first + count; ++i)
        sum += double(s[i * 2 + std::size_t(channel)]) * s[i * 2 + std::size_t(channel)];
    return std::sqrt(sum / double(count));
}

// Counts steps from below zero to zero or above. A 440 Hz tone over 22050 frames at 44100 Hz has
// about 220 of them, and 220 * 44100 / 22050 gives 440.
double ToneHz(const Samples& s, std::size_t first, std::size_t count, int channel, int rate) {
    int crossings = 0;
    for (std::size_t i = first + 1; i < first + count; ++i)
        crossings +=
            s[(i - 1) * 2 + std::size_t(channel)] < 0 && s[i * 2 + std::size_t(channel)] >= 0;
    return crossings * double(rate) / double(count);
}

Answer TypeAndConfirm(const wchar_t* edit, const wchar_t* text) {
    return [edit, text](SHostWnd& dlg) {
        Type(dlg, edit, text);
        Click(dlg, L"btn_ok");
    };
}

// The answer is set before btn_select, so the dialog's file picker returns this path; files is
// held by reference and must outlive the steps.
Answer ChooseFile(AnsweringFiles& files, const std::wstring& path) {
    return [&files, path](SHostWnd& dlg) {
        files.answer = {path};
        Click(dlg, L"btn_select");
        Click(dlg, L"btn_ok");
    };
}

Answer Press(const wchar_t* button) {
    return [button](SHostWnd& dlg) { Click(dlg, button); };
}

void MainCommandTest::SetUp() {
    MainWindowTest::SetUp();
    SetFileDialogsForTests(&files);
}

void MainCommandTest::TearDown() {
    SetFileDialogsForTests(nullptr);
    MainWindowTest::TearDown();
}

// The timer is queued before the click because Click does not return until the dialog's modal loop
// ends, and that loop is what runs the timer.
bool MainCommandTest::Command(const wchar_t* button, const Answer& steps) {
    bool shown = false;
    QObject scope; // a command that opens no dialog drops the answer with it
    QTimer::singleShot(0, &scope, [&] {
        auto* dlg =
            dynamic_cast<SDlgBase*>(SHostWnd::FromHwnd(CDlgStack::Instance()->GetOwnerWindow()));
        if (!dlg)
            return;
        shown = true;
        steps(*dlg);
        // Ending the loop here lets Click return when the steps did not close the dialog.
        if (dlg->IsModalRunning()) // a failed step must not leave the test waiting
            dlg->EndDialog(kStepsLeftOpen);
    });
    Click(button);
    return shown;
}
