#pragma once
// A set of int state bits. Not atomic: a derived class that shares it between
// threads guards it itself.

class CStateUtil {
public:
    CStateUtil() = default;
    explicit CStateUtil(int state) : m_state(state) {}
    virtual ~CStateUtil() = default;
    CStateUtil(const CStateUtil&) = default;
    CStateUtil& operator=(const CStateUtil&) = default;

    virtual void SetState(int state) { m_state = state; }
    virtual void AddState(int bits) { m_state |= bits; }
    virtual void RemoveState(int bits) { m_state &= ~bits; }
    // True when every given bit is set.
    virtual bool HasState(int bits) const { return (m_state & bits) == bits; }
    int GetState() const { return m_state; }

protected:
    int m_state = 0;
};
