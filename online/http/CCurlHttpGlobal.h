#pragma once
// libcurl's process-wide start-up, shared by every request object.

class CCurlHttpGlobal {
public:
    CCurlHttpGlobal() = default;
    ~CCurlHttpGlobal() = default;
    CCurlHttpGlobal(const CCurlHttpGlobal&) = delete;
    CCurlHttpGlobal& operator=(const CCurlHttpGlobal&) = delete;

    // Starts libcurl once per process; a failed start is tried again by the
    // next call. True when libcurl is started.
    static bool init();
    // libcurl's global clean-up. Only for the very end of the process: no
    // request may run at or after it, and the start is not repeated.
    static void cleanup();
};
