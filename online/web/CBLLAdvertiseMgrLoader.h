#pragma once
// Loads the advertising component from the program folder and holds its four
// exports. UI thread only.
#include "online/web/IBLLAdvertiseMgr.h"

#include <string>

class CBLLAdvertiseMgrLoader {
public:
    enum class ELoad { kLoaded, kNoModule, kNoFunction };

    // Loads from the running program's folder.
    CBLLAdvertiseMgrLoader();
    // Loads from folder (absolute), for tests.
    explicit CBLLAdvertiseMgrLoader(const std::wstring& programFolder);
    // Releases the component's manager, then unloads it.
    virtual ~CBLLAdvertiseMgrLoader();
    CBLLAdvertiseMgrLoader(const CBLLAdvertiseMgrLoader&) = delete;
    CBLLAdvertiseMgrLoader& operator=(const CBLLAdvertiseMgrLoader&) = delete;

    // kNoFunction when any of the four exports is missing; nothing stays loaded
    // after a failure.
    ELoad GetLoadResult() const { return m_result; }
    // The manager, or null when the component did not load.
    IBLLAdvertiseMgr* GetManager() const;

private:
    ELoad Load(const std::wstring& programFolder);
    void Unload();

    void* m_module = nullptr;
    GetBLLAdvertiseMgrFn m_get = nullptr;
    GetBLLAdvertiseMgr2Fn m_get2 = nullptr;
    ReleaseBLLAdvertiseMgrFn m_release = nullptr;
    ReleaseBLLAdvertiseMgrFn m_release2 = nullptr;
    ELoad m_result = ELoad::kNoModule;
};
