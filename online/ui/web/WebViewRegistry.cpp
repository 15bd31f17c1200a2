/*
 * Keeps a map, made on first use, from each engine view to the control showing it: RegisterWebView
 * adds or replaces an entry, UnregisterWebView drops it, and FindWebView looks it up.
 */
#include "online/ui/web/WebViewRegistry.h"

#include <map>

namespace {
std::map<wkeWebView, SWkeWebkit*>& Registry() {
    static std::map<wkeWebView, SWkeWebkit*> registry;
    return registry;
}
} // namespace

void RegisterWebView(wkeWebView view, SWkeWebkit* control) {
    Registry()[view] = control;
}

void UnregisterWebView(wkeWebView view) {
    Registry().erase(view);
}

SWkeWebkit* FindWebView(wkeWebView view) {
    auto it = Registry().find(view);
    return it == Registry().end() ? nullptr : it->second;
}
