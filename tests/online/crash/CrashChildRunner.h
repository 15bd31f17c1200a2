#pragma once
// Runs the crash test program (crashcapture_child in the program folder) and
// tells how it ended. Sanitizers leave the crash signals, and the threads'
// alternate signal stacks, to the program.
#include <string>
#include <vector>

struct SChildEnd {
    bool signalled = false;
    int signal = 0;    // when signalled
    int exitCode = -1; // otherwise
};

// Kills the child and fails the test after a generous time.
SChildEnd RunCrashChild(const std::vector<std::string>& args);
