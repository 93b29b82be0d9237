#pragma once
// Whether the disk under the root file system is encrypted, read from sysfs.

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace quintara {

// "1" when the block device `dispositivo` (or any device it is built on, such as the volume
// under an LVM layer) is a dm-crypt mapping, "0" when it is a block device without one, and ""
// when it cannot tell (no block device behind it, or sysfs unreadable). Reads sysfs files only:
// no process, no wait.
std::string sondar_criptografia(const std::filesystem::path& sysfs, dev_t dispositivo);

// The same for the device that holds "/", on the real sysfs.
std::string sondar_criptografia_da_raiz();

}  // namespace quintara
