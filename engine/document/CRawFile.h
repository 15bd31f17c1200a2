#pragma once
// A plain file read and written in large blocks at 64-bit offsets.
#include <cstddef>
#include <cstdint>
#include <string>

class CRawFile {
public:
    CRawFile() = default;
    ~CRawFile();
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;

    bool OpenRead(const std::wstring& path);
    // Creates the file or empties an existing one.
    bool Create(const std::wstring& path);
    // False for a write error; the file is closed either way.
    bool Close();

    // Reads up to bytes from offset, short only at the end of the file; -1 on error.
    std::int64_t ReadAt(std::uint64_t offset, void* data, std::size_t bytes) const;
    // The same from the current position, which moves on; works on pipes too.
    std::int64_t Read(void* data, std::size_t bytes);
    bool Write(const void* data, std::size_t bytes);

    // Size of a regular file; false when there is none at path.
    static bool SizeOf(const std::wstring& path, std::uint64_t& size);
    // The same for the open file: false when it is not a regular file.
    bool Size(std::uint64_t& size) const;

private:
    bool Open(const std::wstring& path, int flags);
    std::int64_t ReadLoop(void* data, std::size_t bytes, const std::uint64_t* offset) const;

    int m_fd = -1;
};
