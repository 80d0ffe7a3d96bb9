#pragma once

#include <QDialog>

#include "log/log_settings.h"

class QCheckBox;

namespace vantaro {

// The dialog "日志设定": per module "写日志" and "只写错误日志"; "确定" stores all fourteen.
class CLogSettingDlg : public QDialog {
    Q_OBJECT

  public:
    CLogSettingDlg(LogSettings& settings, QWidget* parent = nullptr);

    QCheckBox* WriteBox(int module) const { return write_[module]; }
    QCheckBox* ErrorsOnlyBox(int module) const { return errorsOnly_[module]; }

    void accept() override;

  private:
    // Shows the form's flags of the module on its two boxes.
    void ShowModule(int module);

    LogSettings& settings_;
    LogSettingsForm form_;
    QCheckBox* write_[kLogModuleCount] = {};
    QCheckBox* errorsOnly_[kLogModuleCount] = {};
};

}  // namespace vantaro
