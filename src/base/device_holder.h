#pragma once

#include <optional>
#include <string>

namespace vantaro {

// A process that holds a device.
struct DeviceHolder {
    std::string program;  // its name as the system gives it; empty when it could not be read
    int pid = 0;
};

// The process that holds the device at path, the file a symlink resolves to: the owner of a
// lock on it, else a process that has it open. Nothing when none is found. Looks at a bounded
// number of descriptors and passes over processes that vanish or may not be looked into.
std::optional<DeviceHolder> FindDeviceHolder(const std::string& path);

}  // namespace vantaro
