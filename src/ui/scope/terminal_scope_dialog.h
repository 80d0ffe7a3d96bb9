#pragma once

#include <QDialog>

#include <array>

#include "scope/terminal_scope.h"

class QComboBox;
class QLabel;

namespace vantaro {

class ScopePicture;
class Ui;

// "端子状态示波器": the frame with its scroll bar, the sixteen rows' terminal names beside it
// in the rows' colours, the time base and the buttons. Every control goes to TerminalScope,
// whose state the dialog shows.
class CTerminalScopeDlg : public QDialog {
    Q_OBJECT

  public:
    // ui: where "保存图片" asks for its file.
    CTerminalScopeDlg(TerminalScope& scope, Ui& ui, QWidget* parent = nullptr);

    ScopePicture& Picture() const { return *picture_; }
    QLabel* NameLabel(int row) const { return names_[row]; }
    QComboBox* TimeBaseList() const { return timeBase_; }

    // Every second: the dialog closes, or its picture follows, when its drive is gone.
    void OnTimer();

  public slots:
    // The close box and Escape: sampling stops, and the dialog closes.
    void reject() override;

  private:
    // The names, the time base and the picture show the scope's state again.
    void Refresh();

    TerminalScope& scope_;
    Ui& ui_;
    ScopePicture* picture_;
    std::array<QLabel*, TerminalScope::kChannels> names_{};
    QComboBox* timeBase_;
};

}  // namespace vantaro
