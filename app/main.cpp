// The editor's entry point: brings the program up in a fixed order, runs the
// main window and takes everything down again.
#include "app/SDlgGuide.h"
#include "app/SDlgTooltip.h"
#include "app/main/CMainDlg.h"
#include "app/main/MainNotices.h"
#include "app/main/ProgramUi.h"
#include "app/main/StartUp.h"
#include "foundation/CRaiseRelay.h"
#include "foundation/ProgramFolders.h"
#include "foundation/SingleInstance.h"
#include "kit/SApplication.h"
#include "online/crash/CCrashCapture.h"
#include "online/ui/web/SWkeWebkit.h"
#include "online/web/WebEngine.h"

#include <QGuiApplication>

namespace {
// A second start that handed over to the first one.
constexpr int kExitHandedOver = 0;
// An installation that is incomplete, a window that cannot start or a first
// instance that cannot be reached.
constexpr int kExitFailed = 1;

// Raise requests from later starts, which arrive on the listener's thread; one
// that comes before the main window is shown waits for it.
CRaiseRelay g_raiseRelay(CMainDlg::UM_RAISE_MAIN);

int RunMainWindow(SApplication& app) {
    CMainDlg main;
    if (!CreateMainWindow(main))
        return kExitFailed;
    SDlgTooltip* toast = SDlgTooltip::Instance();
    if (toast->Create(main.GetHwnd()))
        toast->ShowWindow(false);
    main.CenterWindow();
    main.ShowWindow(true);
    g_raiseRelay.SetWindow(main.GetHwnd());
    const int code = app.Run();
    g_raiseRelay.SetWindow(0);
    return code;
}

// The web engine with its high-DPI support, the screen's DPI for its views and
// the web view's tag; a missing engine leaves every view empty.
void StartWebEngine(SApplication& app) {
    LoadWebEngine();
    Wke().wkeEnableHighDPISupport();
    SWkeWebkit::SetScreenDpiPercent(SApplication::ScreenDpi(QGuiApplication::primaryScreen()) *
                                    100 / 96);
    app.RegisterWindowClass<SWkeWebkit>();
}

// The first instance holds the lock but took no request: it may be hung or
// closing. Said plainly, rather than ending as if it had been raised.
int ReportUnreachableInstance() {
    ShowMainBox(0, {TrText(L"Tips"),
                    TrText(L"Tallowmere Audio Editor is already running, but its window could "
                           L"not be brought to the front."),
                    L"", L"icon_fail", L"", L""});
    return kExitFailed;
}

int Run(SApplication& app) {
    switch (ActivateExistingInstance([] { g_raiseRelay.Request(); })) {
    case EInstanceCheck::kHandedOver:
        return kExitHandedOver;
    case EInstanceCheck::kUnreachable:
        return ReportUnreachableInstance();
    case EInstanceCheck::kFirst:
        break;
    }
    if (!IsInstallComplete()) {
        ReportIncompleteInstall();
        return kExitFailed;
    }
    EmptyTempFolder();
    RunFirstRunGuide(GetConfigIniPath(), [] { SDlgGuide().DoModal(0); });
    return RunMainWindow(app);
}
} // namespace

int main(int argc, char** argv) {
    // First, so a crash anywhere after this is reported; a component that does
    // not load has shown its box, and the run goes on without capture.
    CCrashCapture crashCapture;
    crashCapture.Start();
    SApplication app(argc, argv);
    StartWebEngine(app);
    int code = kExitFailed;
    {
        CProgramUi ui(app);
        code = Run(app);
    }
    ShutdownWebEngine();
    return code;
}
