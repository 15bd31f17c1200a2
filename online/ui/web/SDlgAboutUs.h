#pragma once
// The About dialog: the version, the product's web page and a link to the
// maker's online service. Ends with 8 (close).
#include "kit/program/SDlgBase.h"

#include <functional>
#include <string>

class SDlgAboutUs : public SDlgBase {
public:
    // Opens a page of the maker's site: (title, source, kind, address) -> 0 or -1.
    using SiteOpener =
        std::function<int(const std::wstring&, const std::wstring&, int, const std::wstring&)>;

    SDlgAboutUs();
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // "btn_close" (either) ends with 8, "customer" opens the online service,
    // "website" its page.
    bool OnFireEvent(EventArgs& evt) override;

    // Tests: replaces the settings provider's OpenProductSite (empty restores it).
    static void SetSiteOpenerForTests(SiteOpener opener);

private:
    void OnInit();
};
