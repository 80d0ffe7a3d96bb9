/*
 * Holds one device path per port index, starting as /dev/ttyS0 and up. A mutex guards every read
 * and write, so a path can change while another thread looks one up, and lookups return a copy.
 */
#include "comm/port_map.h"

#include "comm/comm_settings.h"

namespace vantaro {

PortMap::PortMap() {
    for (int i = 0; i < kPortCount; ++i)
        paths_[i] = "/dev/ttyS" + std::to_string(i);
}

// Reads through Paths, so the other map's lock is held while its array is copied.
PortMap::PortMap(const PortMap& other) : paths_(other.Paths()) {}

std::array<std::string, 4> PortMap::Paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

std::string PortMap::PathFor(int portIndex) const {
    std::lock_guard lock(mutex_);
    return paths_[(portIndex >= 0 && portIndex < kPortCount) ? portIndex : 0];
}

bool PortMap::Override(const std::string& assignment) {
    const auto equals = assignment.find('=');
    // Fails when there is no '=' or nothing follows it. Otherwise the part before '=' is matched
    // against PortName of each index.
    if (equals == std::string::npos || equals + 1 >= assignment.size()) return false;
    const std::string name = assignment.substr(0, equals);
    for (int i = 0; i < kPortCount; ++i) {
        if (name == PortName(i)) {
            Set(i, assignment.substr(equals + 1));
            return true;
        }
    }
    return false;
}

void PortMap::Set(int portIndex, const std::string& path) {
    std::lock_guard lock(mutex_);
    if (portIndex >= 0 && portIndex < kPortCount) paths_[portIndex] = path;
}

}  // namespace vantaro
