#pragma once
// Reading folder trees for the file-operation tests.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

inline std::wstring Wide(const std::string& path) {
    return std::wstring(path.begin(), path.end()); // test paths are ASCII
}

inline std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What lies below root by relative path: a file's content, "<folder>", or
// "-> " and where a link points.
inline std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        if (entry.is_symlink())
            tree[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[name] = "<folder>";
        else
            tree[name] = Read(entry.path());
    }
    return tree;
}
