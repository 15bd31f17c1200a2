#pragma once
// The main window's bottom bar: the version label and the update button, whose
// click asks the caption for "Check for Updates".
#include "online/web/CBLLAdvertiseUI.h"
#include "view/ISCtrlPartHandler.h"

#include <memory>

class SPartBottom : public ISCtrlPartHandler {
public:
    SPartBottom(SHostWnd* owner, SCtrlPart* part);
    void Init() override;
    void OnCommand(int, int, LPARAM) override {}
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
    void OnCopyData(WPARAM, LPARAM) override {}

    // Whether a published version asks for the update button: it compares
    // above the installed "201" code point by code point; empty never does.
    static bool ShowsUpdate(const SStringW& published);
    // kLoaded, or why the advertising component did not load.
    CBLLAdvertiseMgrLoader::ELoad AdvertiseLoadResult() const {
        return m_advertise->GetLoadResult();
    }
    // Where the advertising component is loaded from; empty: the program's folder.
    static void SetComponentFolderForTests(const std::wstring& folder);

private:
    void OnUpdateClick();
    SWindow* m_update = nullptr;
    SWindow* m_version = nullptr;
    // Loads the advertising component and registers with it; the bottom bar
    // cannot work without it, so start-up ends when it did not load.
    std::unique_ptr<CBLLAdvertiseUI> m_advertise;
};

class SPartBottomOvs : public SPartBottom {
public:
    using SPartBottom::SPartBottom;
};
