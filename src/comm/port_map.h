#pragma once

#include <array>
#include <string>

namespace vantaro {

// Maps the port names of the settings ("COM1".."COM4") to device paths.
class PortMap {
  public:
    PortMap();

    const std::string& PathFor(int portIndex) const;
    // "COMn=PATH" from the command line; false when it names no known port.
    bool Override(const std::string& assignment);
    void Set(int portIndex, const std::string& path);

  private:
    std::array<std::string, 4> paths_;
};

}  // namespace vantaro
