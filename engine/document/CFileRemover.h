#pragma once
// Removes working files without making the caller wait while the file system
// frees their space, which for a file of several gigabytes can take seconds on
// a busy journal. The name goes at once, so it can be used again straight
// away; the file stays open until one worker thread closes it, and that last
// close frees the space. Nothing is left on disk even if the program ends
// before the worker gets to it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CFileRemover {
public:
    // The one remover of the process.
    static CFileRemover& Instance();

    CFileRemover();
    // Frees every file handed over, then ends the worker.
    ~CFileRemover();
    CFileRemover(const CFileRemover&) = delete;
    CFileRemover& operator=(const CFileRemover&) = delete;

    // Removes the name now and leaves freeing a plain file to the worker; a
    // link or a folder is removed at once (a link's target stays). False when
    // nothing of that name was removed.
    bool Remove(const std::wstring& path);
    // Blocks until every file handed over so far has been freed.
    void Drain();
    // Test seam: runs on the worker before each file is freed (empty = none).
    void SetBeforeFreeForTests(std::function<void()> hook);

private:
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<int> m_pending;          // descriptors of removed files; guarded by m_mutex
    bool m_freeing = false;             // guarded by m_mutex
    bool m_stopping = false;            // guarded by m_mutex
    std::function<void()> m_beforeFree; // guarded by m_mutex
    std::thread m_worker;               // last: starts once the fields above exist
};
