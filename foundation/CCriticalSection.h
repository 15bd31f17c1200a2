#pragma once
// A lock that the thread holding it may take again, and that only that thread
// can release: Unlock from any other thread does nothing. CAutoLock holds one
// for a scope.
#include <atomic>
#include <mutex>
#include <thread>

class CCriticalSection {
public:
    CCriticalSection() = default;
    ~CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // The section is ready from construction and released by the destructor;
    // these two remain for callers that pair them, and do nothing.
    void Init() {}
    void Delete() {}

    // Blocks while another thread holds the section; a holder may lock again
    // and must unlock as often.
    void Lock();
    // True when the section was free or already held by this thread (then it is
    // held once more).
    bool TryLock();
    // Releases one hold when the calling thread is the owner; otherwise nothing.
    void Unlock();
    bool IsHeldByCurrentThread() const;

private:
    void TakeOwnership();

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // touched only by the owner
};

// Takes the section for its scope. A null section is never locked; the
// destructor releases only when this thread still owns the section.
class CAutoLock {
public:
    explicit CAutoLock(CCriticalSection* section);
    ~CAutoLock();
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    bool IsLocked() const { return m_locked; }

private:
    CCriticalSection* m_section; // not owned; outlives the guard
    bool m_locked = false;
};
