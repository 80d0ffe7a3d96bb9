#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/progress_window.h"
#include "base/ui.h"
#include "window_thread.h"

namespace vantaro::soak {

// The person at the desk, as the soak plays it: every question answered with OK, the password
// typed right, each dialog answered with what the soak set for it just before (Cancel when it
// set nothing), and posted work run on the soak's window thread. Messages are counted by text,
// so that the memory they take stays bounded however long it runs. Dialogs and their answers
// belong to the window thread; messages may come from any thread.
class SoakUi : public Ui {
  public:
    SoakUi(WindowThread& window, uint16_t password) : window_(window), password_(password) {}

    void message(const std::string& text) override;
    void status(const std::string& text) override;
    bool ask(const std::string& text) override;
    void post(std::function<void()> fn) override { window_.Post(std::move(fn)); }
    bool askNodeRange(NodeRange& range) override;
    bool selectChannels(ChannelSelection& selection) override;
    ProgressWindow& progressWindow() override { return progress_; }
    std::optional<std::string> saveFileName(const std::string& filter,
                                            const std::string& defaultExtension,
                                            const std::string& startPath) override;
    std::optional<std::string> openFileName(const std::string& filter) override;
    std::optional<uint16_t> askPassword() override { return password_; }
    // The soak edits values by writing them, never through an editor.
    bool editEnum(ParamEditRecord&) override { return false; }
    bool editDecimal(ParamEditRecord&) override { return false; }
    bool editHex(ParamEditRecord&) override { return false; }
    bool editFraction(ParamEditRecord&) override { return false; }

    // The answer of the next dialog of its kind; each is taken by one dialog.
    void AnswerNodeRange(int start, int end) { range_ = NodeRange{start, end}; }
    void AnswerSelection(std::vector<uint32_t> values) { selection_ = std::move(values); }
    void AnswerFileName(const std::string& path) { fileName_ = path; }
    // True when no dialog took the file name given; it is forgotten either way.
    bool FileNameUnused() {
        const bool unused = fileName_.has_value();
        fileName_.reset();
        return unused;
    }

    // A modal dialog is open: the person can click nothing else, while timers still run.
    void SetModal(bool modal) { modal_ = modal; }
    bool Modal() const { return modal_; }

    // Messages and status lines, most frequent first, with their counts.
    std::vector<std::pair<std::string, long>> Messages() const;
    long MessageCount() const;
    long StatusCount() const;
    // The progress window's openings and closings.
    long ProgressOpens() const { return progress_.opens; }
    long ProgressCloses() const { return progress_.closes; }

  private:
    // A window that only counts.
    struct CountingProgress : ProgressWindow {
        void Open() override { ++opens; }
        void Close() override { ++closes; }
        void ShowTitle(const std::string&) override {}
        void ShowText(const std::string&) override {}
        void ShowBar(int, int) override {}
        long opens = 0;
        long closes = 0;
    };

    void Count(std::map<std::string, long>& counts, const std::string& text);

    WindowThread& window_;
    const uint16_t password_;
    CountingProgress progress_;
    std::optional<NodeRange> range_;
    std::optional<std::vector<uint32_t>> selection_;
    std::optional<std::string> fileName_;
    bool modal_ = false;

    mutable std::mutex mutex_;
    std::map<std::string, long> messages_;
    std::map<std::string, long> statuses_;
};

}  // namespace vantaro::soak
