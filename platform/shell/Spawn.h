#pragma once
// Starting programs without a shell: an absolute path and an argument array
// through posix_spawn. No PATH search; the child keeps standard input, output
// and error and no other descriptor, with default signal handling, and the
// caller's environment.
#include <string>
#include <sys/types.h>
#include <vector>

// Starts path with args (the arguments after the program's name). 0 with pid
// set, or the error number: EINVAL for a path that is not absolute, else the
// reason the program could not be run (ENOENT for a missing file).
int SpawnProcess(const std::string& path, const std::vector<std::string>& args, pid_t& pid);
// Waits for the child to end: its exit status, or -1 when it was ended by a
// signal or cannot be waited for.
int WaitForProcess(pid_t pid);
// Waits for the child on a thread of its own, so it leaves no zombie.
void ReapInBackground(pid_t pid);
