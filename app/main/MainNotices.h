#pragma once
// How the main window speaks to the user: modal message boxes and toasts. Tests
// answer the boxes and read the toasts through the seams below.
#include "foundation/SString.h"
#include "kit/KitDefs.h"

#include <functional>

struct SMainBox {
    SStringW title, line1, line2, icon, okText, noText; // translated
};

// Shows a message box owned by owner; 1 first button, 2 second, 8 closed.
int ShowMainBox(HWND owner, const SMainBox& box);
// A toast of one or two lines with an icon name ("icon_tip", ...).
void ShowMainToast(const SStringW& line1, const SStringW& line2, const SStringW& icon);
// "Tips" with the question (translated here), OK and Cancel; true for OK.
bool AskMainQuestion(HWND owner, const SStringW& question);
// The two notices more than one command gives.
void ShowStopPlaybackToast();
// "Export failed!", with why as its second line when one is known (untranslated
// engine text).
void ShowExportFailed(HWND owner, const SStringW& reason = L"");
// Texts passed through the translator under the context "text".
SStringW TrText(const SStringW& text);

// Null puts the real windows back.
void SetMainBoxForTests(std::function<int(const SMainBox&)> answer);
void SetMainToastForTests(
    std::function<void(const SStringW&, const SStringW&, const SStringW&)> sink);
