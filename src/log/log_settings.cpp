/*
 * Holds, as one atomic byte per module, whether a module logs and whether only its failures, plus
 * a form that edits a copy for the settings dialog and writes it back.
 */
#include "log/log_settings.h"

#include "comm/frame_log_hook.h"

namespace vantaro {

static_assert(kListenLogCategory == kLogModuleCount - 1, "listen mode logs as the last module");

const char* const kLogModuleNames[kLogModuleCount] = {
    "参数设定模块", "模拟示波器模块", "开关示波器模块", "运动控制模块",
    "信息监控模块", "下载模块",       "监控节点模块"};

LogSettings::LogSettings() {
    for (int module = 0; module < kLogModuleCount; ++module) {
        const bool mainNode = module < kMainNodeLogModules;
        // Main-node modules 0 to 5 start with both flags on; the listen module 6 starts with both
        // off.
        SetModule(module, {mainNode, mainNode});
    }
}

LogModuleFlags LogSettings::Module(int module) const {
    const uint8_t bits = flags_[module].load(std::memory_order_relaxed);
    return {(bits & kWriteBit) != 0, (bits & kErrorsOnlyBit) != 0};
}

void LogSettings::SetModule(int module, LogModuleFlags flags) {
    const uint8_t bits =
        (flags.write ? kWriteBit : uint8_t{0}) | (flags.errorsOnly ? kErrorsOnlyBit : uint8_t{0});
    flags_[module].store(bits, std::memory_order_relaxed);
}

bool LogSettings::Records(int module, bool success) const {
    if (module < 0 || module >= kLogModuleCount) return false;
    const LogModuleFlags flags = Module(module);
    // A success is dropped only when errors only is set: with write and errors only on, a failure
    // logs and a success does not.
    return flags.write && !(flags.errorsOnly && success);
}

LogSettingsForm::LogSettingsForm(const LogSettings& settings) {
    for (int module = 0; module < kLogModuleCount; ++module)
        modules_[module] = settings.Module(module);
}

void LogSettingsForm::SetWrite(int module, bool on) {
    modules_[module].write = on;
    if (!on) modules_[module].errorsOnly = false;
}

void LogSettingsForm::SetErrorsOnly(int module, bool on) {
    modules_[module].errorsOnly = on;
    if (on) modules_[module].write = true;
}

void LogSettingsForm::StoreInto(LogSettings& settings) const {
    // Each module is stored on its own, so a reader may briefly see some modules changed and
    // others not.
    for (int module = 0; module < kLogModuleCount; ++module)
        settings.SetModule(module, modules_[module]);
}

}  // namespace vantaro
