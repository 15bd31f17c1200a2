// The editor's entry point: brings the program up in a fixed order, runs the
// main window and takes everything down again.
#include "app/main/CMainDlg.h"
#include "app/main/MainNotices.h"
#include "app/main/ProgramUi.h"
#include "app/main/StartUp.h"
#include "kit/SApplication.h"

namespace {
// An installation that is incomplete or a window that cannot be made.
constexpr int kExitFailed = 1;

void ShowIncompleteInstallBox() {
    const SMainBox box{TrText(L"Tips"),
                       TrText(L"An incomplete program was detected, please download and install "
                              L"it again!"),
                       L"",
                       L"",
                       TrText(L"Download Program"),
                       L""};
    ShowMainBox(0, box);
}

int RunMainWindow(SApplication& app) {
    CMainDlg main;
    if (!main.Create())
        return kExitFailed;
    main.CenterWindow();
    main.ShowWindow(true);
    return app.Run();
}
} // namespace

int main(int argc, char** argv) {
    SApplication app(argc, argv);
    CProgramUi ui(app);

    if (!IsInstallComplete()) {
        ShowIncompleteInstallBox();
        return kExitFailed;
    }
    EmptyTempFolder();
    return RunMainWindow(app);
}
