#pragma once

#include <cstdio>

#include "base/progress_window.h"
#include "base/ui.h"

namespace vantaro {

// The Ui of the headless programs: messages go to a stream, questions and dialogs are
// declined and posted work runs at once, since there is no separate user-interface thread.
class ConsoleUi : public Ui {
  public:
    explicit ConsoleUi(std::FILE* out) : out_(out) {}

    void message(const std::string& text) override;
    void status(const std::string& text) override;
    bool ask(const std::string& text) override;
    void post(std::function<void()> fn) override;
    bool askNodeRange(NodeRange& range) override;
    bool selectChannels(ChannelSelection& selection) override;
    ProgressWindow& progressWindow() override;
    std::optional<std::string> saveFileName(const std::string& filter,
                                            const std::string& defaultExtension,
                                            const std::string& startPath) override;
    std::optional<std::string> openFileName(const std::string& filter) override;
    std::optional<uint16_t> askPassword() override;
    bool editEnum(ParamEditRecord& record) override;
    bool editDecimal(ParamEditRecord& record) override;
    bool editHex(ParamEditRecord& record) override;
    bool editFraction(ParamEditRecord& record) override;

  private:
    // Progress shows as its text lines.
    class TextProgress : public ProgressWindow {
      public:
        explicit TextProgress(std::FILE* out) : out_(out) {}
        void Open() override {}
        void Close() override {}
        void ShowTitle(const std::string&) override {}
        void ShowText(const std::string& text) override;
        void ShowBar(int, int) override {}

      private:
        std::FILE* out_;
    };

    std::FILE* out_;
    TextProgress progress_{out_};
};

}  // namespace vantaro
