/*
 * Puts a search field above a CViewShowPage and floats a list of matches just under the field.
 * Each edit runs Refresh, which searches the page's current definitions table with FindParameters
 * and records that table in foundIn_; ShowMatches then sizes and places the list. The field's
 * event filter moves through the list with Up and Down and closes it with Escape, so the keyboard
 * focus stays in the field. Enter or a click goes through Choose, which hands the group and
 * position to the ParamJump; the jump calls back into SelectRow and Notice, and learns of new rows
 * through the page's row listener.
 */
#include "ui/params/param_search_pane.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "params/param_page.h"
#include "params/param_value_table.h"
#include "ui/params/view_show_page.h"

namespace vantaro {

namespace {

constexpr int kSearchNoticeMs = 5000;
constexpr int kVisibleMatches = 12;

}  // namespace

ParamSearchPane::ParamSearchPane(ParamPage& page, QWidget* parent)
    : QWidget(parent),
      page_(page),
      jump_(page),
      field_(new QLineEdit(this)),
      list_(new CViewShowPage(page, this)),
      matches_(new QListWidget(this)) {
    field_->setPlaceholderText("查找参数: 代码或名称");
    field_->setClearButtonEnabled(true);
    // The filter lets eventFilter see the field's keys before the line edit handles them.
    field_->installEventFilter(this);
    // Floats over the page inside this window, so the keyboard stays in the field.
    matches_->setFocusPolicy(Qt::NoFocus);
    matches_->setFrameStyle(QFrame::Box | QFrame::Plain);
    matches_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stays hidden until ShowMatches finds something to show.
    matches_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field_);
    // Stretch factor 1 gives the table all the height the field does not use.
    layout->addWidget(list_, 1);

    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Refresh(text);
        ShowMatches();
    });
    connect(field_, &QLineEdit::returnPressed, this, &ParamSearchPane::OnReturn);
    connect(matches_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Choose(matches_->row(item)); });

    jump_.SetSelectRow([this](int row) { SelectRow(row); });
    jump_.SetNotice([this](const std::string& text) { Notice(QString::fromStdString(text)); });
    // Registered after the list's model, so the rows are there when the jump looks.
    page_.ListenRows([pane = QPointer<ParamSearchPane>(this)] {
        if (pane) pane->jump_.OnRows();
    });
}

bool ParamSearchPane::eventFilter(QObject* watched, QEvent* event) {
    // Losing focus hides the list, but the event still goes on to the base handler below.
    if (watched == field_ && event->type() == QEvent::FocusOut) matches_->hide();
    if (watched != field_ || event->type() != QEvent::KeyPress || !matches_->isVisible())
        return QWidget::eventFilter(watched, event);
    // Down stops at the last row: with 3 matches and row 2 current, min(3, 2) keeps row 2.
    const int last = matches_->count() - 1;
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Down:
            matches_->setCurrentRow(std::min(matches_->currentRow() + 1, last));
            // Returning true consumes the key, so the field's cursor does not move as well.
            return true;
        case Qt::Key_Up:
            // Up stops at row 0; from no current row (-1), max(-2, 0) selects the first.
            matches_->setCurrentRow(std::max(matches_->currentRow() - 1, 0));
            return true;
        case Qt::Key_Escape:
            matches_->hide();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void ParamSearchPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The list's geometry follows the field's width, so it is placed again whenever the pane is
    // resized.
    if (matches_->isVisible()) ShowMatches();
}

void ParamSearchPane::Refresh(const QString& text) {
    // A null table gives an empty match list.
    foundIn_ = page_.Values().Table();
    found_.clear();
    if (foundIn_ != nullptr) found_ = FindParameters(*foundIn_, text.toStdString());
    matches_->clear();
    for (const ParamMatch& match : found_)
        matches_->addItem(QString::fromStdString(match.code + "  " + match.name));
    // Enter takes the first until Up or Down moves.
    matches_->setCurrentRow(found_.empty() ? -1 : 0);
}

void ParamSearchPane::ShowMatches() {
    if (found_.empty()) {
        matches_->hide();
        return;
    }
    // At most 12 rows are shown and the list scrolls beyond that: 20 matches, rows 18 pixels high
    // and a 1-pixel frame give 12 * 18 + 2 = 218 pixels.
    const int rows = std::min(matches_->count(), kVisibleMatches);
    const int height = rows * matches_->sizeHintForRow(0) + 2 * matches_->frameWidth();
    // The list is a child of the pane that no layout manages, so it is placed by hand in pane
    // coordinates: one pixel below the field, at the field's x and width.
    matches_->setGeometry(field_->x(), field_->geometry().bottom() + 1, field_->width(), height);
    matches_->show();
    // Raised so it is drawn over the table it overlaps.
    matches_->raise();
}

void ParamSearchPane::OnReturn() {
    // A hidden list (after Escape or a focus loss) may be out of date, so Enter searches the
    // current text first.
    if (!matches_->isVisible()) Refresh(field_->text());
    if (!found_.empty()) {
        // With no current row, the first match is taken.
        Choose(std::max(matches_->currentRow(), 0));
        return;
    }
    const QString text = field_->text().trimmed();
    // Blank or empty text is reported as nothing.
    if (!text.isEmpty()) Notice(QString("没有找到参数\"%1\"").arg(text));
}

void ParamSearchPane::Choose(int match) {
    matches_->hide();
    if (foundIn_ != page_.Values().Table()) {
        // The page node changed under the list: it is found again, not chosen.
        Refresh(field_->text());
        ShowMatches();
        return;
    }
    // An index outside the matches is ignored.
    if (match < 0 || match >= static_cast<int>(found_.size())) return;
    const ParamMatch chosen = found_[static_cast<size_t>(match)];
    // setText does not emit textEdited, so this does not search again.
    field_->setText(QString::fromStdString(chosen.code));
    jump_.Go(chosen.group, chosen.position);
}

void ParamSearchPane::SelectRow(int row) {
    const QModelIndex index = list_->model()->index(row, 0);
    list_->setCurrentIndex(index);
    // Centres the chosen row in the view.
    list_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void ParamSearchPane::Notice(const QString& text) {
    // The notice is shown only when the top-level window is a QMainWindow; otherwise it is
    // dropped.
    if (auto* frame = qobject_cast<QMainWindow*>(window()))
        frame->statusBar()->showMessage(text, kSearchNoticeMs);
}

}  // namespace vantaro
