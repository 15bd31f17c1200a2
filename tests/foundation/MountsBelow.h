#pragma once
// Two mounts below a folder of a scratch folder for the life of the object: a
// tmpfs at folder/disk holding mounted.txt ("mounted"), and at folder/bound a
// bind mount of the scratch folder's "elsewhere", holding kept.txt ("kept").
// Needs root where mounts are allowed; elsewhere Mounted() is false and the
// test skips.
#include "BindMount.h"
#include "ScratchFolder.h"
#include "SmallTmpfs.h"

#include <filesystem>
#include <optional>
#include <string>

class CMountsBelow {
public:
    static constexpr const char* kCannotMount = CSmallTmpfs::kCannotMount;

    CMountsBelow(const ScratchFolder& scratch, const std::string& folder) {
        for (const std::string& inner :
             {folder + "/disk", folder + "/bound", std::string("elsewhere")})
            std::filesystem::create_directories(scratch.Path(inner));
        scratch.WriteFile("elsewhere/kept.txt", "kept");
        m_disk.emplace(1 << 20, scratch.Path(folder + "/disk"));
        m_bound.emplace(scratch.Path("elsewhere"), scratch.Path(folder + "/bound"));
        if (Mounted())
            scratch.WriteFile(folder + "/disk/mounted.txt", "mounted");
    }
    CMountsBelow(const CMountsBelow&) = delete;
    CMountsBelow& operator=(const CMountsBelow&) = delete;

    bool Mounted() const { return m_disk->Mounted() && m_bound->Mounted(); }

private:
    std::optional<CSmallTmpfs> m_disk;
    std::optional<CBindMount> m_bound;
};
