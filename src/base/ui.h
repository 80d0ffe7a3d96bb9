#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vantaro {

class ChannelSelection;
class ProgressWindow;
struct ParamEditRecord;

// The first and last address of "增加节点".
struct NodeRange {
    int start = 1;
    int end = 1;
};

// The core's only way to reach the person at the desk: one call per kind of dialog. The Qt
// window implements it with dialogs; tests implement it with a scripted fake that records
// every text word for word.
class Ui {
  public:
    virtual ~Ui() = default;

    // A message box with OK.
    virtual void message(const std::string& text) = 0;
    // A passing line on the status bar, for what happened without the person asking and
    // needs no answer.
    virtual void status(const std::string& text) = 0;
    // A question with OK (true) and Cancel (false).
    virtual bool ask(const std::string& text) = 0;
    // Runs fn later on the user-interface thread; never waits for it.
    virtual void post(std::function<void()> fn) = 0;

    // The dialog "增加节点": both addresses 1 to 247; false on Cancel.
    virtual bool askNodeRange(NodeRange& range) = 0;
    // The two-tree selection dialog over the model; false on Cancel.
    virtual bool selectChannels(ChannelSelection& selection) = 0;
    // The one progress window of the process.
    virtual ProgressWindow& progressWindow() = 0;
    // A save-file dialog that hides the read-only box and asks before replacing a file.
    // filter pairs descriptions and patterns as "*.log|*.log||"; a name typed without an
    // extension gets defaultExtension; startPath may be empty. Nothing on Cancel.
    virtual std::optional<std::string> saveFileName(const std::string& filter,
                                                    const std::string& defaultExtension,
                                                    const std::string& startPath) = 0;

    // An open-file dialog for an existing file, the read-only box hidden; the filter as for
    // saveFileName. Nothing on Cancel.
    virtual std::optional<std::string> openFileName(const std::string& filter) = 0;

    // "密码设定": the password 0..65535; nothing on Cancel. The dialog refuses bad entries
    // itself (see params/password_entry.h).
    virtual std::optional<uint16_t> askPassword() = 0;
    // The value editors over the record; false on Cancel. Enumeration, decimal and
    // hexadecimal give record.value, the fraction editor record.fraction.
    virtual bool editEnum(ParamEditRecord& record) = 0;
    virtual bool editDecimal(ParamEditRecord& record) = 0;
    virtual bool editHex(ParamEditRecord& record) = 0;
    virtual bool editFraction(ParamEditRecord& record) = 0;
};

}  // namespace vantaro
