#pragma once
// Progress of a decode or an encode, in frames done of an estimated total.
#include "foundation/SString.h"

#include <algorithm>
#include <cstdint>

class IProgressHandler {
public:
    virtual bool OnDecodeProgress(const SStringW& path, uint64_t done, uint64_t total) = 0;
    virtual bool OnEncodeProgress(const SStringW& path, uint64_t done, uint64_t total) = 0;

protected:
    ~IProgressHandler() = default;
};

// Whole percent, capped at 100 since totals are estimates; an unknown total counts
// as done.
inline int ProgressPercent(uint64_t done, uint64_t total) {
    if (total == 0)
        return 100;
    return static_cast<int>(std::min<uint64_t>(100, done * 100 / total));
}

// Lets a reporter call its handler once per whole percent rather than per frame.
class CProgressThrottle {
public:
    // Without a known total only the closing report is made.
    bool Due(uint64_t done, uint64_t total) {
        const int percent = ProgressPercent(done, total);
        if (total == 0 || percent <= m_last)
            return false;
        m_last = percent;
        return true;
    }
    // The closing report of 100, unless it was made already.
    bool Finish() {
        const bool due = m_last < 100;
        m_last = 100;
        return due;
    }

private:
    int m_last = -1;
};
