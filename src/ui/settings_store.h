#pragma once

#include <string>

#include "comm/comm_settings.h"
#include "comm/port_map.h"

namespace vantaro {

// The communication settings and the devices of COM1 to COM4 as the user last chose them in
// "通讯设置", kept between runs in the user's configuration folder.
struct StoredComm {
    CommSettings settings;
    PortMap ports;
};

// The start values and the default devices where nothing, or nothing valid, is stored.
StoredComm LoadStoredComm();
void SaveStoredComm(const StoredComm& stored);

// Keeps what "确定" of "通讯设置" chose: the settings, and the device of the chosen port when
// it differs from the one the port has now. That device then serves this run too. A device
// given on the command line is thus stored only once the user picks another one.
void StoreDialogChoice(const CommSettings& chosen, const std::string& device, PortMap& ports);

}  // namespace vantaro
