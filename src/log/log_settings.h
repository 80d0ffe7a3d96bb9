#pragma once

#include <atomic>
#include <cstdint>

namespace vantaro {

// Modules 0 to 5 are the task classes of the main nodes; 6 is the node listened to.
inline constexpr int kLogModuleCount = 7;
inline constexpr int kMainNodeLogModules = 6;

// The names the settings dialog gives the modules.
extern const char* const kLogModuleNames[kLogModuleCount];

struct LogModuleFlags {
    bool write = false;
    bool errorsOnly = false;
};

// What each module logs. The settings dialog changes it on the user-interface thread while
// the communication thread reads it for every record.
class LogSettings {
  public:
    // Only failures of the main nodes, nothing of listen mode.
    LogSettings();

    LogModuleFlags Module(int module) const;
    void SetModule(int module, LogModuleFlags flags);
    // Whether an outcome of the module goes to the log; false for an unknown module.
    bool Records(int module, bool success) const;

  private:
    static constexpr uint8_t kWriteBit = 1;
    static constexpr uint8_t kErrorsOnlyBit = 2;

    // One word per module, so that a reader never sees half of a change.
    std::atomic<uint8_t> flags_[kLogModuleCount];
};

// The fourteen boxes of the dialog "日志设定": errors only implies writing.
class LogSettingsForm {
  public:
    explicit LogSettingsForm(const LogSettings& settings);

    LogModuleFlags Module(int module) const { return modules_[module]; }
    // Clearing "写日志" clears "只写错误日志" of the module.
    void SetWrite(int module, bool on);
    // Setting "只写错误日志" sets "写日志" of the module.
    void SetErrorsOnly(int module, bool on);
    // "确定".
    void StoreInto(LogSettings& settings) const;

  private:
    LogModuleFlags modules_[kLogModuleCount];
};

}  // namespace vantaro
