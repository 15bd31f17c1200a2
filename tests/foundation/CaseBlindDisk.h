#pragma once
// An exFAT disk, which folds case as a USB stick does (CLoopDisk). Needs root,
// loop devices, FUSE and exfatprogs with exfat-fuse; elsewhere Mounted() is
// false and the test skips.
#include "LoopDisk.h"

#include <string>

class CCaseBlindDisk : public CLoopDisk {
public:
    static constexpr const char* kCannotMount =
        "cannot mount an exFAT image here (needs root, loop devices, FUSE, exfatprogs and "
        "exfat-fuse)";

    CCaseBlindDisk(const std::string& image, const std::string& folder)
        : CLoopDisk(EKind::ExFat, image, folder) {}
};
