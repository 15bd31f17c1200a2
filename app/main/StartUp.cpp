/*
 * Start-up steps that decide something: the installation check, the box that points to the product
 * page, the emptying of the temp folder, the one-time guide kept as a flag in a settings file, and
 * creating the main window, which counts as failed when its advertising component did not load.
 */
#include "app/main/StartUp.h"

#include "app/main/CBLLAppSelfCheck.h"
#include "app/main/CMainDlg.h"
#include "app/main/CSrvProduct.h"
#include "app/main/MainNotices.h"
#include "foundation/CFileIni.h"
#include "foundation/FileUtil.h"
#include "foundation/ProgramFolders.h"
#include "online/CSettingsProvider.h"
#include "online/web/CBLLAdvertiseUI.h"
#include "platform/shell/Shell.h"

namespace {
CSrvProduct g_product;
} // namespace

bool IsInstallComplete() {
    return CBLLAppSelfCheck().Check();
}

void ReportIncompleteInstall() {
    const SMainBox box{TrText(L"Tips"),
                       TrText(L"An incomplete program was detected, please download and install "
                              L"it again!"),
                       L"",
                       L"",
                       TrText(L"Download Program"),
                       L""};
    // Only an IDOK result opens the product page; any other result just closes the box.
    if (ShowMainBox(0, box) == IDOK)
        OpenWebAddress(CSettingsProvider::Instance().ProductPageUrl());
}

void EmptyTempFolder() {
    InitTempFolder();
    // Without it every working file fails, and each import would blame the
    // audio file; what stands in its place is someone's and stays.
    if (!PathExists(GetTempDir()))
        CreateFolderTree(GetTempDir());
    DeleteFolderFiles(GetTempDir());
}

bool RunFirstRunGuide(const std::wstring& iniPath, const std::function<void()>& showGuide) {
    CFileIni ini;
    ini.SetFile(iniPath.c_str());
    ini.UseAppSection();
    // The flag is read before the guide shows and written only once showGuide returns, so from
    // then on the guide is skipped.
    if (ini.ReadInt(L"guide") != 0)
        return false;
    showGuide();
    ini.WriteInt(L"guide", 1);
    return true;
}

bool CreateMainWindow(CMainDlg& main) {
    if (!main.Create())
        return false;
    const CBLLAdvertiseMgrLoader::ELoad advertise = main.AdvertiseLoadResult();
    if (advertise == CBLLAdvertiseMgrLoader::ELoad::kLoaded)
        return true;
    // The window is destroyed before the failure box appears, so the caller gets false with no
    // window left.
    main.DestroyWindow();
    ShowAdvertiseLoadFailure(advertise);
    return false;
}
