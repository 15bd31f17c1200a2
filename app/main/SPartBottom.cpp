/*
 * Drives the main window's bottom bar. The constructor loads the advertising component, from the
 * test folder when one is set. Init binds the advertising view when the variant shows one, finds
 * the buttons and labels, and subscribes their clicks. Web-page load events show or hide the
 * advertising view. Copied-data messages run scripts in it. The update button's click is handed to
 * the caption bar as a posted command.
 */
#include "app/main/SPartBottom.h"

#include "app/main/MainNotices.h"
#include "app/main/SPartCaption.h"
#include "foundation/AdCopyData.h"
#include "kit/SHostWnd.h"
#include "online/CSettingsProvider.h"
#include "online/ui/web/SWkeWebkit.h"
#include "online/web/WebEngine.h"
#include "platform/shell/Shell.h"

namespace {
constexpr wchar_t kVersion[] = L"2.0.1";
constexpr wchar_t kVersionCode[] = L"201";

// Read only by the constructor, so a test must set it before the bar is built. Empty means the
// component's default location.
std::wstring& ComponentFolder() {
    static std::wstring folder;
    return folder;
}

// A missing button is skipped. The handler returns true so the click counts as handled.
void OnClick(SWindow* button, std::function<void()> action) {
    if (button)
        button->SubscribeEvent(EVT_CMD, [action = std::move(action)](EventArgs*) {
            action();
            return true;
        });
}
} // namespace

SPartBottom::SPartBottom(SHostWnd* owner, SCtrlPart* part)
    : ISCtrlPartHandler(owner, part),
      m_advertise(ComponentFolder().empty()
                      ? std::make_unique<CBLLAdvertiseUI>()
                      : std::make_unique<CBLLAdvertiseUI>(ComponentFolder())) {}

void SPartBottom::SetComponentFolderForTests(const std::wstring& folder) {
    ComponentFolder() = folder;
}

bool SPartBottom::ShowsUpdate(const SStringW& published) {
    // The comparison is by code point, not by number: "3" shows the button, "1000" does not,
    // because '1' sorts below '2'.
    return !published.empty() && published.compare(kVersionCode) > 0;
}

void SPartBottom::Init() {
    // The advertising view is bound before the buttons are looked up. SPartBottomOvs clears the
    // flag in its constructor, so it never binds the view.
    if (m_showsAdvertising)
        BindAdvertiseView();
    m_web = FindChildByName(L"btn_web");
    m_customer = FindChildByName(L"btn_customer");
    m_update = FindChildByName(L"btn_update");
    m_version = FindChildByName(L"version");
    SubscribeButtons();
    if (m_version)
        m_version->SetWindowText(TrText(L"版本号：v") + kVersion);
    if (m_update) {
        // The button's visibility comes from the settings provider's published version. The
        // relayout lets the bar close up when the button is hidden.
        m_update->SetVisible(ShowsUpdate(CSettingsProvider::Instance().PublishedVersion()));
        m_update->RequestRelayout();
    }
}

void SPartBottom::SubscribeButtons() {
    OnClick(m_web, [] { OpenWebAddress(CSettingsProvider::Instance().ProductPageUrl()); });
    OnClick(m_customer, [] {
        CSettingsProvider::Instance().OpenProductSite(L"Tallowmere Audio Editor", L"pc_button", 0,
                                                      kApplicationSiteAddress);
    });
    OnClick(m_update, [this] { OnUpdateClick(); });
}

void SPartBottom::BindAdvertiseView() {
    SWindow* view = FindChildByName(L"ui_ad");
    m_adView = view && view->IsClass(SWkeWebkit::GetClassName()) ? static_cast<SWkeWebkit*>(view)
                                                                 : nullptr;
    if (!m_adView)
        return;
    // The handler keeps a raw pointer to the view. Events other than finished or failed loads
    // return false and are left to other handlers.
    m_adView->SubscribeEvent(EventWkeNotify::kEventId, [view = m_adView](EventArgs* e) {
        const int code = static_cast<EventWkeNotify*>(e)->code;
        if (code != EventWkeNotify::kLoadingFinished && code != EventWkeNotify::kLoadFailed)
            return false;
        view->SetVisible(code == EventWkeNotify::kLoadingFinished);
        return true;
    });
    m_advertise->SetView(m_adView);
    m_advertise->SetTargetWindow(GetOwner()->GetHwnd());
    m_advertise->BindJsFunctions();
}

void SPartBottom::OnCopyData(WPARAM, LPARAM lParam) {
    const auto* header = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // The record's size must equal kAdCopyDataBytes exactly before lpData is read as an
    // AdCopyData.
    if (!header || header->cbData != kAdCopyDataBytes || !header->lpData || !m_adView)
        return;
    const auto* record = static_cast<const AdCopyData*>(header->lpData);
    // The script runs only for the run-script command, with a non-null script, while the view has
    // a live web view.
    if (record->command == kAdCommandRunScript && record->script && m_adView->GetWebView())
        Wke().wkeRunJSW(m_adView->GetWebView(), record->script);
}

void SPartBottom::OnUpdateClick() {
    // A posted WM_COMMAND with wParam kCmdUpdate has notify code 0. It reaches
    // SPartCaption::OnCommand after this click handler has returned.
    PostMessage(GetOwner()->GetHwnd(), WM_COMMAND, SPartCaption::kCmdUpdate, 0);
}
