#pragma once
// A working file and its peak file, removed when the last holder lets go: the
// documents that show or remember it (view, history steps, result records)
// and the peak build that writes beside it. So a closed document leaves
// nothing behind, and nothing is removed while it is still read. Only files
// the program wrote for a document get one; the copied clip never does.
#include <string>

class CWorkingFiles {
public:
    explicit CWorkingFiles(std::wstring path);
    // Removes the working file and its peak file.
    ~CWorkingFiles();
    CWorkingFiles(const CWorkingFiles&) = delete;
    CWorkingFiles& operator=(const CWorkingFiles&) = delete;

    const std::wstring& Path() const { return m_path; }

    // The peak file beside a working file; none for an empty path rather than
    // one named ".block".
    static std::wstring PeakPathOf(const std::wstring& path);

private:
    const std::wstring m_path;
};
