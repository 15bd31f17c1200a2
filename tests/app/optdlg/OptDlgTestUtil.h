#pragma once
// Driving the option dialogs through their controls, and the tone files the
// pitch analysis reads.
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <cstdint>
#include <filesystem>
#include <functional>

// A raw 16-bit working file of a sine tone (or silence at amplitude 0), removed
// with the object.
class CToneFile {
public:
    CToneFile(double frequency, double amplitude, int rate, int channels, double seconds);
    ~CToneFile();
    CToneFile(const CToneFile&) = delete;
    CToneFile& operator=(const CToneFile&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_folder, m_path;
};

// A fresh folder, removed with everything in it.
std::filesystem::path MakeTestFolder();

// Focuses the edit and types the text as the user would.
void Type(SHostWnd& dlg, const SStringW& edit, const SStringW& text);
// Types as Type does, then takes the focus from the edit, which tidies it.
void TypeAndLeave(SHostWnd& dlg, const SStringW& edit, const SStringW& text);
SStringW TextOf(SHostWnd& dlg, const SStringW& control);
// Chooses a list entry as the user would.
void Choose(SHostWnd& dlg, const SStringW& list, int index);
// Presses and releases the left button over the control's centre.
void Click(SHostWnd& dlg, const SStringW& control);
void Click(SHostWnd& dlg, SWindow* control);
// Drags the slider's thumb from its left end until it reaches the value; the
// value it shows then (pixels may step over some values).
int DragSlider(SHostWnd& dlg, const SStringW& slider, int value);
// The code of a run whose steps did not end the dialog.
constexpr int kStepsLeftOpen = -7;
// Runs the dialog modally; the steps run inside its modal loop and should end it.
int RunModal(class SDlgBase& dlg, const std::function<void()>& steps);
