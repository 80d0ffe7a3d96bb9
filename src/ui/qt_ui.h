#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "base/progress_window.h"
#include "base/ui.h"
#include "ui/progress_view.h"

namespace vantaro {

// The Ui of the desktop window, and the progress window it opens. Create it on the
// user-interface thread, after the application object. Posted work runs there through the
// event loop.
class QtUi : public Ui, private ProgressWindow {
  public:
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    // Dialogs open over this window (none: free-standing).
    void SetParentWidget(QWidget* parent);

    void message(const std::string& text) override;
    void status(const std::string& text) override;
    bool ask(const std::string& text) override;
    void post(std::function<void()> fn) override;
    bool askNodeRange(NodeRange& range) override;
    bool selectChannels(ChannelSelection& selection) override;
    ProgressWindow& progressWindow() override;
    std::optional<std::string> openFileName(const std::string& filter) override;
    std::optional<std::string> saveFileName(const std::string& filter,
                                            const std::string& defaultExtension,
                                            const std::string& startPath) override;
    std::optional<uint16_t> askPassword() override;
    bool editEnum(ParamEditRecord& record) override;
    bool editDecimal(ParamEditRecord& record) override;
    bool editHex(ParamEditRecord& record) override;
    bool editFraction(ParamEditRecord& record) override;

    // The progress window as it is now; null while it was never opened.
    ProgressView* CurrentProgressView() const { return progress_; }

  private:
    bool OnUiThread() const;
    // Over the progress window while it shows, so that a question is never hidden behind it.
    QWidget* DialogParent() const;
    // Opened over the parent window the first time progress shows.
    ProgressView& View();

    void Open() override;
    void Close() override;
    void ShowTitle(const std::string& title) override;
    void ShowText(const std::string& text) override;
    void ShowBar(int range, int position) override;

    // Lives on the user-interface thread and receives the posted work.
    QObject receiver_;
    QPointer<QWidget> parent_;
    // Owned by the parent window once created.
    QPointer<ProgressView> progress_;
};

}  // namespace vantaro
