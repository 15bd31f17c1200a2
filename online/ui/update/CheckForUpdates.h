#pragma once
// The update check: offers the published version when it is newer than the
// installed one and hands over to the updater beside the program. It makes no
// network request of its own. UI thread only.
#include "kit/program/SDlgTipChina.h"

#include <functional>
#include <string>

// The updater's file name in the program folder.
inline constexpr wchar_t kUpdaterName[] = L"VorlekUp";

// True only when the updater was started; the caller then closes the main
// window. showLatest: say so when there is nothing newer. A value the updater's
// command line cannot carry (a quotation mark or a control character) or an
// updater that cannot be started gives the "无法启动更新器" box with the error
// number, and false.
bool CheckForUpdates(HWND parent, bool showLatest);

// An ordinal comparison by UTF-16 code unit (a proper prefix is older), so
// "2.0.10" counts as older than "2.0.9".
bool IsNewerVersion(const std::wstring& published, const std::wstring& installed);

// Answers a box in place of a modal run: gets the built box and its owner and
// returns the end code. An empty function puts the modal run back.
using UpdateBoxAnswer = std::function<int(SDlgTipChina& box, HWND owner)>;
void SetUpdateBoxAnswerForTests(UpdateBoxAnswer answer);
// The folder the updater is started from, ending in '/'; empty puts the
// program's own folder back.
void SetUpdaterFolderForTests(const std::wstring& folder);
