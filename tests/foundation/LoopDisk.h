#pragma once
// A disk of its own in an image file on a loop device, mounted for the life of
// the object: ext4, or exFAT through FUSE, which folds case as a USB stick
// does. What the disk has written out lies in the image file, so a test can
// tell what a flush reached. Needs root and loop devices, with e2fsprogs for
// ext4 and FUSE, exfatprogs and exfat-fuse for exFAT; elsewhere Mounted() is
// false and the test skips.
#include "MountPoint.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

class CLoopDisk : public CMountPoint {
public:
    enum class EKind { Ext4, ExFat };

    static constexpr const char* kCannotMount =
        "cannot mount an ext4 image here (needs root, loop devices and e2fsprogs)";

    // image and folder: a file and an empty folder to make it in and mount it on.
    CLoopDisk(EKind kind, const std::string& image, const std::string& folder)
        : CMountPoint(folder), m_image(image) {
        const bool ext4 = kind == EKind::Ext4;
        const int file = MakeImage(image, 16 << 20,
                                   ext4 ? std::vector<std::string>{"mkfs.ext4", "-q", "-F"}
                                        : std::vector<std::string>{"mkfs.exfat"});
        if (file < 0)
            return;
        const std::string device = Attach(file);
        close(file);
        if (device.empty())
            return;
        SetMounted(ext4 ? mount(device.c_str(), folder.c_str(), "ext4", 0, nullptr) == 0
                        : Run({"mount.exfat-fuse", "-o", "noatime", device, folder}));
        close(m_loop); // the loop goes with its last user
    }
    // Whether the disk has written bytes out to its image.
    bool ImageHolds(const std::string& bytes) const {
        std::ifstream in(m_image, std::ios::binary | std::ios::ate);
        std::string image(std::size_t(in.tellg()), '\0');
        in.seekg(0).read(image.data(), std::streamsize(image.size()));
        return image.find(bytes) != std::string::npos;
    }

private:
    // A free loop device over file, cleared when its last user is gone.
    std::string Attach(int file) {
        const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int number = control >= 0 ? ioctl(control, LOOP_CTL_GET_FREE) : -1;
        if (control >= 0)
            close(control);
        const std::string device = "/dev/loop" + std::to_string(number);
        m_loop = number >= 0 ? open(device.c_str(), O_RDWR | O_CLOEXEC) : -1;
        loop_info64 info{};
        info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (m_loop < 0 || ioctl(m_loop, LOOP_SET_FD, file) != 0 ||
            ioctl(m_loop, LOOP_SET_STATUS64, &info) != 0) {
            if (m_loop >= 0)
                ioctl(m_loop, LOOP_CLR_FD, 0), close(m_loop);
            return {};
        }
        return device;
    }

    std::string m_image;
    int m_loop = -1;
};
