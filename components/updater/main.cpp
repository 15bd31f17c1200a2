// The updater: reads its command line as the update check writes it and prints
// each switch as key=value, one a line. A command line it cannot read is an
// error (exit 1).
#include "foundation/TextConvert.h"
#include "online/update/CCmdLineParse.h"

#include <cstdio>

int main(int argc, char** argv) {
    CCmdLineParse commandLine(argc, argv);
    if (!commandLine.Parse()) {
        std::fprintf(stderr, "%s\n", WideToUtf8(commandLine.GetErrorText()).c_str());
        return 1;
    }
    for (const auto& [key, value] : commandLine.GetOptions())
        if (std::printf("%s=%s\n", WideToUtf8(key).c_str(), WideToUtf8(value).c_str()) < 0)
            return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}
