/*
 * Loads a menu resource into a list of items and shows it as a Qt pop-up. LoadMenu reads the font,
 * minimum width, text offset and translation context from the menu element, then each item and sep
 * child in order, skipping any other element. TrackPopupMenu builds a QMenu from those items,
 * styles it to the scale, runs it until the user chooses or dismisses it, and sends the chosen id
 * to the owner.
 */
#include "kit/SMenuEx.h"

#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SHostWnd.h"

#include <QMenu>

bool SMenuEx::LoadMenu(const SStringW& resName) {
    // Cleared first, so a failed load leaves no items rather than the previous menu's.
    m_items.clear();
    SApplication* app = SApplication::Instance();
    pugi::xml_document doc;
    if (!app || !app->LoadXmlDocument(doc, resName))
        return false;
    pugi::xml_node menu = doc.child("menu");
    if (!menu)
        return false;
    m_font = Utf8ToWide(menu.attribute("font").as_string());
    m_minWidth = menu.attribute("minWidth").as_int(0);
    m_textOffset = menu.attribute("textOffset").as_int(0);
    const SStringW context = Utf8ToWide(menu.attribute("trCtx").as_string());
    for (pugi::xml_node node : menu.children()) {
        if (std::string(node.name()) == "sep")
            m_items.push_back({});
        else if (std::string(node.name()) == "item")
            m_items.push_back({node.attribute("id").as_int(0),
                               app->Translator().tr(Utf8ToWide(node.child_value()), context)});
    }
    return true;
}

int SMenuEx::TrackPopupMenu(int x, int y, HWND owner, int scale) {
    SApplication* app = SApplication::Instance();
    SHostWnd* host = SHostWnd::FromHwnd(owner);
    QMenu menu(host ? host->Widget() : nullptr);
    menu.setFont(app->GetFont(m_font, scale));
    // Example: textOffset 5 at scale 150 gives pad 7 (integer division), side padding 28 px, and
    // minWidth 140 gives min-width 210 − 56 = 154, so padding plus min-width add back to the
    // scaled width.
    const int pad = m_textOffset * scale / 100;
    menu.setStyleSheet(
        QString("QMenu{background:#FFFFFF;border:1px solid #E3E5E8;padding:4px 0;}"
                "QMenu::item{padding:6px %1px 6px %2px;min-width:%3px;color:#333333;}"
                "QMenu::item:selected{background:#EEF3FE;color:#2F6BEB;}"
                "QMenu::separator{height:1px;background:#EBECF0;margin:4px 0;}")
            .arg(pad * 4)
            .arg(pad * 4)
            .arg(m_minWidth * scale / 100 - pad * 8));
    for (const Item& item : m_items) {
        if (item.id == 0)
            menu.addSeparator();
        else
            menu.addAction(ToQ(item.text))->setData(item.id);
    }
    QAction* chosen = menu.exec(QPoint(x, y));
    const int id = chosen ? chosen->data().toInt() : 0;
    // The owner is looked up again after the menu closes, and nothing is sent when it is not
    // found; the id's low 16 bits go in wParam with a zero code.
    if (id && (host = SHostWnd::FromHwnd(owner)))
        host->SendMessage(WM_COMMAND, WPARAM(id & 0xFFFF), 0);
    return id;
}
