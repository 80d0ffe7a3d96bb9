#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;

namespace vantaro {

class FileImport;

// "比较结果": the last comparison's differences as FileImport words them, and their export.
class DifferencesDialog : public QDialog {
    Q_OBJECT

  public:
    explicit DifferencesDialog(FileImport& fileImport, QWidget* parent = nullptr);

    QLabel* Summary() const { return summary_; }
    QTableWidget* Table() const { return table_; }

  private:
    QLabel* summary_;
    QTableWidget* table_;
};

}  // namespace vantaro
