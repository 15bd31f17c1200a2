/*
 * Tests CSingleInstance, which claims a folder with a lock file and a local socket. The first
 * Acquire takes the lock and listens, handing each raise request to its callback on a listener
 * thread; later instances find the lock held and send a raise request through the socket. The
 * tests cover release when the holder is destroyed or dies, junk written to the socket, a folder
 * path too long for a socket address, a holder nobody answers for, a folder others may enter, and
 * ActivateExistingInstance finding its folder through XDG_RUNTIME_DIR. RaiseCounter lets a test
 * wait for requests delivered on the listener thread.
 */
#include "foundation/SingleInstance.h"
#include "ScopedEnvironment.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts raise requests as the listener thread delivers them.
class RaiseCounter {
public:
    // The callback holds this, so the counter must outlive every instance it is given to; each
    // test declares it before the instance for that reason.
    std::function<void()> Callback() {
        return [this] {
            // Taken because the callback runs on the listener thread while the test thread waits,
            // and notify_all wakes the waiter to recheck the count.
            std::lock_guard lock(m_mutex);
            ++m_count;
            m_changed.notify_all();
        };
    }
    // Waits (generously) until count requests have arrived; the count then.
    int WaitFor(int count) {
        std::unique_lock lock(m_mutex);
        // Returns as soon as the count is reached. After 20 seconds it returns anyway, so the test
        // fails on a low count rather than hanging.
        m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_count >= count; });
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

// A raw connection to the socket, as any local program could make.
int Connect(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is kept back, so sun_path always ends in a terminator; a
    // longer path is cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendAndClose(const std::string& path, const std::string& bytes) {
    const int fd = Connect(path);
    ASSERT_GE(fd, 0);
    // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE and ending the test
    // process.
    EXPECT_GT(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), 0);
    close(fd);
}

} // namespace

// The second Acquire fails with the lock reported held elsewhere, and each raise request it sends
// reaches the first's callback once.
TEST(SingleInstance, SecondStartFindsTheLockTakenAndRaisesTheFirst) {
    ScratchFolder folder;
    RaiseCounter raised;
    CSingleInstance first(folder.WidePath());
    ASSERT_TRUE(first.Acquire(raised.Callback()));
    CSingleInstance second(folder.WidePath());
    EXPECT_FALSE(second.Acquire({}));
    EXPECT_TRUE(second.IsHeldElsewhere());
    EXPECT_TRUE(second.SendRaiseRequest());
    EXPECT_EQ(raised.WaitFor(1), 1);
    EXPECT_TRUE(second.SendRaiseRequest());
    EXPECT_EQ(raised.WaitFor(2), 2);
}

// Destroying the first instance frees the lock for the next one.
TEST(SingleInstance, LockIsFreeOnceTheFirstHasGone) {
    ScratchFolder folder;
    auto first = std::make_unique<CSingleInstance>(folder.WidePath());
    ASSERT_TRUE(first->Acquire({}));
    first.reset();
    CSingleInstance second(folder.WidePath());
    EXPECT_TRUE(second.Acquire({}));
    EXPECT_FALSE(second.IsHeldElsewhere());
}

// The child takes the lock and exits without destructors, leaving the socket file behind, as stat
// checks. The next instance must still acquire, listen and serve requests.
TEST(SingleInstance, RunThatDiedWithoutCleaningUpBlocksNothing) {
    ScratchFolder folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CSingleInstance dying(folder.WidePath());
        _exit(dying.Acquire({}) ? 0 : 1); // no destructor: lock and socket are left as they are
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat info {};
    ASSERT_EQ(stat(folder.Path("TallowmereAudioEditor.sock").c_str(), &info), 0);

    RaiseCounter raised;
    CSingleInstance next(folder.WidePath());
    ASSERT_TRUE(next.Acquire(raised.Callback()));
    CSingleInstance later(folder.WidePath());
    EXPECT_FALSE(later.Acquire({}));
    EXPECT_TRUE(later.SendRaiseRequest());
    EXPECT_EQ(raised.WaitFor(1), 1);
}

// None of the three junk connections may count: wrong text, the request sent twice on one
// connection, and 64 KiB of 'x'. If any had counted, the count would already be above one.
TEST(SingleInstance, AnythingButTheRaiseRequestIsIgnored) {
    ScratchFolder folder;
    RaiseCounter raised;
    CSingleInstance first(folder.WidePath());
    ASSERT_TRUE(first.Acquire(raised.Callback()));
    const std::string socketPath = folder.Path("TallowmereAudioEditor.sock");
    SendAndClose(socketPath, "hello\n");
    SendAndClose(socketPath, "TME-RAISE\nTME-RAISE\n");
    SendAndClose(socketPath, std::string(65536, 'x'));
    // A caller that never speaks holds the listener only until its time-out.
    const int silent = Connect(socketPath);
    ASSERT_GE(silent, 0);
    // The request is sent while the silent connection is still open, so it is served only after
    // that caller times out.
    CSingleInstance second(folder.WidePath());
    EXPECT_TRUE(second.SendRaiseRequest());
    EXPECT_EQ(raised.WaitFor(1), 1);
    close(silent);
    EXPECT_TRUE(second.SendRaiseRequest());
    EXPECT_EQ(raised.WaitFor(2), 2);
}

// A 150-character folder name makes the socket path at least as long as sun_path. Requests must
// still work, and the socket must sit at SocketPath inside the folder with mode 0600.
TEST(SingleInstance, FolderPathTooLongForASocketAddressStillTakesRequests) {
    ScratchFolder scratch;
    const std::string deep = scratch.Path(std::string(150, 'd'));
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    const std::wstring folder(deep.begin(), deep.end());
    RaiseCounter raised;
    CSingleInstance first(folder);
    ASSERT_TRUE(first.Acquire(raised.Callback()));
    ASSERT_GE(first.SocketPath().size(), sizeof(sockaddr_un{}.sun_path));
    CSingleInstance second(folder);
    EXPECT_FALSE(second.Acquire({}));
    EXPECT_TRUE(second.IsHeldElsewhere());
    EXPECT_TRUE(second.SendRaiseRequest());
    EXPECT_EQ(raised.WaitFor(1), 1);
    struct stat info {};
    ASSERT_EQ(stat(first.SocketPath().c_str(), &info), 0) << "the socket lives in the folder";
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The test holds the lock with flock and nothing listens on a socket. The child, given that folder
// through XDG_RUNTIME_DIR, returns the check result as its exit status, and that result is
// expected to be kUnreachable.
TEST(SingleInstance, FirstThatTakesNoRequestIsReportedUnreachable) {
    ScratchFolder runtime;
    // Held as a hung first instance would hold it, with nobody listening.
    const int lock = open(runtime.Path("TallowmereAudioEditor.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        _exit(static_cast<int>(ActivateExistingInstance({})));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Closing the descriptor releases the flock once the child has finished.
    close(lock);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(EInstanceCheck::kUnreachable));
}

// A folder with mode 0755 is refused outright: no lock is taken, none is reported held elsewhere,
// and no request is sent.
TEST(SingleInstance, FolderOthersMayEnterIsRefused) {
    ScratchFolder folder;
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    CSingleInstance instance(folder.WidePath());
    EXPECT_FALSE(instance.Acquire({}));
    EXPECT_FALSE(instance.IsHeldElsewhere());
    EXPECT_FALSE(instance.SendRaiseRequest());
}

// Calling ActivateExistingInstance again in the holding process still gives kFirst. A
// default-built CSingleInstance uses the XDG_RUNTIME_DIR folder, which is why it finds the lock
// held and reaches the callback.
TEST(SingleInstance, ActivateExistingInstanceMakesThisProcessTheFirst) {
    ScratchFolder runtime;
    ScopedEnvironment environment({"XDG_RUNTIME_DIR"});
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    RaiseCounter raised;
    EXPECT_EQ(ActivateExistingInstance(raised.Callback()), EInstanceCheck::kFirst);
    EXPECT_EQ(ActivateExistingInstance({}), EInstanceCheck::kFirst);
    CSingleInstance second;
    EXPECT_FALSE(second.Acquire({}));
    EXPECT_TRUE(second.IsHeldElsewhere());
    EXPECT_TRUE(second.SendRaiseRequest());
    EXPECT_EQ(raised.WaitFor(1), 1);
}
