#pragma once
// Sees whether anything in a folder tree was made, removed, renamed or written
// since the watch began, also when it was put back as it was: inotify queues
// each change before the call that made it returns.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

class CFolderWatch {
public:
    // Watches root and every folder below it; links are not followed.
    explicit CFolderWatch(const std::string& root) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        Add(root);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_directory() && !entry.is_symlink())
                Add(entry.path().string());
        }
    }
    ~CFolderWatch() { close(m_fd); }
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;

    // Whether every folder is watched.
    bool Ready() const { return m_ready; }
    // Whether a change came since the last call.
    bool Changed() {
        alignas(inotify_event) char events[4096];
        bool changed = false;
        while (read(m_fd, events, sizeof events) > 0)
            changed = true;
        return changed;
    }

private:
    static constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM |
                                         IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF;
    void Add(const std::string& folder) {
        m_ready = m_ready && inotify_add_watch(m_fd, folder.c_str(), kChanges) >= 0;
    }

    int m_fd;
    bool m_ready = true;
};
