/*
 * Drives the main window's caption bar. Init registers the owner window with the dialog stack,
 * sets the title, and makes the menu button drop the program menu. The menu's choices and the
 * bottom bar's posted update command come back through OnCommand, which opens help, runs the
 * updater or shows the about dialog. SPartCaptionOvs differs only in the menu resource it loads.
 */
#include "app/main/SPartCaption.h"

#include "app/SDlgGuide.h"
#include "app/UiHelpers.h"
#include "kit/SHostWnd.h"
#include "kit/SMenuEx.h"
#include "kit/program/CDlgStack.h"
#include "kit/program/ResourceNames.h"
#include "online/ui/update/CheckForUpdates.h"
#include "online/ui/web/SDlgWke.h"
#include "view/SCtrlPart.h"

#include <QWidget>

namespace {
constexpr wchar_t kTitle[] = L"Tallowmere Audio Editor";
constexpr int kMenuDropDp = 10; // gap between the button and the menu
constexpr int kAboutMode = 5;
} // namespace

// The default menu resource, which the Ovs constructor replaces before Init or PopupMenu can read
// it.
SPartCaption::SPartCaption(SHostWnd* owner, SCtrlPart* part)
    : ISCtrlPartHandler(owner, part), m_menuResource(R::SMENUEX::menu) {}

SPartCaptionOvs::SPartCaptionOvs(SHostWnd* owner, SCtrlPart* part) : SPartCaption(owner, part) {
    m_menuResource = R::LAYOUTGLOBAL::menu_caption_ovs;
}

void SPartCaption::Init() {
    // Registering here gives the dialog stack an owner window, which the about dialog later uses
    // as its parent.
    CDlgStack::Instance()->AddWindow(GetOwner()->GetHwnd());
    m_menuButton = FindChildByName(L"btn_menu");
    m_title = FindChildByName(L"text_title");
    if (m_menuButton)
        m_menuButton->SubscribeEvent(EVT_CMD, [this](EventArgs*) {
            PopupMenu();
            return true;
        });
    if (m_title)
        m_title->SetWindowText(kTitle);
    // The same title goes on the caption label and on the host window.
    GetOwner()->SetWindowTitle(kTitle);
}

void SPartCaption::PopupMenu() {
    QWidget* widget = GetOwner()->Widget();
    if (!m_menuButton || !widget)
        return;
    // The menu is anchored one pixel below the button's bottom-left corner, after the owner's
    // placement is synced and the point is mapped to screen coordinates.
    const QRect rc = m_menuButton->GetWindowRect();
    GetOwner()->SyncPlaceWithServer();
    const QPoint at = widget->mapToGlobal(rc.bottomLeft() + QPoint(0, 1));
    const int scale = m_menuButton->GetScale();
    SMenuEx menu;
    // A menu that fails to load shows nothing. The drop gap is scaled by the button's scale.
    if (menu.LoadMenu(m_menuResource))
        menu.TrackPopupMenu(at.x(), at.y() + ScalePercent(kMenuDropDp, scale),
                            GetOwner()->GetHwnd(), scale);
}

void SPartCaption::OnCommand(int code, int id, LPARAM) {
    // Only notify code 0 is handled, from menu choices and the posted update command.
    if (code != 0)
        return;
    if (id == kCmdHelp) {
        OpenHelpPage();
    } else if (id == kCmdUpdate) {
        // The updater has started: close as the close button does, asking first.
        if (CheckForUpdates(0, true))
            PostMessage(GetOwner()->GetHwnd(), WM_CLOSE, 0, 0);
    } else if (id == kCmdAbout) {
        SDlgWke about;
        about.SetMode(kAboutMode);
        about.DoModal(CDlgStack::Instance()->GetOwnerWindow());
    }
}
