#pragma once
// Whether the disk under the root file system is encrypted, read from sysfs.

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quintara {

// "1" when the block device `dispositivo` (or any device it is built on, such as the volume
// under an LVM layer) is a dm-crypt mapping, "0" when it is a block device without one, and ""
// when it cannot tell (no block device behind it, or sysfs unreadable). Reads sysfs files only:
// no process, no wait.
std::string sondar_criptografia(const std::filesystem::path& sysfs, dev_t dispositivo);

// The source of the mount of "/" whose device number is `dispositivo`, from the text of
// /proc/self/mountinfo (the latest such mount when there are several); empty when there is none.
std::string origem_da_raiz(std::string_view mountinfo, dev_t dispositivo);

// The same for the device that holds "/", on the real sysfs. A file system whose device number
// has no block device behind it (btrfs) is probed through the device its mount names as source.
std::string sondar_criptografia_da_raiz();

}  // namespace quintara
