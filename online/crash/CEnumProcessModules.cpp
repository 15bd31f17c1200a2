/*
 * Takes a snapshot of the process's loaded segments at construction and maps an address back to
 * the file that holds it by a linear scan.
 */
#include "online/crash/CEnumProcessModules.h"

#include <filesystem>
#include <link.h>
#include <system_error>

namespace {

// The main program reports an empty name.
std::string ProgramPath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace

CEnumProcessModules::CEnumProcessModules() {
    auto collect = [](dl_phdr_info* info, size_t, void* data) -> int {
        auto& modules = *static_cast<std::vector<SModule>*>(data);
        // An empty name is replaced by the /proc/self/exe path; a failed read leaves it empty.
        std::string path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : ProgramPath();
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& header = info->dlpi_phdr[i];
            if (header.p_type != PT_LOAD)
                continue;
            // Load bias plus segment address: with dlpi_addr 0x7f0000000000, p_vaddr 0x1000 and
            // p_memsz 0x2000, the range is [0x7f0000001000, 0x7f0000003000).
            uintptr_t start = info->dlpi_addr + header.p_vaddr;
            modules.push_back({start, start + header.p_memsz, path});
        }
        return 0;
    };
    dl_iterate_phdr(collect, &m_modules);
}

const std::string* CEnumProcessModules::Find(const void* address) const {
    auto value = reinterpret_cast<uintptr_t>(address);
    for (const SModule& module : m_modules) {
        if (value >= module.start && value < module.end)
            return &module.path;
    }
    return nullptr;
}
