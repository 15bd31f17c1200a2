#pragma once
// The program's sink of the advertising component: it registers with the
// component's manager, turns a status into a script for the bottom bar's
// advertising view (sent to the main window as WM_COPYDATA) and forwards
// clicks from the advertising page. UI thread only.
#include "online/web/CBLLAdvertiseMgrLoader.h"
#include "online/web/WkeApi.h"
#include "platform/messages/Messages.h"

#include <string>

class SWkeWebkit;

class CBLLAdvertiseUI : public IBLLAdvertiseMgrInterface {
public:
    // Loads the component from the program's folder and registers with its
    // manager. A component that does not load, or lacks an export, leaves the
    // sink without a manager: GetLoadResult says why, and the caller decides
    // (start-up shows ShowAdvertiseLoadFailure and ends).
    CBLLAdvertiseUI();
    explicit CBLLAdvertiseUI(SWkeWebkit* view);
    // The same with the component from folder (absolute, ending in '/').
    explicit CBLLAdvertiseUI(const std::wstring& programFolder);
    ~CBLLAdvertiseUI() override = default;
    CBLLAdvertiseUI(const CBLLAdvertiseUI&) = delete;
    CBLLAdvertiseUI& operator=(const CBLLAdvertiseUI&) = delete;

    // Sends "adStatus('<status>')", the status written as a script string, to
    // the target window as an AdCopyData record; nothing without a target.
    void RunAdStatus(const wchar_t* status) override;
    // Binds the page's "adClick"(first, second, third): a click with a
    // non-empty first text goes to the manager.
    bool BindJsFunctions() override;

    SWkeWebkit* GetView() const { return m_view; }
    void SetView(SWkeWebkit* view) { m_view = view; }
    void SetTargetWindow(HWND target) { m_target = target; }
    CBLLAdvertiseMgrLoader::ELoad GetLoadResult() const { return m_loader.GetLoadResult(); }
    // Replaces the component's manager (tests; not owned).
    void SetManagerForTests(IBLLAdvertiseMgr* manager) { m_manager = manager; }

private:
    static jsValue OnAdClickScript(jsExecState es, void* param);
    void Register();

    SWkeWebkit* m_view = nullptr;          // the bar's advertising view, recorded for the bar
    HWND m_target = 0;                     // the main window
    IBLLAdvertiseMgr* m_manager = nullptr; // the component's; null when it did not load
    CBLLAdvertiseMgrLoader m_loader;
};

// "adStatus('...')" for a status, with the status as a script string literal
// that no text can end early.
std::wstring AdStatusScript(const std::wstring& status);

// The system box, titled "提示", that tells the user why the component did not
// load (result is not kLoaded) and asks for a new installation.
void ShowAdvertiseLoadFailure(CBLLAdvertiseMgrLoader::ELoad result);
