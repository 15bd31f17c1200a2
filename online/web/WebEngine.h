#pragma once
// Loading the web engine component and the table every engine call goes through.
// UI thread only.
#include "online/web/WkeApi.h"

#include <string>
#include <vector>

// One pointer per engine function. Every entry is callable: a function the
// engine lacks, or every function while no engine is loaded, does nothing and
// returns zero (so no view is ever made without an engine).
struct WkeFunctions {
#define WKE_POINTER(ret, name, params) ret(*name) params;
    WKE_FUNCTIONS(WKE_POINTER)
#undef WKE_POINTER
};

// The table in use: the loaded engine's, a test's, or no-ops.
const WkeFunctions& Wke();
// A table of no-ops, for a fake to fill in.
WkeFunctions NoopWkeFunctions();
// Replaces the table in use until called again with null (tests).
void SetWkeFunctionsForTests(const WkeFunctions* fake);

struct WebEngineLoad {
    bool loaded = false;              // the file opened and initialised
    std::vector<std::string> missing; // functions it lacks, in interface order
};

// Opens kWebEngineFileName in the folder (absolute), calls
// wkeInitializeEx without settings, then looks up every function. Each missing
// function is reported in a system box titled with its name. A file that does
// not open leaves the no-op table. Loading twice keeps the first engine.
WebEngineLoad LoadWebEngine(const std::wstring& programFolder);
// The same from the running program's folder.
WebEngineLoad LoadWebEngine();
bool IsWebEngineLoaded();
// wkeShutdown, then the engine is unloaded and the table is no-ops again.
void ShutdownWebEngine();
