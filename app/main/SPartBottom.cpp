#include "app/main/SPartBottom.h"

#include "app/main/MainNotices.h"
#include "app/main/SPartCaption.h"
#include "kit/SHostWnd.h"
#include "online/CSettingsProvider.h"

namespace {
constexpr wchar_t kVersion[] = L"2.0.1";
constexpr wchar_t kVersionCode[] = L"201";

std::wstring& ComponentFolder() {
    static std::wstring folder;
    return folder;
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
    return !published.empty() && published.compare(kVersionCode) > 0;
}

void SPartBottom::Init() {
    m_update = FindChildByName(L"btn_update");
    m_version = FindChildByName(L"version");
    if (m_update)
        m_update->SubscribeEvent(EVT_CMD, [this](EventArgs*) {
            OnUpdateClick();
            return true;
        });
    if (m_version)
        m_version->SetWindowText(TrText(L"版本号：v") + kVersion);
    if (m_update) {
        m_update->SetVisible(ShowsUpdate(CSettingsProvider::Instance().PublishedVersion()));
        m_update->RequestRelayout();
    }
}

void SPartBottom::OnUpdateClick() {
    PostMessage(GetOwner()->GetHwnd(), WM_COMMAND, SPartCaption::kCmdUpdate, 0);
}
