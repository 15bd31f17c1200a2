#pragma once
// A set of int state bits. Every read and change is atomic, so a derived class
// may share the bits between threads; a test followed by a change is two steps.
#include <atomic>

class CStateUtil {
public:
    CStateUtil() = default;
    explicit CStateUtil(int state) : m_state(state) {}
    virtual ~CStateUtil() = default;
    CStateUtil(const CStateUtil& other) : m_state(other.GetState()) {}
    CStateUtil& operator=(const CStateUtil& other) {
        m_state.store(other.GetState());
        return *this;
    }

    virtual void SetState(int state) { m_state.store(state); }
    virtual void AddState(int bits) { m_state.fetch_or(bits); }
    virtual void RemoveState(int bits) { m_state.fetch_and(~bits); }
    // True when every given bit is set.
    virtual bool HasState(int bits) const { return (m_state.load() & bits) == bits; }
    int GetState() const { return m_state.load(); }

protected:
    std::atomic<int> m_state{0};
};
