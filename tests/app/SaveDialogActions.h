#pragma once
// What a user does in the export dialog, as steps a test runs in it once it is
// open, with a folder picker the test answers.
#include "app/FileDialogs.h"
#include "app/SDlgSave.h"

#include <deque>
#include <functional>
#include <vector>

// Answers the folder picker with the queued folders (then "", a cancelled pick)
// and records where each pick started. In place while it lives.
class AnsweringPicker : public IFileDialogs {
public:
    AnsweringPicker() { SetFileDialogsForTests(this); }
    ~AnsweringPicker() override { SetFileDialogsForTests(nullptr); }
    AnsweringPicker(const AnsweringPicker&) = delete;
    AnsweringPicker& operator=(const AnsweringPicker&) = delete;
    std::vector<std::wstring> OpenFiles(const Filters&, bool) override { return {}; }
    std::wstring PickFolder(const std::wstring& start) override;

    std::deque<std::wstring> answers;
    std::vector<std::wstring> starts;
};

namespace SaveDialog {
using Action = std::function<void(SDlgSave&)>;

// Chooses the item at index in a list ("type_cb", "quality_cb").
Action Choose(const wchar_t* list, int index);
Action Click(const wchar_t* button);
// The window manager's close request, as the title bar's X sends it.
Action CloseWindow();
// The folder button, with the picker answering folder.
Action Pick(const std::wstring& folder, AnsweringPicker& picker);
// Focuses the name field and types name over its text.
Action Type(const std::wstring& name);

// Runs open, which shows an export dialog modally, and does the actions in that
// dialog once it is up. The name field's text as the dialog opened; empty when
// no export dialog came up. A dialog the actions leave open fails the test and
// is ended with 0.
SStringW Answer(const std::function<void()>& open, const std::vector<Action>& actions);
} // namespace SaveDialog
