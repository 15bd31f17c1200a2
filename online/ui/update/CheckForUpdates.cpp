/*
 * Compares the published and installed versions from the settings provider and asks in a
 * translated box whether to update. On yes, it starts the updater with the product path, the
 * version info and this process id. Every box goes through ShowBox, which a test hook can answer
 * in place of a modal run; a second hook replaces the updater folder.
 */
#include "online/ui/update/CheckForUpdates.h"

#include "foundation/SystemPaths.h"
#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/program/CDlgStack.h"
#include "online/CSettingsProvider.h"
#include "online/update/CCmdLineParse.h"
#include "platform/shell/Shell.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <unistd.h>

namespace {
UpdateBoxAnswer g_boxAnswer;
std::wstring g_updaterFolder;

SStringW Tr(const wchar_t* text) {
    SApplication* app = SApplication::Instance();
    // Without an application instance the text is shown untranslated.
    return app ? app->Translator().tr(text, L"text") : SStringW(text);
}

// A "提示" box with one line; noCaption empty for a single button.
int ShowBox(HWND owner, const SStringW& line, const wchar_t* okCaption,
            const wchar_t* noCaption = L"") {
    SDlgTipChina box(Tr(L"提示"), Tr(okCaption), *noCaption ? Tr(noCaption) : SStringW());
    box.AddLine(line);
    return g_boxAnswer ? g_boxAnswer(box, owner) : box.DoModal(owner);
}

// The leading decimal number of text, as _wtoi reads it; 0 for none.
int LeadingInt(const std::wstring& text) {
    long value = std::wcstol(text.c_str(), nullptr, 10);
    // wcstol returns a long, so values outside int are clamped; "3x" gives 3, and "" or "abc" give
    // 0.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

std::wstring UpdaterPath() {
    std::wstring folder = g_updaterFolder;
    // A folder set for tests is used as it is; otherwise the program folder is used, or an empty
    // folder when it cannot be found.
    if (folder.empty() && !GetExeFolder(folder))
        folder.clear();
    // Without a folder the name stays relative, and relative names are refused.
    return folder + kUpdaterName;
}

// 0 when the updater was started, else the error number.
int StartUpdater(const std::wstring& appFile, const std::wstring& versionInfo) {
    CCmdLineParse commandLine;
    commandLine.SetOption(L"/urlbasemain", kUpdateServerAddress);
    commandLine.SetOption(L"/verinfo", versionInfo);
    commandLine.SetOption(L"/appfile", appFile);
    commandLine.SetOption(L"/ppid", IntToWString(static_cast<int>(getpid())));
    std::vector<std::wstring> args;
    // ToArgs fails on a value the command line cannot carry, and that failure is reported as
    // EINVAL, like any other start error.
    if (!commandLine.ToArgs(args))
        return EINVAL;
    return StartProgram(UpdaterPath(), args);
}

bool HandOver(HWND parent, const std::wstring& versionInfo) {
    std::wstring appFile;
    if (!GetExePath(appFile)) {
        ShowBox(parent, Tr(L"Error:无法获取本产品路径"), L"确认");
        return false;
    }
    int error = StartUpdater(appFile, versionInfo);
    if (error == 0)
        return true;
    ShowBox(parent, FormatWString(Tr(L"Error:无法启动更新器,%d").c_str(), error), L"确认");
    return false;
}
} // namespace

bool IsNewerVersion(const std::wstring& published, const std::wstring& installed) {
    return WideToUtf16(published) > WideToUtf16(installed);
}

bool CheckForUpdates(HWND parent, bool showLatest) {
    const CSettingsProvider& settings = CSettingsProvider::Instance();
    HWND owner = CDlgStack::Instance()->GetOwnerWindow();
    // The versions are compared as texts, so equal versions count as not newer.
    if (!IsNewerVersion(settings.PublishedVersion(), settings.InstalledVersion())) {
        if (showLatest)
            ShowBox(owner, Tr(L"当前已是最新版！"), L"确认");
        return false;
    }
    // The update is forced only when the leading number is positive: "1" forces it, while "0",
    // "-1" or a missing value does not. A forced box gets only the update button.
    bool forced = LeadingInt(settings.ConfigValue(L"ForceUpdate")) > 0;
    int answer =
        ShowBox(owner, Tr(L"检测到新版本，是否关闭软件并更新？"), L"更新", forced ? L"" : L"取消");
    // A forced update goes ahead however its box was closed.
    if (answer != IDOK && !forced)
        return false;
    return HandOver(parent, settings.VersionInfoText());
}

void SetUpdateBoxAnswerForTests(UpdateBoxAnswer answer) {
    g_boxAnswer = std::move(answer);
}

void SetUpdaterFolderForTests(const std::wstring& folder) {
    g_updaterFolder = folder;
}
