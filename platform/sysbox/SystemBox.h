#pragma once
// The plain system message box without an owner window: a title, a plain text
// and an OK button. It is a small program of its own in the program folder
// ("sysbox"), so it works before the UI kit exists, from any thread and while a
// crash holds the UI thread. When the box cannot be shown (no program, no
// display), the title and text go to standard error instead.
#include <functional>
#include <string>

// Blocks until the box is closed. Title and text go through the installed
// translation first.
void ShowSystemBox(const std::wstring& title, const std::wstring& text);

// The program's language for every later box, installed once its tables are
// loaded; called from whatever thread shows a box. An empty function shows
// the texts as given.
void SetSystemBoxTranslation(std::function<std::wstring(const std::wstring&)> translate);

// Tests record the boxes instead of showing them; an empty function shows them
// again.
void SetSystemBoxForTests(std::function<void(const std::wstring&, const std::wstring&)> box);
