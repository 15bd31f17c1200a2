/*
 * Wraps one stdio file, opened from a wide path converted to UTF-8, with a sticky write-failure
 * flag: Write and a failed fclose set it and Open clears it, so Close reports any failure since
 * the last Open. The static helpers work on paths alone through stat, remove and rename.
 */
#include "engine/actions/CRawFile.h"

#include "foundation/TextConvert.h"

#include <sys/stat.h>

bool CRawFile::Open(const std::wstring& path, const char* mode) {
    // Any file still open is closed first, and its failure flag is then reset so the new file
    // starts clean.
    Close();
    m_writeFailed = false;
    m_file = std::fopen(WideToUtf8(path).c_str(), mode);
    return m_file != nullptr;
}

bool CRawFile::Close() {
    if (!m_file)
        return !m_writeFailed;
    // fclose flushes buffered writes, so a full disk may only show up here.
    if (std::fclose(m_file) != 0)
        m_writeFailed = true;
    m_file = nullptr;
    return !m_writeFailed;
}

std::size_t CRawFile::Read(void* data, std::size_t bytes) {
    return m_file ? std::fread(data, 1, bytes, m_file) : 0;
}

bool CRawFile::Write(const void* data, std::size_t bytes) {
    // A write with no open file also counts as a failure.
    if (!m_file || std::fwrite(data, 1, bytes, m_file) != bytes)
        m_writeFailed = true;
    return !m_writeFailed;
}

bool CRawFile::Seek(std::uint64_t offset) {
    return m_file && fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool CRawFile::Exists(const std::wstring& path) {
    struct stat st {};
    // Only regular files count, so a directory or an empty path gives false.
    return !path.empty() && ::stat(WideToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::uint64_t CRawFile::Size(const std::wstring& path) {
    struct stat st {};
    // A missing or unreadable file reports 0, the same as an empty one.
    if (path.empty() || ::stat(WideToUtf8(path).c_str(), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

void CRawFile::Remove(const std::wstring& path) {
    if (!path.empty())
        std::remove(WideToUtf8(path).c_str());
}

bool CRawFile::Move(const std::wstring& from, const std::wstring& to) {
    return std::rename(WideToUtf8(from).c_str(), WideToUtf8(to).c_str()) == 0;
}
