#pragma once
// What both dialog bases add to a kit host window: a style pool filled from the
// layout's theme section, message receivers, the program's tooltip and DPI handling.
#include "kit/SHostWnd.h"
#include "kit/SStylePool.h"

#include <functional>
#include <memory>
#include <vector>

using TooltipFactory = std::function<std::unique_ptr<IToolTip>(SHostWnd&)>;
// The program's tooltip manager, put in place of the kit's default tip of every
// dialog window at WM_CREATE (none until the program sets one).
void SetProgramTooltipFactory(TooltipFactory factory);

class SDlgShared {
public:
    ~SDlgShared();
    // Fills the pool from the root's "themeStyle" section (emptying a pool left
    // by an earlier load) and pushes it when it holds styles.
    void LoadThemeStyles(pugi::xml_node root);
    SStylePool& Pool() { return m_pool; }

    void AddReceiver(SWindow* receiver) { m_receivers.push_back(receiver); }
    void RemoveReceiver(SWindow* receiver);
    void ClearReceivers() { m_receivers.clear(); }
    // Timer, copy-data, command and user messages go to the receivers in turn.
    bool OfferToReceivers(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    static bool IsReceiverMessage(UINT msg);

    // The shared part of both message maps: the tooltip swap at WM_CREATE and
    // WM_DESTROY, the receivers, then the kit's map, then DPI handling.
    bool Chain(SHostWnd& host, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
               const std::function<bool()>& kitMap);
    bool tooltipFlag = true;

private:
    // WM_CREATE swaps the kit's tip for the program's; WM_DESTROY drops it.
    void SwapTooltip(SHostWnd& host, UINT msg) const;
    void PopPool();
    SStylePool m_pool;
    bool m_pushed = false;
    std::vector<SWindow*> m_receivers;
};
