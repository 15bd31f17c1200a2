#pragma once
// What /proc says this process holds open: a file removed while open shows as
// "NAME (deleted)", and its space is not freed until the last descriptor goes.
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> OpenFileNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), linkError);
        if (!linkError)
            names.push_back(target.string());
    }
    return names;
}
