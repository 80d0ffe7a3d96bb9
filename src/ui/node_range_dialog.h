#pragma once

#include <QDialog>

#include "shell/ui.h"

class QSpinBox;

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
