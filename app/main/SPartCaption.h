#pragma once
// The main window's caption bar: title, registration with the dialog stack and
// the program menu under the menu button, whose commands it carries out.
#include "view/ISCtrlPartHandler.h"

class SPartCaption : public ISCtrlPartHandler {
public:
    static constexpr int kCmdHelp = 1;
    static constexpr int kCmdUpdate = 4;
    static constexpr int kCmdAbout = 6;

    SPartCaption(SHostWnd* owner, SCtrlPart* part);
    void Init() override;
    // Code 0: menu commands and the update button's posted command.
    void OnCommand(int code, int id, LPARAM lParam) override;
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
    void OnCopyData(WPARAM, LPARAM) override {}
    // Drops the menu down under the menu button; the choice comes back as WM_COMMAND.
    virtual void PopupMenu();

protected:
    SStringW m_menuResource;

private:
    SWindow* m_title = nullptr;
    SWindow* m_menuButton = nullptr;
};

// The variant the main window uses: the same with the program's own menu.
class SPartCaptionOvs : public SPartCaption {
public:
    SPartCaptionOvs(SHostWnd* owner, SCtrlPart* part);
};
