#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPoint;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace vantaro {

class FileImport;
class FileImportModel;

// "文件导入": the file's groups in a tree, the shown group's parameters in a list, the target
// node and its lock box. Every click goes to FileImport, whose state the dialog shows.
class CFileImportDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CFileImportDlg(FileImport& fileImport, QWidget* parent = nullptr);
    // A change posted after the dialog closed must find no listener.
    ~CFileImportDlg() override;

    QTreeWidget* Tree() const { return tree_; }
    QTableView* List() const { return list_; }
    QLabel* TargetLabel() const { return target_; }
    QCheckBox* LockBox() const { return lockBox_; }

  public slots:
    // The close box and Escape: refused while an operation runs.
    void reject() override;

  private:
    void OnChanges(unsigned changes);
    void RebuildTree();
    void RefreshTarget();
    void ShowFilterMenu(const QPoint& position);
    void ShowDifferences();
    QPushButton* AddButton(const char* text, std::function<void()> action);

    FileImport& import_;
    QTreeWidget* tree_;
    FileImportModel* model_;
    QTableView* list_;
    QLabel* target_;
    QCheckBox* lockBox_;
};

}  // namespace vantaro
