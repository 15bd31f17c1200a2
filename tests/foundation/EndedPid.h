#pragma once
// The id of a process that has ended and been reaped, for tests of files that
// name their writer's process.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

inline pid_t EndedPid() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}
