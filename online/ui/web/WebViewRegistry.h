#pragma once
// Which web-view control shows which engine view, so script handlers can find
// the control (and its dialog) behind a calling view. UI thread only.
#include "online/web/WkeApi.h"

class SWkeWebkit;

void RegisterWebView(wkeWebView view, SWkeWebkit* control);
void UnregisterWebView(wkeWebView view);
// The control, or null for a view no control shows (or a null view).
SWkeWebkit* FindWebView(wkeWebView view);
