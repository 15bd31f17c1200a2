#include "engine/codec/COutputFile.h"

#include "platform/files/StaleFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kBufferBytes = 1 << 20;
// Free space is asked for once per this many bytes written.
constexpr uint64_t kSpaceCheckBytes = 64ull << 20;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr long kDefaultNameMax = 255;
// Bytes a hidden name adds besides the final name and the owner tag: its
// leading dot, "-" with a running number of up to ten digits, and ".part".
constexpr long kHiddenNameExtra = 1 + 1 + 10 + 5;
constexpr std::string_view kPartSuffix = ".part";

long NameMaxOf(const std::string& folder) {
    const long max = pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? max : kDefaultNameMax;
}

std::string HostName() {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, HOST_NAME_MAX) != 0 || !host[0])
        return "localhost";
    return host;
}

// The first bytes of text, at most max, cut between UTF-8 characters.
std::string CutUtf8(const std::string& text, size_t max) {
    if (text.size() <= max)
        return text;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

COutputFile::COutputFile(std::string finalPath) : m_final(std::move(finalPath)) {}

COutputFile::~COutputFile() {
    Discard();
}

bool COutputFile::Open() {
    const std::string folder = FolderOf(m_final);
    const std::string name = NameOf(m_final);
    const std::string tag = "." + HostName() + "-" + std::to_string(getpid());
    const long nameMax = NameMaxOf(folder);
    const long room = nameMax - long(tag.size()) - kHiddenNameExtra;
    m_nameTooLong = long(name.size()) > nameMax || room < 1;
    // No rename can put a file over a folder: found now, not after the encoding.
    struct stat st;
    m_folderInTheWay = stat(m_final.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (m_nameTooLong || m_folderInTheWay)
        return false;
    // Cut so that the hidden name fits too: it is made only once encoding is done.
    m_tempPrefix = (folder == "." ? std::string() : folder) + "." +
                   CutUtf8(name, size_t(room)) + tag + "-";
    RemoveStaleParts();
    m_fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (m_fd < 0 && !OpenNamed())
        return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer)
        m_avio = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, &WritePacket, &Seek);
    if (!m_avio)
        av_free(buffer);
    return m_avio != nullptr;
}

template <class Create> bool COutputFile::WithTempName(Create create) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp = m_tempPrefix + std::to_string(counter++) + std::string(kPartSuffix);
        if (create(m_temp.c_str()))
            return true;
        if (errno != EEXIST)
            break;
    }
    m_temp.clear();
    return false;
}

// Without O_TMPFILE the file is made under a hidden name at once.
bool COutputFile::OpenNamed() {
    return WithTempName([this](const char* name) {
        m_fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return m_fd >= 0;
    });
}

void COutputFile::RemoveStaleParts() const {
    RemoveStaleFiles(FolderOf(m_final),
                     {".", true, "." + HostName() + "-", std::string(kPartSuffix)});
}

// An unnamed file gets a hidden name first: a link cannot replace an existing
// file, a rename over it can, atomically.
bool COutputFile::LinkUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    return WithTempName([&self](const char* name) {
        return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
    });
}

bool COutputFile::Commit() {
    if (!m_avio)
        return false;
    avio_flush(m_avio);
    if (m_failed || m_avio->error != 0 || (m_temp.empty() && !LinkUnnamed()))
        return false;
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    if (!closed || rename(m_temp.c_str(), m_final.c_str()) != 0)
        return false;
    m_temp.clear();
    return true;
}

void COutputFile::Discard() {
    if (m_avio) {
        av_freep(&m_avio->buffer);
        avio_context_free(&m_avio);
    }
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
}

int COutputFile::WritePacket(void* opaque, uint8_t* data, int size) {
    auto* self = static_cast<COutputFile*>(opaque);
    if (self->m_failed || !self->Write(data, size_t(size))) {
        self->m_failed = true;
        return AVERROR(EIO);
    }
    return size;
}

int64_t COutputFile::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<COutputFile*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat st;
        return fstat(self->m_fd, &st) == 0 ? st.st_size : AVERROR(errno);
    }
    const off_t at = lseek(self->m_fd, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

bool COutputFile::Write(const uint8_t* data, size_t size) {
    // Free space is asked for now and then, not for every packet.
    m_sinceSpaceCheck += size;
    if (!m_spaceChecked || m_sinceSpaceCheck >= kSpaceCheckBytes) {
        m_spaceChecked = true;
        m_sinceSpaceCheck = 0;
        if (!HasRoomFor(size))
            return false;
    }
    while (size > 0) {
        const ssize_t n = write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT))
            m_outOfRoom = true;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool COutputFile::HasRoomFor(uint64_t bytes) {
    struct statvfs fs;
    if (fstatvfs(m_fd, &fs) != 0)
        return true; // the write itself reports a full disk
    m_outOfRoom = uint64_t(fs.f_bavail) * fs.f_frsize <= bytes;
    return !m_outOfRoom;
}
