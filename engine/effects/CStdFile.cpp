/*
 * Wraps a C stream opened from a wide path converted to UTF-8, and copies byte ranges between
 * streams through a 1 MiB buffer. Close folds the stream's error flag and the result of fclose
 * into one answer.
 */
#include "engine/effects/CStdFile.h"

#include "foundation/TextConvert.h"

#include <vector>

CStdFile::CStdFile(const std::wstring& path, const char* mode)
    : m_file(std::fopen(WideToUtf8(path).c_str(), mode)) {}

CStdFile::~CStdFile() {
    Close();
}

bool CStdFile::Seek(int64_t byteOffset) const {
    // Fails on a stream that never opened; the offset passes through off_t, so its range depends
    // on that type's width.
    return m_file && fseeko(m_file, static_cast<off_t>(byteOffset), SEEK_SET) == 0;
}

bool CStdFile::Close() {
    if (!m_file)
        return false;
    // The error flag is read before fclose, since the stream cannot be queried afterwards; a flush
    // failure at fclose shows in closed.
    const bool ok = !std::ferror(m_file);
    const bool closed = std::fclose(m_file) == 0;
    // Nulled even when fclose fails, so the destructor's second Close returns false instead of
    // closing again.
    m_file = nullptr;
    return ok && closed;
}

bool CopyFileRange(FILE* in, int64_t byteOffset, int64_t byteCount, FILE* out) {
    if (byteCount == 0)
        return true;
    if (fseeko(in, static_cast<off_t>(byteOffset), SEEK_SET) != 0)
        return false;
    std::vector<char> buffer(1 << 20);
    int64_t left = byteCount;
    while (left != 0) {
        // A negative count reads whole buffers until end of file; otherwise each read is capped by
        // what is left, e.g. 1.5 MiB left reads 1 MiB, then 0.5 MiB.
        const size_t want = left < 0 ? buffer.size()
                                     : static_cast<size_t>(std::min<int64_t>(left, buffer.size()));
        const size_t got = std::fread(buffer.data(), 1, want, in);
        // Running out of input is success only in to-the-end mode and only without a read error.
        if (got == 0)
            return left < 0 && !std::ferror(in);
        if (std::fwrite(buffer.data(), 1, got, out) != got)
            return false;
        if (left > 0)
            left -= static_cast<int64_t>(got);
    }
    return true;
}
