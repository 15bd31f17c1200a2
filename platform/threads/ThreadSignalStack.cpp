#include "platform/threads/ThreadSignalStack.h"

#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool HasLargeEnoughStack() {
    stack_t current{};
    return sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
           current.ss_size >= kThreadSignalStackSize;
}

// One thread's stack; put back the previous one before the memory goes.
class CThreadSignalStack {
public:
    CThreadSignalStack() {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        m_mappedSize = kThreadSignalStackSize + page;
        void* memory =
            mmap(nullptr, m_mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        m_memory = static_cast<char*>(memory);
        // Stacks grow down: an overflow of this one faults instead of writing past it.
        mprotect(m_memory, page, PROT_NONE);
        stack_t stack{};
        stack.ss_sp = m_memory + page;
        stack.ss_size = kThreadSignalStackSize;
        m_installed = sigaltstack(&stack, &m_previous) == 0;
    }
    ~CThreadSignalStack() {
        if (m_installed && sigaltstack(&m_previous, nullptr) != 0)
            return; // still this thread's stack: the memory must stay
        if (m_memory)
            munmap(m_memory, m_mappedSize);
    }
    CThreadSignalStack(const CThreadSignalStack&) = delete;
    CThreadSignalStack& operator=(const CThreadSignalStack&) = delete;

    bool Installed() const { return m_installed; }

private:
    char* m_memory = nullptr;
    size_t m_mappedSize = 0;
    stack_t m_previous{};
    bool m_installed = false;
};

} // namespace

bool InstallThreadSignalStack() {
    if (HasLargeEnoughStack())
        return true;
    thread_local CThreadSignalStack stack;
    return stack.Installed();
}
