/*
 * Starts programs with posix_spawn from an argument vector, then either waits for them or reaps
 * them on a detached thread. Each start builds a fresh SpawnSetup, so the child has default signal
 * handling, an empty signal mask and only descriptors 0 to 2 open. The child inherits the parent's
 * environment.
 */
#include "platform/shell/Spawn.h"
#include "platform/threads/ThreadSignalStack.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Owns the spawn attributes: every signal back to its default handling and
// unblocked, every descriptor above standard error closed in the child.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&m_actions);
        // Closes every descriptor from 3 upward in the child, so descriptors the parent opened
        // without close-on-exec do not reach the program.
        posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
        posix_spawnattr_init(&m_attr);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&m_attr, &none);
        posix_spawnattr_setsigdefault(&m_attr, &all);
        posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
    const posix_spawnattr_t* Attributes() const { return &m_attr; }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attr;
};

} // namespace

// argv[0] is the full path, followed by args. The strings are copied into a local vector so that
// argv can point at writable buffers that live until posix_spawn returns. On success pid holds the
// child; the result is 0 or posix_spawn's error number, such as ENOENT for a missing program.
int SpawnProcess(const std::string& path, const std::vector<std::string>& args, pid_t& pid) {
    if (path.empty() || path[0] != '/')
        return EINVAL;
    std::vector<std::string> strings;
    strings.reserve(args.size() + 1);
    strings.push_back(path);
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    SpawnSetup setup;
    return posix_spawn(&pid, path.c_str(), setup.Actions(), setup.Attributes(), argv.data(),
                       environ);
}

// waitpid is retried when a signal interrupts it. -1 stands for either a failed wait or a child
// ended by a signal; otherwise the result is the exit status, 0 to 255.
int WaitForProcess(pid_t pid) {
    int status = 0;
    pid_t done;
    do
        done = waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The detached thread blocks in waitpid until the child ends, so the caller never waits and the
// child is still reaped.
void ReapInBackground(pid_t pid) {
    std::thread([pid] {
        InstallThreadSignalStack();
        WaitForProcess(pid);
    }).detach();
}
