#pragma once
// The system's file-open dialog and folder picker, behind one seam so tests can
// answer them without a window.
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IFileDialogs {
public:
    // A filter: its name and its patterns, as {L"Audio", L"*.mp3;*.wav"}.
    using Filters = std::vector<std::pair<std::wstring, std::wstring>>;

    virtual ~IFileDialogs() = default;
    // The chosen existing files (one at most unless many); empty when cancelled.
    virtual std::vector<std::wstring> OpenFiles(const Filters& filters, bool many) = 0;
    // The chosen existing folder, starting at start; empty when cancelled.
    virtual std::wstring PickFolder(const std::wstring& start) = 0;
};

// The system's dialogs (QFileDialog) over the topmost open dialog or the main
// window; the file dialog starts where the last chosen file was, else at home.
std::unique_ptr<IFileDialogs> MakeSystemFileDialogs();
// The dialogs in use: the system's (QFileDialog) unless a test put its own in place.
IFileDialogs& FileDialogs();
// Not owned; null puts the system's dialogs back.
void SetFileDialogsForTests(IFileDialogs* dialogs);
