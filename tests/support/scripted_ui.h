#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/progress_window.h"
#include "base/ui.h"

namespace vantaro {

// Records every text word for word and answers questions from a queue (OK when empty).
// Posted work is kept until the test runs it, as the user-interface thread would.
class ScriptedUi : public Ui {
  public:
    void message(const std::string& text) override;
    void status(const std::string& text) override;
    bool ask(const std::string& text) override;
    void post(std::function<void()> fn) override;
    bool askNodeRange(NodeRange& range) override;
    bool selectChannels(ChannelSelection& selection) override;
    ProgressWindow& progressWindow() override { return progress_; }
    std::optional<std::string> saveFileName(const std::string& filter,
                                            const std::string& defaultExtension,
                                            const std::string& startPath) override;

    void AnswerNext(bool ok);
    // The next "增加节点" dialog answers with this range (OK), or Cancel when none is queued.
    void AnswerNodeRange(int start, int end);
    // The next selection dialog: chooses these values in order, then OK (or Cancel).
    void AnswerSelection(std::vector<uint32_t> values, bool ok = true);
    // Every selection dialog shown, as it was when it opened.
    struct ShownSelection {
        std::string title;
        int maximum;
        std::vector<std::string> categories;
        std::vector<std::pair<std::string, uint32_t>> items;  // label, value
        std::vector<uint32_t> preselected;
    };
    std::vector<ShownSelection> Selections() const;

    // The next save-file dialog answers with this path, or Cancel when none is queued.
    void AnswerSaveFileName(const std::string& path);
    // Every save-file dialog shown: filter, default extension and start path.
    struct ShownSaveDialog {
        std::string filter;
        std::string defaultExtension;
        std::string startPath;
    };
    std::vector<ShownSaveDialog> SaveDialogs() const;

    // The next open-file dialog answers with this path, or Cancel when none is queued.
    void AnswerOpenFileName(const std::string& path);
    std::optional<std::string> openFileName(const std::string& filter) override;
    // The filter of every open-file dialog shown.
    std::vector<std::string> OpenDialogs() const;

    std::optional<uint16_t> askPassword() override;
    // Text typed into the next password dialog and confirmed; a refused entry is recorded as
    // a message and the next one is typed. When none is left the dialog is cancelled.
    void AnswerPassword(const std::string& typed);
    int PasswordDialogs() const;

    bool editEnum(ParamEditRecord& record) override;
    bool editDecimal(ParamEditRecord& record) override;
    bool editHex(ParamEditRecord& record) override;
    bool editFraction(ParamEditRecord& record) override;
    // Text typed into the next editor, then OK; for the enumeration editor the number of the
    // line chosen. An entry the editor refuses leaves it open for the next answer; when none
    // is left it is cancelled.
    void AnswerEditor(const std::string& typed);
    // Every editor shown, as it opened.
    struct ShownEditor {
        std::string title;
        std::string codeLabel;
        std::string code;
        std::string valueLabel;
        std::string descLabel;
        std::string desc;
        std::string start;
        std::vector<std::string> lines;
    };
    std::vector<ShownEditor> Editors() const;

    // What the progress window showed, in order: "open", "close", "title:...", "text:...",
    // "bar:position/range".
    std::vector<std::string> ProgressEvents() const;
    // Runs posted work, including work that it posts in turn; returns how much ran.
    int RunPosted();

    std::vector<std::string> Messages() const;
    // Every status-bar line, in order.
    std::vector<std::string> Statuses() const;
    std::vector<std::string> Questions() const;

  private:
    class RecordingProgress : public ProgressWindow {
      public:
        explicit RecordingProgress(ScriptedUi& owner) : owner_(owner) {}
        void Open() override { owner_.Note("open"); }
        void Close() override { owner_.Note("close"); }
        void ShowTitle(const std::string& title) override { owner_.Note("title:" + title); }
        void ShowText(const std::string& text) override { owner_.Note("text:" + text); }
        void ShowBar(int range, int position) override {
            owner_.Note("bar:" + std::to_string(position) + "/" + std::to_string(range));
        }

      private:
        ScriptedUi& owner_;
    };

    void Note(const std::string& event);
    void NoteEditor(const char* title, const ParamEditRecord& record, const std::string& start);
    std::optional<std::string> NextEditorAnswer();

    mutable std::mutex mutex_;
    RecordingProgress progress_{*this};
    std::vector<std::string> progressEvents_;
    std::deque<NodeRange> ranges_;
    std::deque<std::pair<std::vector<uint32_t>, bool>> selectionAnswers_;
    std::vector<ShownSelection> selections_;
    std::deque<std::string> saveAnswers_;
    std::vector<ShownSaveDialog> saveDialogs_;
    std::deque<std::string> openAnswers_;
    std::vector<std::string> openDialogs_;
    std::deque<std::string> passwordAnswers_;
    int passwordDialogs_ = 0;
    std::deque<std::string> editorAnswers_;
    std::vector<ShownEditor> editors_;
    std::vector<std::string> messages_;
    std::vector<std::string> statuses_;
    std::vector<std::string> questions_;
    std::deque<bool> answers_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace vantaro
