/*
 * Opens the advertising component in the constructor and looks up its four exports by name. Unless
 * all four are found, the module is closed again and every pointer is cleared, so either all are
 * set or none. The outcome is kept for GetLoadResult, and GetManager calls the get export anew on
 * each call.
 */
#include "online/web/CBLLAdvertiseMgrLoader.h"

#include "online/web/ComponentPath.h"

#include <dlfcn.h>

namespace {
template <class F> F Export(void* module, const char* name) {
    return reinterpret_cast<F>(dlsym(module, name));
}
} // namespace

CBLLAdvertiseMgrLoader::CBLLAdvertiseMgrLoader() : CBLLAdvertiseMgrLoader(ProgramFolder()) {}

CBLLAdvertiseMgrLoader::CBLLAdvertiseMgrLoader(const std::wstring& programFolder) {
    m_result = Load(programFolder);
}

CBLLAdvertiseMgrLoader::~CBLLAdvertiseMgrLoader() {
    // The release export lives in the module, so it must run before Unload closes it.
    if (m_release)
        m_release();
    Unload();
}

IBLLAdvertiseMgr* CBLLAdvertiseMgrLoader::GetManager() const {
    return m_get ? m_get() : nullptr;
}

CBLLAdvertiseMgrLoader::ELoad CBLLAdvertiseMgrLoader::Load(const std::wstring& programFolder) {
    m_module = OpenComponent(programFolder, kAdvertiseFileName);
    if (!m_module)
        return ELoad::kNoModule;
    m_get = Export<GetBLLAdvertiseMgrFn>(m_module, "getBLLAdvertiseMgrDLL");
    m_get2 = Export<GetBLLAdvertiseMgr2Fn>(m_module, "getBLLAdvertiseMgrDLL2");
    m_release = Export<ReleaseBLLAdvertiseMgrFn>(m_module, "releaseBLLAdvertiseMgrDLL");
    m_release2 = Export<ReleaseBLLAdvertiseMgrFn>(m_module, "releaseBLLAdvertiseMgrDLL2");
    if (m_get && m_get2 && m_release && m_release2)
        return ELoad::kLoaded;
    Unload();
    return ELoad::kNoFunction;
}

void CBLLAdvertiseMgrLoader::Unload() {
    m_get = nullptr;
    m_get2 = nullptr;
    m_release = nullptr;
    m_release2 = nullptr;
    if (m_module)
        dlclose(m_module);
    m_module = nullptr;
}
