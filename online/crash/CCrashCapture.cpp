/*
 * Wraps the loader and the upload observer; Start loads the component, then registers m_upload
 * with its registry, and returns false when either step yields nothing.
 */
#include "online/crash/CCrashCapture.h"

CCrashCapture::CCrashCapture(std::wstring programFolder, int connectTimeoutMs,
                             int transferTimeoutMs)
    : m_upload(connectTimeoutMs, transferTimeoutMs), m_loader(std::move(programFolder)) {}

bool CCrashCapture::Start() {
    if (!m_loader.Load())
        return false;
    CDumpCatchNotifyExInterface* registry = m_loader.GetInterface()->GetRegistry();
    if (!registry)
        return false;
    registry->AddObserver(&m_upload);
    return true;
}
