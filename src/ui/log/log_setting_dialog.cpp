/*
 * Edits the log flags in a LogSettingsForm, so nothing reaches the LogSettings until accept. When
 * one of a module's two boxes is toggled, the new value goes into the form, and both boxes are
 * then redrawn from the form. Any rule the form applies between the two flags therefore shows at
 * once. Cancel drops the form and its changes.
 */
#include "ui/log/log_setting_dialog.h"
#include "ui/dialog_buttons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantaro {

CLogSettingDlg::CLogSettingDlg(LogSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), form_(settings) {
    setWindowTitle("日志设定");
    auto* mainNodes = new QGroupBox("主节点", this);
    auto* listenNode = new QGroupBox("监控节点", this);
    auto* mainGrid = new QGridLayout(mainNodes);
    auto* listenGrid = new QGridLayout(listenNode);

    for (int module = 0; module < kLogModuleCount; ++module) {
        // Modules below kMainNodeLogModules get one row each in 主节点; the others are placed at row
        // 0 of 监控节点.
        const bool main = module < kMainNodeLogModules;
        QGridLayout* grid = main ? mainGrid : listenGrid;
        QWidget* group = main ? mainNodes : listenNode;
        const int row = main ? module : 0;
        write_[module] = new QCheckBox("写日志", group);
        errorsOnly_[module] = new QCheckBox("只写错误日志", group);
        grid->addWidget(new QLabel(QString::fromUtf8(kLogModuleNames[module]), group), row, 0);
        grid->addWidget(write_[module], row, 1);
        grid->addWidget(errorsOnly_[module], row, 2);
        // The boxes are set from the form before their handlers are connected, so this first
        // display writes nothing back.
        ShowModule(module);
        connect(write_[module], &QCheckBox::toggled, this, [this, module](bool on) {
            form_.SetWrite(module, on);
            // The boxes are redrawn from the form, which may not match the click.
            ShowModule(module);
        });
        connect(errorsOnly_[module], &QCheckBox::toggled, this, [this, module](bool on) {
            form_.SetErrorsOnly(module, on);
            ShowModule(module);
        });
    }

    QDialogButtonBox* buttons = OkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mainNodes);
    layout->addWidget(listenNode);
    layout->addWidget(buttons);
}

void CLogSettingDlg::ShowModule(int module) {
    const LogModuleFlags flags = form_.Module(module);
    // Blocking keeps setChecked from firing toggled, which would write into the form and call
    // ShowModule again.
    const QSignalBlocker blockWrite(write_[module]);
    const QSignalBlocker blockErrors(errorsOnly_[module]);
    write_[module]->setChecked(flags.write);
    errorsOnly_[module]->setChecked(flags.errorsOnly);
}

void CLogSettingDlg::accept() {
    // The settings change only here. A rejected dialog leaves settings_ as it was.
    form_.StoreInto(settings_);
    QDialog::accept();
}

}  // namespace vantaro
