/*
 * Installs a hook that the file remover's worker runs before freeing a file: it marks the gate
 * held, wakes waiters and blocks until the gate is opened.
 */
#include "RemoverGate.h"
#include "OpenFileNames.h"

#include "engine/document/CFileRemover.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <chrono>

CRemoverGate::CRemoverGate() {
    CFileRemover::Instance().SetBeforeFreeForTests([this] {
        std::unique_lock lock(m_mutex);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    });
}

CRemoverGate::~CRemoverGate() {
    OpenAndDrain();
    // The hook is cleared only after draining, so no freeing still in flight runs a lambda that
    // points at a destroyed gate.
    CFileRemover::Instance().SetBeforeFreeForTests({});
}

bool CRemoverGate::WaitUntilHeld() {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_held; });
}

void CRemoverGate::OpenAndDrain() {
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
    }
    m_changed.notify_all();
    CFileRemover::Instance().Drain();
}

bool IsHeldOpen(const std::wstring& path) {
    const std::vector<std::string> open = OpenFileNames();
    return std::find(open.begin(), open.end(), WideToUtf8(path) + " (deleted)") != open.end();
}
