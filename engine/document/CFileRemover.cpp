#include "engine/document/CFileRemover.h"

#include "foundation/TextConvert.h"
#include "platform/threads/ThreadSignalStack.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor that keeps a plain file (never a link's target) alive after
// its name goes; -1 for anything else. Close-on-exec, so that no child
// program keeps the space in use.
int OpenPlainFile(const std::string& path) {
    const int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CFileRemover& CFileRemover::Instance() {
    static CFileRemover remover;
    return remover;
}

CFileRemover::CFileRemover() : m_worker([this] { Work(); }) {}

CFileRemover::~CFileRemover() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

bool CFileRemover::Remove(const std::wstring& path) {
    if (path.empty())
        return false;
    const std::string name = WideToUtf8(path);
    const int fd = OpenPlainFile(name);
    if (fd < 0) {
        std::error_code ec;
        return std::filesystem::remove(name, ec);
    }
    if (unlink(name.c_str()) != 0) {
        close(fd);
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(fd);
    }
    m_changed.notify_all();
    return true;
}

void CFileRemover::Drain() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_freeing; });
}

void CFileRemover::SetBeforeFreeForTests(std::function<void()> hook) {
    std::lock_guard lock(m_mutex);
    m_beforeFree = std::move(hook);
}

void CFileRemover::Work() {
    InstallThreadSignalStack();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty())
            return; // stopping, and everything handed over is freed
        const int fd = m_pending.front();
        m_pending.pop_front();
        m_freeing = true;
        const std::function<void()> hook = m_beforeFree;
        lock.unlock();
        if (hook)
            hook();
        close(fd); // the file's last reference: this frees its space
        lock.lock();
        m_freeing = false;
        m_changed.notify_all();
    }
}
