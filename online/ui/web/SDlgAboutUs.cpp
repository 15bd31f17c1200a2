/*
 * The About dialog: OnInit fills the version, web page and company controls, and OnFireEvent
 * handles the close, customer and website commands. Opening the site goes through OpenSite, which
 * uses the test opener when one was set and the settings provider otherwise.
 */
#include "online/ui/web/SDlgAboutUs.h"

#include "kit/program/ResourceNames.h"
#include "online/CSettingsProvider.h"
#include "platform/shell/Shell.h"

namespace {
// A function-local static, made on first use and empty until a test sets it.
SDlgAboutUs::SiteOpener& TestOpener() {
    static SDlgAboutUs::SiteOpener opener;
    return opener;
}

int OpenSite(const std::wstring& title, const std::wstring& source, int kind,
             const std::wstring& address) {
    if (TestOpener())
        return TestOpener()(title, source, kind, address);
    return CSettingsProvider::Instance().OpenProductSite(title, source, kind, address);
}
} // namespace

void SDlgAboutUs::SetSiteOpenerForTests(SiteOpener opener) {
    TestOpener() = std::move(opener);
}

SDlgAboutUs::SDlgAboutUs() : SDlgBase(R::LAYOUTGLOBAL::XML_ABOUTUS) {}

bool SDlgAboutUs::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // OnInit runs first, and WM_INITDIALOG still reaches the base below.
    if (msg == WM_INITDIALOG)
        OnInit();
    // Closing ends the dialog with IDCLOSE and does not pass WM_CLOSE on to the base.
    if (msg == WM_CLOSE) {
        EndDialog(IDCLOSE);
        return true;
    }
    return SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
}

void SDlgAboutUs::OnInit() {
    if (SWindow* version = FindChildByName(L"version"))
        version->SetWindowText(std::wstring(L"v ") + kInstalledVersion);
    if (SWindow* website = FindChildByName(L"website")) {
        const std::wstring page = CSettingsProvider::Instance().ProductPageUrl();
        website->SetWindowText(page);
        // The href holds the same page, and it is read back when "website" is clicked.
        website->SetAttribute(L"href", page);
    }
    if (SWindow* company = FindChildByName(L"company"))
        company->SetWindowText(L"");
}

bool SDlgAboutUs::OnFireEvent(EventArgs& evt) {
    if (evt.id != EVT_CMD)
        return SDlgBase::OnFireEvent(evt);
    if (evt.nameFrom == L"btn_close") {
        EndDialog(IDCLOSE);
        return true;
    }
    if (evt.nameFrom == L"customer") {
        OpenSite(L"Tallowmere Audio Editor", L"pc_menu", 0, kApplicationSiteAddress);
        return true;
    }
    // A click without a sender goes on to the base.
    if (evt.nameFrom == L"website" && evt.sender) {
        OpenWebAddress(evt.sender->GetAttribute(L"href"));
        return true;
    }
    return SDlgBase::OnFireEvent(evt);
}
