#pragma once
// A pop-up menu loaded from a menu resource:
//   <menu font="size:14" minWidth="140" textOffset="5" trCtx="text">
//     <item id="1">Software Guide</item> ... <sep/> ...
//   </menu>
// The chosen item reaches the owner window as WM_COMMAND with code 0.
#include "foundation/SString.h"
#include "kit/KitDefs.h"

#include <vector>

class SMenuEx {
public:
    struct Item {
        int id = 0;    // 0 for a separator
        SStringW text; // translated
    };

    // False when the resource is missing or its root is not <menu>.
    bool LoadMenu(const SStringW& resName);
    const std::vector<Item>& Items() const { return m_items; }
    // Shows the menu with its top-left corner at the screen point and waits
    // for a choice; sizes in dp at scale percent. The chosen id is sent to the
    // owner as WM_COMMAND (code 0) before this returns it; 0 when nothing was chosen.
    int TrackPopupMenu(int x, int y, HWND owner, int scale = 100);

private:
    std::vector<Item> m_items;
    SStringW m_font;
    int m_minWidth = 0;
    int m_textOffset = 0;
};
