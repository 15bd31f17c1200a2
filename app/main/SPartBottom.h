#pragma once
// The main window's bottom bar: the version label and the update button, whose
// click asks the caption for "Check for Updates".
#include "view/ISCtrlPartHandler.h"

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

private:
    void OnUpdateClick();
    SWindow* m_update = nullptr;
    SWindow* m_version = nullptr;
};

class SPartBottomOvs : public SPartBottom {
public:
    using SPartBottom::SPartBottom;
};
