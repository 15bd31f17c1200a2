#include "foundation/CCriticalSection.h"

void CCriticalSection::Lock() {
    m_mutex.lock();
    TakeOwnership();
}

bool CCriticalSection::TryLock() {
    if (!m_mutex.try_lock())
        return false;
    TakeOwnership();
    return true;
}

void CCriticalSection::TakeOwnership() {
    if (m_depth++ == 0)
        m_owner.store(std::this_thread::get_id());
}

void CCriticalSection::Unlock() {
    // Unlocking a mutex from a thread that does not hold it is undefined, so a
    // stray release is ignored here.
    if (!IsHeldByCurrentThread())
        return;
    if (--m_depth == 0)
        m_owner.store(std::thread::id());
    m_mutex.unlock();
}

bool CCriticalSection::IsHeldByCurrentThread() const {
    return m_owner.load() == std::this_thread::get_id();
}

CAutoLock::CAutoLock(CCriticalSection* section) : m_section(section) {
    if (m_section) {
        m_section->Lock();
        m_locked = true;
    }
}

CAutoLock::~CAutoLock() {
    if (m_locked && m_section->IsHeldByCurrentThread())
        m_section->Unlock();
}
