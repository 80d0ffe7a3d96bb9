#include "base/device_holder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantaro {

namespace {

// A busy line is refused at once; a machine with very many open files gets no name.
constexpr int kMaxLockLines = 10000;
constexpr int kMaxDescriptors = 65536;

bool SameFile(const struct stat& a, const struct stat& b) {
    // Two nodes of one character device are one line.
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "1: FLOCK  ADVISORY  WRITE 4242 00:05:1234 0 EOF": the pid, then the device and inode of the
// file system entry the lock is on. A waiter's line ("1: -> FLOCK ...") is passed over.
int LockOwner(const struct stat& device) {
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks) return 0;
    int owner = 0;
    char line[256];
    for (int n = 0; n < kMaxLockLines && owner == 0 && std::fgets(line, sizeof line, locks); ++n) {
        int pid = 0;
        unsigned int deviceMajor = 0;
        unsigned int deviceMinor = 0;
        unsigned long inode = 0;
        if (std::sscanf(line, "%*d: %*s %*s %*s %d %x:%x:%lu", &pid, &deviceMajor, &deviceMinor,
                        &inode) != 4) {
            continue;
        }
        if (pid > 0 && deviceMajor == major(device.st_dev) && deviceMinor == minor(device.st_dev) &&
            inode == device.st_ino) {
            owner = pid;
        }
    }
    std::fclose(locks);
    return owner;
}

bool AllDigits(const char* text) {
    if (*text == '\0') return false;
    for (; *text; ++text) {
        if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}

// True when one of the process's descriptors is the device; budget counts down.
bool HoldsOpen(const std::string& pid, const struct stat& device, int& budget) {
    const std::string folder = "/proc/" + pid + "/fd";
    DIR* descriptors = ::opendir(folder.c_str());
    if (!descriptors) return false;
    bool found = false;
    while (!found && budget > 0) {
        const dirent* entry = ::readdir(descriptors);
        if (!entry) break;
        if (!AllDigits(entry->d_name)) continue;
        --budget;
        struct stat target {};
        found = ::stat((folder + "/" + entry->d_name).c_str(), &target) == 0 &&
                SameFile(target, device);
    }
    ::closedir(descriptors);
    return found;
}

int Opener(const struct stat& device) {
    DIR* processes = ::opendir("/proc");
    if (!processes) return 0;
    int budget = kMaxDescriptors;
    int opener = 0;
    while (opener == 0 && budget > 0) {
        const dirent* entry = ::readdir(processes);
        if (!entry) break;
        if (AllDigits(entry->d_name) && HoldsOpen(entry->d_name, device, budget)) {
            opener = std::atoi(entry->d_name);
        }
    }
    ::closedir(processes);
    return opener;
}

std::string ProgramName(int pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/comm";
    std::FILE* comm = std::fopen(path.c_str(), "re");
    if (!comm) return "";
    char name[64] = {};
    const bool read = std::fgets(name, sizeof name, comm) != nullptr;
    std::fclose(comm);
    if (!read) return "";
    name[std::strcspn(name, "\n")] = '\0';
    return name;
}

}  // namespace

std::optional<DeviceHolder> FindDeviceHolder(const std::string& path) {
    struct stat device {};
    if (::stat(path.c_str(), &device) != 0) return std::nullopt;
    int pid = LockOwner(device);
    if (pid == 0) pid = Opener(device);
    if (pid == 0) return std::nullopt;
    return DeviceHolder{ProgramName(pid), pid};
}

}  // namespace vantaro
