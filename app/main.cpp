// The editor's entry point: brings the program up in a fixed order, runs the
// main window and takes everything down again.
#include "app/SDlgGuide.h"
#include "app/SDlgTooltip.h"
#include "app/main/CMainDlg.h"
#include "app/main/ProgramUi.h"
#include "app/main/StartUp.h"
#include "foundation/ProgramFolders.h"
#include "foundation/SingleInstance.h"
#include "kit/SApplication.h"
#include "online/crash/CCrashCapture.h"
#include "online/ui/web/SWkeWebkit.h"
#include "online/web/WebEngine.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>

namespace {
// A second start that handed over to the first one.
constexpr int kExitHandedOver = 0;
// An installation that is incomplete or a window that cannot start.
constexpr int kExitFailed = 1;

// The main window, for raise requests that arrive on the listener's thread.
std::atomic<HWND> g_mainWindow{0};

int RunMainWindow(SApplication& app) {
    CMainDlg main;
    if (!CreateMainWindow(main))
        return kExitFailed;
    g_mainWindow.store(main.GetHwnd());
    SDlgTooltip* toast = SDlgTooltip::Instance();
    if (toast->Create(main.GetHwnd()))
        toast->ShowWindow(false);
    main.CenterWindow();
    main.ShowWindow(true);
    const int code = app.Run();
    g_mainWindow.store(0);
    return code;
}

// The web engine with its high-DPI support, the screen's DPI for its views and
// the web view's tag; a missing engine leaves every view empty.
void StartWebEngine(SApplication& app) {
    LoadWebEngine();
    Wke().wkeEnableHighDPISupport();
    const QScreen* screen = QGuiApplication::primaryScreen();
    SWkeWebkit::SetScreenDpiPercent(screen ? int(screen->logicalDotsPerInch()) * 100 / 96 : 100);
    app.RegisterWindowClass<SWkeWebkit>();
}

int Run(SApplication& app) {
    if (ActivateExistingInstance(
            [] { PostMessage(g_mainWindow.load(), CMainDlg::UM_RAISE_MAIN, 0, 0); }))
        return kExitHandedOver;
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
