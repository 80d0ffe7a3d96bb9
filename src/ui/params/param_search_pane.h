#pragma once

#include <QWidget>
#include <vector>

#include "params/param_jump.h"
#include "params/param_search.h"

class QLineEdit;
class QListWidget;

namespace vantaro {

class CViewShowPage;
class FunctionCodeTable;
class ParamPage;

// The parameter page under a search field. Typing a code or part of a name lists the
// matching parameters of the page node's drive type over the page; Up and Down move in that
// list, Enter or a click chooses, Escape closes it. Choosing shows the parameter's group and
// selects its row.
class ParamSearchPane : public QWidget {
    Q_OBJECT

  public:
    explicit ParamSearchPane(ParamPage& page, QWidget* parent = nullptr);

    QLineEdit* Field() const { return field_; }
    CViewShowPage* List() const { return list_; }
    // The matches, "P0.08  预置频率"; shown while there are any and the field is in use.
    QListWidget* Matches() const { return matches_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Refresh(const QString& text);
    void ShowMatches();
    void OnReturn();
    void Choose(int match);
    void SelectRow(int row);
    void Notice(const QString& text);

    ParamPage& page_;
    ParamJump jump_;
    std::vector<ParamMatch> found_;
    // The definitions the matches were found in; the page node may change under them.
    const FunctionCodeTable* foundIn_ = nullptr;
    QLineEdit* field_;
    CViewShowPage* list_;
    QListWidget* matches_;
};

}  // namespace vantaro
