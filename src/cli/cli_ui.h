#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/progress_window.h"
#include "base/ui.h"

namespace vantaro {

// The Ui of the commands that run the tool's own operations. Messages go to stderr; the
// questions and dialogs are answered from the command line; posted work waits for the
// command's loop, which stands for the window thread. The password is kept, never shown.
class CliUi : public Ui {
  public:
    struct Answers {
        std::optional<NodeRange> nodeRange;
        std::optional<std::string> saveFileName;
        std::optional<uint16_t> password;
        std::optional<std::string> openFileName;
        // The values the selection dialog chooses, of those it offers.
        std::vector<uint32_t> selection;
        // The command was told to go to every drive at once.
        bool toEveryDrive = false;
    };

    explicit CliUi(Answers answers);

    void message(const std::string& text) override;
    void status(const std::string& text) override;
    // Going on-line, yes; unlocking a drive, when a password was given; a command to every
    // drive, when the command line said so; anything else, no.
    bool ask(const std::string& text) override;
    void post(std::function<void()> fn) override;
    bool askNodeRange(NodeRange& range) override;
    bool selectChannels(ChannelSelection& selection) override;
    ProgressWindow& progressWindow() override { return progress_; }
    std::optional<std::string> saveFileName(const std::string&, const std::string&,
                                            const std::string&) override {
        return answers_.saveFileName;
    }
    std::optional<std::string> openFileName(const std::string&) override {
        return answers_.openFileName;
    }
    std::optional<uint16_t> askPassword() override { return answers_.password; }
    bool editEnum(ParamEditRecord&) override { return false; }
    bool editDecimal(ParamEditRecord&) override { return false; }
    bool editHex(ParamEditRecord&) override { return false; }
    bool editFraction(ParamEditRecord&) override { return false; }

    // Runs posted work on the calling thread until done() holds with nothing left to run, or
    // until limitMs have passed; false then.
    bool RunUntil(const std::function<bool()>& done, int limitMs);

  private:
    // Progress texts as lines on stderr, when stderr is a terminal.
    class ProgressLines : public ProgressWindow {
      public:
        void Open() override {}
        void Close() override {}
        void ShowTitle(const std::string&) override {}
        void ShowText(const std::string& text) override;
        void ShowBar(int, int) override {}
    };

    Answers answers_;
    ProgressLines progress_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace vantaro
