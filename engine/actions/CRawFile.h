#pragma once
// A raw working file opened with stdio, closed on scope exit. Every write is
// checked so a full disk surfaces as a failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class CRawFile {
public:
    CRawFile() = default;
    CRawFile(const std::wstring& path, const char* mode) { Open(path, mode); }
    ~CRawFile() { Close(); }
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;

    bool Open(const std::wstring& path, const char* mode);
    // False when an earlier write failed or the final flush does not reach the disk.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }
    FILE* Get() const { return m_file; }

    std::size_t Read(void* data, std::size_t bytes);
    bool Write(const void* data, std::size_t bytes);
    bool Seek(std::uint64_t offset);
    bool WriteFailed() const { return m_writeFailed; }

    static bool Exists(const std::wstring& path);
    static std::uint64_t Size(const std::wstring& path);
    static void Remove(const std::wstring& path);
    static bool Move(const std::wstring& from, const std::wstring& to);

private:
    FILE* m_file = nullptr;
    bool m_writeFailed = false;
};
