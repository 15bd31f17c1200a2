/*
 * Loads the crash-capture shared object with dlopen, resolves its export and keeps the manager it
 * returns. Load always starts with Init, which stops any running capture and releases an earlier
 * handle, so calling it twice keeps only one handle. Every failure path goes through Fail, which
 * shows a box and yields false.
 */
#include "online/crash/CCatchHelperDll.h"

#include "online/web/ComponentPath.h"
#include "platform/sysbox/SystemBox.h"

#include <dlfcn.h>

namespace {

constexpr const wchar_t* kBoxTitle = L"提示";

} // namespace

CCatchHelperDll::CCatchHelperDll(std::wstring programFolder)
    : m_programFolder(std::move(programFolder)) {}

CCatchHelperDll::~CCatchHelperDll() {
    if (m_manager)
        m_manager->StopCapture();
}

bool CCatchHelperDll::Init() {
    Unload();
    return true;
}

bool CCatchHelperDll::Load() {
    Init();
    // Never unmapped: a capture thread may outlive the handle.
    m_module = OpenComponent(m_programFolder.empty() ? ProgramFolder() : m_programFolder, kFileName,
                             RTLD_NODELETE);
    if (!m_module)
        return Fail(L"无法加载DLL,catchhelper.dll");
    m_export = reinterpret_cast<GetDumpCatchMgrFunc>(dlsym(m_module, kDumpCatchExportName));
    if (!m_export)
        return Fail(L"无法获取导出函数,getBLLDumpCatchMgrExportInterface");
    m_manager = m_export();
    if (!m_manager)
        return Fail(L"函数返回空,getBLLDumpCatchMgrExportInterface");
    return true;
}

bool CCatchHelperDll::FreeDll() {
    if (!m_module)
        return true;
    bool freed = dlclose(m_module) == 0;
    m_module = nullptr;
    return freed;
}

void CCatchHelperDll::ClearFields() {
    m_module = nullptr;
    m_export = nullptr;
    m_manager = nullptr;
}

bool CCatchHelperDll::Unload() {
    // Stopped before the handle is released, since the manager is the component's.
    if (m_manager)
        m_manager->StopCapture();
    bool freed = FreeDll();
    // Cleared even when dlclose failed, so no stale export or manager pointer survives.
    ClearFields();
    return freed;
}

bool CCatchHelperDll::Fail(const wchar_t* text) {
    ShowSystemBox(kBoxTitle, text);
    return false;
}
