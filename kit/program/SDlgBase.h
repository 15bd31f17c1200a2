#pragma once
// Base of every modal dialog: registers in CDlgStack while open, so the
// program's top-level windows stay disabled until the last dialog has ended.
#include "kit/SHostDialog.h"
#include "kit/program/IDlgRecall.h"
#include "kit/program/SDlgShared.h"

#include <memory>

class SDlgBaseWnd;

class SDlgBase : public SHostDialog, public IDlgRecall {
public:
    static constexpr int kMaskTimer = 2022072717;
    static constexpr int kRecallCode = 100;

    explicit SDlgBase(const SStringW& layoutName);
    ~SDlgBase() override;
    // The dialog leaves CDlgStack however its modal run ended, also when its
    // window could not be made.
    int DoModal(HWND owner = 0) override;
    void EndDialog(int code) override;
    int Recall() override;
    HWND GetRecallHwnd() const override { return GetHwnd(); }

    void AddReceiver(SWindow* receiver) { m_shared.AddReceiver(receiver); }
    void RemoveReceiver(SWindow* receiver) { m_shared.RemoveReceiver(receiver); }
    void ClearReceivers() { m_shared.ClearReceivers(); }
    SStylePool& StylePool() { return m_shared.Pool(); }
    void SetMaskFlag(bool mask) { m_maskFlag = mask; }
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool InitFromXml(pugi::xml_node node) override;

private:
    // The owner's rectangle the mask covers.
    QRect MaskRect() const;
    HWND ShowMask(HWND owner);
    void HideMask(bool ownerHadFocus);

    SDlgShared m_shared;
    std::shared_ptr<SDlgBaseWnd> m_mask;
    bool m_maskFlag = false;
    HWND m_maskOwner = 0;
};
