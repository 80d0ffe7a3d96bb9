#pragma once

#include <array>
#include <mutex>
#include <string>

namespace vantaro {

// Maps the port names of the settings ("COM1".."COM4") to device paths. The settings dialog
// changes a path while the communication thread may read it to reopen the line.
class PortMap {
  public:
    PortMap();
    PortMap(const PortMap& other);

    std::string PathFor(int portIndex) const;
    // "COMn=PATH" from the command line; false when it names no known port.
    bool Override(const std::string& assignment);
    void Set(int portIndex, const std::string& path);

  private:
    std::array<std::string, 4> Paths() const;

    mutable std::mutex mutex_;
    std::array<std::string, 4> paths_;
};

}  // namespace vantaro
