#include "foundation/SingleInstance.h"

#include "foundation/SystemPaths.h"
#include "foundation/TextConvert.h"
#include "platform/threads/ThreadSignalStack.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The one request the socket understands; anything else is dropped unread.
constexpr char kRaiseRequest[] = "TME-RAISE\n";
constexpr size_t kRaiseRequestSize = sizeof(kRaiseRequest) - 1;
// A caller that stays silent is dropped after this long.
constexpr int kRequestTimeoutSeconds = 1;
constexpr int kConnectAttempts = 20;
constexpr auto kConnectRetryPause = std::chrono::milliseconds(100);

constexpr char kLockName[] = "TallowmereAudioEditor.lock";
constexpr char kSocketName[] = "TallowmereAudioEditor.sock";

bool IsPrivate(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// A folder of this user's that nobody else may enter, not a link.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && IsPrivate(info);
}

// The folder held open, so the files in it are reached by their short names
// whatever the folder's path, and the folder checked is the one used.
int OpenPrivateFolder(const std::string& path) {
    const int fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && (fstat(fd, &info) != 0 || !IsPrivate(info))) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string FindPrivateFolder(const std::wstring& folder) {
    if (!folder.empty()) {
        const std::string path = WithSlash(WideToUtf8(folder));
        return IsPrivateFolder(path) ? path : std::string();
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime))
        return WithSlash(runtime);
    const std::string temp = WideToUtf8(GetTempPathLong());
    if (temp.empty())
        return {};
    const std::string own = temp + "TallowmereAudioEditor-" + std::to_string(geteuid());
    mkdir(own.c_str(), S_IRWXU);
    return IsPrivateFolder(own) ? own + "/" : std::string();
}

bool ToSocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The socket's own path when it fits a socket address; otherwise the same
// file reached through the held folder, a path of a few dozen bytes.
bool SocketAddressIn(const std::string& socketPath, int folderFd, sockaddr_un& address) {
    return ToSocketAddress(socketPath, address) ||
           ToSocketAddress("/proc/self/fd/" + std::to_string(folderFd) + "/" + kSocketName,
                           address);
}

bool FromSameUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == geteuid();
}

// Reads at most one byte more than the request, so a longer message is seen as
// such; stops at the end of the stream, an error or the time-out.
bool ReadsExactlyTheRequest(int connection) {
    timeval timeout{kRequestTimeoutSeconds, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    char buffer[kRaiseRequestSize + 1];
    size_t received = 0;
    while (received < sizeof(buffer)) {
        const ssize_t n = recv(connection, buffer + received, sizeof(buffer) - received, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received += static_cast<size_t>(n);
    }
    return received == kRaiseRequestSize &&
           std::memcmp(buffer, kRaiseRequest, kRaiseRequestSize) == 0;
}

} // namespace

CSingleInstance::CSingleInstance(std::wstring folder) : m_folder(FindPrivateFolder(folder)) {
    m_folderFd = m_folder.empty() ? -1 : OpenPrivateFolder(m_folder);
    if (m_folderFd < 0)
        m_folder.clear();
}

CSingleInstance::~CSingleInstance() {
    if (m_listener.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t ignored = write(m_stopFd, &one, sizeof(one));
        m_listener.join();
    }
    if (m_listenFd >= 0) {
        close(m_listenFd);
        unlinkat(m_folderFd, kSocketName, 0);
    }
    if (m_stopFd >= 0)
        close(m_stopFd);
    // The lock file stays: removing it while another start opens it would let
    // two instances lock two different files.
    if (m_lockFd >= 0)
        close(m_lockFd);
    if (m_folderFd >= 0)
        close(m_folderFd);
}

std::string CSingleInstance::SocketPath() const {
    return m_folder + kSocketName;
}

bool CSingleInstance::Acquire(std::function<void()> onRaise) {
    if (m_lockFd >= 0)
        return true;
    if (m_folder.empty())
        return false;
    const int fd = openat(m_folderFd, kLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return false;
    }
    m_lockFd = fd;
    m_onRaise = std::move(onRaise);
    Listen();
    return true;
}

bool CSingleInstance::Listen() {
    sockaddr_un address;
    if (!SocketAddressIn(SocketPath(), m_folderFd, address))
        return false;
    // Left over by a run that crashed: nobody listens there while we hold the lock.
    unlinkat(m_folderFd, kSocketName, 0);
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    if (m_listenFd < 0 || m_stopFd < 0 ||
        bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        fchmodat(m_folderFd, kSocketName, S_IRUSR | S_IWUSR, 0) != 0 ||
        listen(m_listenFd, SOMAXCONN) != 0)
        return false;
    m_listener = std::thread(&CSingleInstance::Serve, this);
    return true;
}

void CSingleInstance::Serve() {
    InstallThreadSignalStack();
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int connection = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            AnswerOne(connection);
            close(connection);
        }
    }
}

void CSingleInstance::AnswerOne(int connection) {
    if (FromSameUser(connection) && ReadsExactlyTheRequest(connection) && m_onRaise)
        m_onRaise();
}

bool CSingleInstance::SendRaiseRequest() const {
    sockaddr_un address;
    if (m_folder.empty() || !SocketAddressIn(SocketPath(), m_folderFd, address))
        return false;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            const bool sent = send(fd, kRaiseRequest, kRaiseRequestSize, MSG_NOSIGNAL) ==
                                  static_cast<ssize_t>(kRaiseRequestSize) &&
                              shutdown(fd, SHUT_WR) == 0;
            close(fd);
            return sent;
        }
        const int error = errno;
        close(fd);
        // Only a socket that is not there yet is worth waiting for.
        if (error != ENOENT && error != ECONNREFUSED)
            return false;
        std::this_thread::sleep_for(kConnectRetryPause);
    }
    return false;
}

EInstanceCheck ActivateExistingInstance(std::function<void()> onRaise) {
    static std::mutex mutex;
    static std::unique_ptr<CSingleInstance> held; // guarded by mutex; for the process's life
    std::lock_guard lock(mutex);
    if (held)
        return EInstanceCheck::kFirst;
    auto instance = std::make_unique<CSingleInstance>();
    if (instance->Acquire(std::move(onRaise))) {
        held = std::move(instance);
        return EInstanceCheck::kFirst;
    }
    if (!instance->IsHeldElsewhere())
        return EInstanceCheck::kFirst;
    return instance->SendRaiseRequest() ? EInstanceCheck::kHandedOver
                                        : EInstanceCheck::kUnreachable;
}
