#pragma once
// A C stream opened from a wide path, closed on destruction. Close reports whether every
// buffered write reached the file.
#include <cstdint>
#include <cstdio>
#include <string>

class CStdFile {
public:
    CStdFile(const std::wstring& path, const char* mode);
    ~CStdFile();
    CStdFile(const CStdFile&) = delete;
    CStdFile& operator=(const CStdFile&) = delete;

    explicit operator bool() const { return m_file != nullptr; }
    operator FILE*() const { return m_file; }
    bool Seek(int64_t byteOffset) const;
    bool Close();

private:
    FILE* m_file;
};

// Copies byteCount bytes (-1: to the end) of in from byteOffset to the current end of out;
// false when a read or a write failed, or the input ended early.
bool CopyFileRange(FILE* in, int64_t byteOffset, int64_t byteCount, FILE* out);
