#pragma once

#include <QString>
#include <Qt>

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace vantaro {

// "确定" and "取消" of a dialog, in the dialog's own box: OK is the default button and
// accepts, Cancel rejects. The caller places the box in its layout.
QDialogButtonBox* OkCancelButtons(QDialog& dialog, Qt::Orientation orientation = Qt::Horizontal);
// "确定" alone, the default button, accepting.
QDialogButtonBox* OkButton(QDialog& dialog);
// A modal warning with "确定", and "取消" when asked for; true when OK closed it.
bool ShowWarning(QWidget* parent, const QString& caption, const QString& text,
                 bool withCancel = false);

}  // namespace vantaro
