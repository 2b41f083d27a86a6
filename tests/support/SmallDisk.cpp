/*
 * Mounts a size-limited tmpfs on a fresh folder and takes both away again; a failed step leaves
 * its reason instead of throwing.
 */
#include "SmallDisk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace halvex::samples {

SmallDisk::SmallDisk(std::size_t bytes) {
    char folder[] = "/tmp/halvex-disk-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        reason_ = std::string("cannot make a folder: ") + std::strerror(errno);
        return;
    }
    // Set before mounting, so the destructor removes the folder even when the mount fails.
    folder_ = folder;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", folder, "tmpfs", 0, options.c_str()) != 0) {
        reason_ = std::string("cannot mount a small tmpfs (needs root): ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // Unmounting comes first, since a mount point cannot be removed.
    if (mounted_) {
        ::umount2(folder_.c_str(), MNT_DETACH);
    }
    if (!folder_.empty()) {
        ::rmdir(folder_.c_str());
    }
}

} // namespace halvex::samples
