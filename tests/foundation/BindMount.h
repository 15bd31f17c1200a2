#pragma once
// A folder mounted a second time on another folder for the life of the object,
// so a test can reach one folder by two paths that no link joins. Needs root
// where mounts are allowed; elsewhere Mounted() is false and the test skips.
#include "MountPoint.h"

#include <sys/mount.h>

#include <string>

class CBindMount : public CMountPoint {
public:
    static constexpr const char* kCannotMount =
        "cannot bind-mount a folder here (needs root where mounts are allowed)";

    CBindMount(const std::string& folder, const std::string& mountPoint) : CMountPoint(mountPoint) {
        SetMounted(mount(folder.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) == 0);
    }
};
