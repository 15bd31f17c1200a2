#pragma once
// The main window's bottom bar: the version label and the update button, whose
// click asks the caption for "Check for Updates"; the web-site and support
// buttons and the advertising view where a bar's layout has them.
#include "online/web/CBLLAdvertiseUI.h"
#include "view/ISCtrlPartHandler.h"

#include <memory>

class SWkeWebkit;

class SPartBottom : public ISCtrlPartHandler {
public:
    SPartBottom(SHostWnd* owner, SCtrlPart* part);
    // Binds the advertising view first when the bar shows one; a control the
    // layout lacks is skipped.
    void Init() override;
    void OnCommand(int, int, LPARAM) override {}
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
    // An AdCopyData record of the size and command the advertising bridge
    // sends runs its script in the bound advertising view; every other record,
    // or any record while no view is bound, is ignored.
    void OnCopyData(WPARAM wParam, LPARAM lParam) override;

    // Whether a published version asks for the update button: it compares
    // above the installed "201" code point by code point; empty never does.
    static bool ShowsUpdate(const SStringW& published);
    // kLoaded, or why the advertising component did not load.
    CBLLAdvertiseMgrLoader::ELoad AdvertiseLoadResult() const {
        return m_advertise->GetLoadResult();
    }
    // Where the advertising component is loaded from; empty: the program's folder.
    static void SetComponentFolderForTests(const std::wstring& folder);
    SWkeWebkit* GetAdvertiseView() const { return m_adView; }

protected:
    // Whether Init binds the advertising view "ui_ad"; set by construction.
    bool m_showsAdvertising = true;

private:
    // "ui_ad" shows when its page has loaded and hides when the load failed;
    // the sink gets the view, the main window and its page functions.
    void BindAdvertiseView();
    void SubscribeButtons();
    void OnUpdateClick();
    SWindow* m_web = nullptr;
    SWindow* m_customer = nullptr;
    SWindow* m_update = nullptr;
    SWindow* m_version = nullptr;
    SWkeWebkit* m_adView = nullptr;
    // Loads the advertising component and registers with it; the bottom bar
    // cannot work without it, so start-up ends when it did not load.
    std::unique_ptr<CBLLAdvertiseUI> m_advertise;
};

// The main window's bar, which never shows the advertising view.
class SPartBottomOvs : public SPartBottom {
public:
    SPartBottomOvs(SHostWnd* owner, SCtrlPart* part) : SPartBottom(owner, part) {
        m_showsAdvertising = false;
    }
};
