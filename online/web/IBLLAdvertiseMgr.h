#pragma once
// The advertising component's interface, shared by the component and the
// program: its manager, the program's sink, and the four exports.
#include <cstdint>

// The program's sink; the component calls it on the UI thread.
class IBLLAdvertiseMgrInterface {
public:
    // A status for the advertising page (any text; the sink makes it safe).
    virtual void RunAdStatus(const wchar_t* status) = 0;
    virtual ~IBLLAdvertiseMgrInterface() = default;
    // Binds the page's script functions; true when bound.
    virtual bool BindJsFunctions() = 0;
};

// The component's manager; it lives until releaseBLLAdvertiseMgrDLL.
class IBLLAdvertiseMgr {
public:
    // The three texts of a click on the advertising page.
    virtual void OnAdClick(const wchar_t* first, const wchar_t* second, const wchar_t* third) = 0;
    // The sink stays registered until the component is released (null clears it).
    virtual void RegisterSink(IBLLAdvertiseMgrInterface* sink) = 0;

protected:
    ~IBLLAdvertiseMgr() = default; // never deleted by the program
};

extern "C" {
typedef IBLLAdvertiseMgr* (*GetBLLAdvertiseMgrFn)();
typedef void* (*GetBLLAdvertiseMgr2Fn)();
typedef void (*ReleaseBLLAdvertiseMgrFn)();
}

// The component's file in the program folder.
inline constexpr char kAdvertiseFileName[] = "libadv.so";
