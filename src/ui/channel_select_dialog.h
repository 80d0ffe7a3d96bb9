#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace vantaro {

class ChannelSelection;

class Ui;

// The two-tree selection dialog over a ChannelSelection: offered items on the left under
// their categories, the chosen ones on the right as the model numbers them.
class CChannelSelectDlg : public QDialog {
    Q_OBJECT

  public:
    // Starts the model; messages of the model (its maximum) go through ui.
    CChannelSelectDlg(ChannelSelection& selection, Ui& ui, QWidget* parent = nullptr);

    QTreeWidget* OfferedTree() const { return offered_; }
    QTreeWidget* ChosenTree() const { return chosen_; }

  public slots:
    void AddSelected();
    void RemoveSelected();

  private:
    void FillOffered();
    void FillChosen();
    void OfferedChanged(QTreeWidgetItem* current);
    void ChosenChanged(QTreeWidgetItem* current);

    ChannelSelection& selection_;
    Ui& ui_;
    QTreeWidget* offered_;
    QTreeWidget* chosen_;
};

}  // namespace vantaro
