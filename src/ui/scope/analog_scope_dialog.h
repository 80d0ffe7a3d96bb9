#pragma once

#include <QDialog>

#include <array>

#include "scope/analog_scope.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vantaro {

class ScopePicture;
class Ui;

// "模拟量示波器": the frame with its scroll bar, and per channel its quantity's name in the
// channel's colour, latest value, scale and offset; the time base and the buttons. Every
// control goes to AnalogScope, whose state the dialog shows.
class CAnalogScopeDlg : public QDialog {
    Q_OBJECT

  public:
    // ui: where "保存图片" asks for its file.
    CAnalogScopeDlg(AnalogScope& scope, Ui& ui, QWidget* parent = nullptr);

    ScopePicture& Picture() const { return *picture_; }
    QLabel* NameLabel(int channel) const { return channels_[channel].name; }
    QLineEdit* ValueEdit(int channel) const { return channels_[channel].value; }
    QComboBox* ScaleList(int channel) const { return channels_[channel].scale; }
    QLineEdit* OffsetEdit(int channel) const { return channels_[channel].offset; }
    QComboBox* TimeBaseList() const { return timeBase_; }

    // Every second: the latest values; the dialog closes, or its picture follows, when its
    // drive is gone.
    void OnTimer();

  public slots:
    // The close box and Escape: sampling stops, and the dialog closes.
    void reject() override;

  private:
    struct ChannelControls {
        QLabel* name;
        QLineEdit* value;
        QComboBox* scale;
        QLineEdit* offset;
    };

    QWidget* BuildChannel(int channel);
    QWidget* BuildRunSettings();
    // The controls and the picture show the scope's state again.
    void Refresh();

    AnalogScope& scope_;
    Ui& ui_;
    ScopePicture* picture_;
    std::array<ChannelControls, AnalogScope::kChannels> channels_{};
    QComboBox* timeBase_ = nullptr;
};

}  // namespace vantaro
