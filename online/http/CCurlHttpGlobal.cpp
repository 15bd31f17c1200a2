/*
 * Guards libcurl's process-wide start with one mutex and a flag that only a successful
 * curl_global_init sets.
 */
#include "online/http/CCurlHttpGlobal.h"

#include <curl/curl.h>
#include <mutex>

namespace {

std::mutex g_globalMutex;
bool g_started = false; // guarded by g_globalMutex

} // namespace

bool CCurlHttpGlobal::init() {
    std::lock_guard lock(g_globalMutex);
    if (!g_started)
        g_started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return g_started;
}

void CCurlHttpGlobal::cleanup() {
    std::lock_guard lock(g_globalMutex);
    curl_global_cleanup();
}
