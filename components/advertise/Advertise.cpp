// The advertising component: it keeps the sink it is given, shows nothing and
// ignores clicks.
#include "online/web/IBLLAdvertiseMgr.h"

#define ADV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
class CAdvertiseMgr final : public IBLLAdvertiseMgr {
public:
    void OnAdClick(const wchar_t*, const wchar_t*, const wchar_t*) override {}
    void RegisterSink(IBLLAdvertiseMgrInterface* sink) override { m_sink = sink; }

private:
    IBLLAdvertiseMgrInterface* m_sink = nullptr; // not owned
};

CAdvertiseMgr& Manager() {
    static CAdvertiseMgr manager;
    return manager;
}
} // namespace

ADV_EXPORT IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL() {
    return &Manager();
}

ADV_EXPORT void* getBLLAdvertiseMgrDLL2() {
    return nullptr;
}

ADV_EXPORT void releaseBLLAdvertiseMgrDLL() {
    Manager().RegisterSink(nullptr);
}

ADV_EXPORT void releaseBLLAdvertiseMgrDLL2() {}
