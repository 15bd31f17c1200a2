#pragma once
// An ext4 disk in an image file, mounted through FUSE (fuse2fs) for the life
// of the object: a file system that keeps hard links yet cannot refuse to
// replace in a rename. Needs root, FUSE, e2fsprogs and fuse2fs; elsewhere
// Mounted() is false and the test skips.
#include "MountPoint.h"

#include <unistd.h>

#include <string>

class CFuseExt4Disk : public CMountPoint {
public:
    static constexpr const char* kCannotMount =
        "cannot mount an ext4 image through FUSE here (needs root, FUSE, e2fsprogs and fuse2fs)";

    // image and folder: a file and an empty folder to make it in and mount it on.
    CFuseExt4Disk(const std::string& image, const std::string& folder) : CMountPoint(folder) {
        const int file = MakeImage(image, 8 << 20, {"mkfs.ext4", "-q", "-F"});
        if (file < 0)
            return;
        close(file);
        SetMounted(Run({"fuse2fs", image, folder}));
    }
};
