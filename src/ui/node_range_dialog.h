#pragma once

#include <QDialog>

#include "base/ui.h"

class QSpinBox;

namespace vantaro {

// "增加节点": the first and last address, whole numbers 1 to 247 only.
class NodeRangeDialog : public QDialog {
    Q_OBJECT

  public:
    explicit NodeRangeDialog(QWidget* parent = nullptr);

    NodeRange Range() const;

  private:
    QSpinBox* start_;
    QSpinBox* end_;
};

}  // namespace vantaro
