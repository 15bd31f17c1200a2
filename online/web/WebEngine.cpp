/*
 * Keeps one process-wide engine state: the opened module, the table built from it, and an optional
 * test table that Wke prefers. LoadWebEngine fills a no-op table symbol by symbol, so any missing
 * export stays callable. ShutdownWebEngine puts the no-ops back before unloading.
 */
#include "online/web/WebEngine.h"

#include "foundation/TextConvert.h"
#include "online/web/ComponentPath.h"
#include "platform/sysbox/SystemBox.h"

#include <dlfcn.h>

namespace {
template <class F> struct NoopOf;
// Specialised on a function pointer type, Call has that exact signature and returns a
// value-initialised result: zero, false, null or an all-zero wkeRect.
template <class R, class... A> struct NoopOf<R (*)(A...)> {
    static R Call(A...) { return R(); }
};

struct EngineState {
    void* module = nullptr;
    WkeFunctions loaded = NoopWkeFunctions();
    const WkeFunctions* fake = nullptr;
};

// A function-local static, built on first use, so Wke() works before any load.
EngineState& State() {
    static EngineState state;
    return state;
}

// A missing symbol keeps its no-op.
template <class F> bool LookUp(void* module, const char* name, F& slot) {
    if (void* symbol = dlsym(module, name)) {
        slot = reinterpret_cast<F>(symbol);
        return true;
    }
    return false;
}
} // namespace

WkeFunctions NoopWkeFunctions() {
    WkeFunctions table;
#define WKE_NOOP(ret, name, params) table.name = &NoopOf<decltype(table.name)>::Call;
    WKE_FUNCTIONS(WKE_NOOP)
#undef WKE_NOOP
    return table;
}

const WkeFunctions& Wke() {
    const EngineState& state = State();
    return state.fake ? *state.fake : state.loaded;
}

void SetWkeFunctionsForTests(const WkeFunctions* fake) {
    State().fake = fake;
}

bool IsWebEngineLoaded() {
    return State().module != nullptr;
}

WebEngineLoad LoadWebEngine(const std::wstring& programFolder) {
    EngineState& state = State();
    WebEngineLoad result;
    // A second load keeps the first module and reports an empty missing list.
    if (state.module) {
        result.loaded = true;
        return result;
    }
    void* module = OpenComponent(programFolder, kWebEngineFileName);
    if (!module)
        return result;
    state.module = module;
    WkeFunctions table = NoopWkeFunctions();
    // The initialiser runs before the other lookups. If it is absent, its no-op runs, and the
    // macro below lists it as missing.
    LookUp(module, "wkeInitializeEx", table.wkeInitializeEx);
    table.wkeInitializeEx(nullptr);
#define WKE_LOOKUP(ret, name, params)                                                              \
    if (!LookUp(module, #name, table.name))                                                        \
        result.missing.push_back(#name);
    WKE_FUNCTIONS(WKE_LOOKUP)
#undef WKE_LOOKUP
    for (const std::string& name : result.missing)
        ShowSystemBox(Utf8ToWide(name), L"wke api not found");
    state.loaded = table;
    result.loaded = true;
    return result;
}

WebEngineLoad LoadWebEngine() {
    return LoadWebEngine(ProgramFolder());
}

void ShutdownWebEngine() {
    EngineState& state = State();
    if (!state.module)
        return;
    // The table returns to no-ops before dlclose, so later calls never reach code that has been
    // unloaded.
    state.loaded.wkeShutdown();
    state.loaded = NoopWkeFunctions();
    dlclose(state.module);
    state.module = nullptr;
}
