#pragma once
// The loader of the crash-capture component (components/crashcapture): loads
// it by absolute path from the program folder, calls its export and keeps the
// manager. Start-up uses it through CCrashCapture, which also owns the upload
// observer and switches the capture off before that observer goes.
#include "online/crash/DumpCatchInterface.h"

#include <string>

class CCatchHelperDll {
public:
    // The component's file in the program folder.
    static constexpr const char* kFileName = "catchhelper.so";

    // programFolder: the absolute folder that holds the component; empty means
    // the folder of the running program. A relative folder loads nothing.
    explicit CCatchHelperDll(std::wstring programFolder = L"");
    CCatchHelperDll(const CCatchHelperDll&) = delete;
    CCatchHelperDll& operator=(const CCatchHelperDll&) = delete;
    // Switches a running capture off; unloads nothing.
    virtual ~CCatchHelperDll();

    // Unload, then true.
    virtual bool Init();
    // Init, then loads the component, looks up its export and calls it. Each
    // failure shows a system box titled "提示" and returns false: no file
    // "无法加载DLL,catchhelper.dll", no export "无法获取导出函数,
    // getBLLDumpCatchMgrExportInterface", a null manager "函数返回空,
    // getBLLDumpCatchMgrExportInterface".
    virtual bool Load();
    // Releases the module when one is held (false when that fails); true otherwise.
    virtual bool FreeDll();
    virtual void ClearFields();
    // Switches the capture off, FreeDll, ClearFields; FreeDll's result. The
    // component stays mapped: its reporter thread may still be ending.
    virtual bool Unload();

    IBLLDumpCatchMgr* GetInterface() const { return m_manager; }

private:
    bool Fail(const wchar_t* text);

    void* m_module = nullptr; // dlopen handle, owned
    GetDumpCatchMgrFunc m_export = nullptr;
    IBLLDumpCatchMgr* m_manager = nullptr; // the component's; lives as long as the process
    std::wstring m_programFolder;
};
