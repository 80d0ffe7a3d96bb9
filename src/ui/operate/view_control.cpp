/*
 * Builds the "操作控制" panel and keeps it showing RunControl's state. Every button, the lock box, the
 * target list and the "设置" button forward their input to the core. The core reports changes as a
 * bit mask through its listener, and OnChanges redraws only the parts whose bits are set. Widgets
 * that a click or a choice would change are set back from the core's answer, not left as clicked.
 */
#include "ui/operate/view_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "operate/run_control.h"

namespace vantaro {

namespace {

// The panel was drawn as a 491 x 70 dialog-unit form.
constexpr int kWidthUnits = 491;
// With kWidthUnits, sizeHint turns these dialog units into pixels.
constexpr int kHeightUnits = 70;
// Fifty-two letters; sizeHint divides their advance by 26 to get twice the mean letter width.
constexpr const char* kLatinLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

CViewControl::CViewControl(RunControl& control, QWidget* parent)
    : QWidget(parent), control_(control) {
    auto* run = new QGroupBox("运行控制", this);
    forwardJog_ = NewRunButton(run, RunButton::ForwardJog);
    reverseJog_ = NewRunButton(run, RunButton::ReverseJog);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(forwardJog_);
    buttons->addWidget(reverseJog_);
    for (RunButton other : {RunButton::ForwardRun, RunButton::ReverseRun, RunButton::CoastStop,
                            RunButton::RampStop, RunButton::Reset})
        buttons->addWidget(NewRunButton(run, other));

    lockBox_ = new QCheckBox("密码锁定", run);
    // Clicking toggles the box itself; the handler then sets it back to the core's flag.
    connect(lockBox_, &QCheckBox::clicked, this, [this] {
        control_.OnLockBoxClicked();
        // The box shows the node's flag, not the click.
        lockBox_->setChecked(control_.LockBoxChecked());
    });
    nodeList_ = new QComboBox(run);
    nodeList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on a user's choice, not on setCurrentIndex, so resetting the index here
    // starts no loop.
    connect(nodeList_, &QComboBox::activated, this, [this](int index) {
        control_.OnSelectItem(index);
        // A refused choice puts the list back on the target.
        nodeList_->setCurrentIndex(control_.SelectedItem());
    });
    auto* target = new QHBoxLayout;
    target->addWidget(lockBox_);
    target->addStretch();
    target->addWidget(new QLabel("当前节点", run));
    target->addWidget(nodeList_);
    auto* runLayout = new QVBoxLayout(run);
    runLayout->addLayout(buttons);
    runLayout->addLayout(target);

    auto* setpointBox = new QGroupBox("通讯给定值", this);
    setpoint_ = new QLineEdit(setpointBox);
    // The validator limits typing to integers in the core's setpoint range.
    setpoint_->setValidator(
        new QIntValidator(RunControl::kSetpointMin, RunControl::kSetpointMax, setpoint_));
    auto* set = new QPushButton("设置", setpointBox);
    // The core checks the text and says what is wrong with it.
    connect(set, &QPushButton::clicked, this,
            [this] { control_.OnSetSetpoint(setpoint_->text().toStdString()); });
    auto* setpointLayout = new QGridLayout(setpointBox);
    setpointLayout->addWidget(new QLabel("通讯给定值", setpointBox), 0, 0);
    setpointLayout->addWidget(setpoint_, 0, 1);
    setpointLayout->addWidget(set, 1, 1, Qt::AlignRight);

    auto* groups = new QHBoxLayout;
    groups->addWidget(run, 1);
    groups->addWidget(setpointBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addStretch();

    // The core outlives the window and keeps its listeners.
    control_.ListenChanges([view = QPointer<CViewControl>(this)](unsigned changes) {
        if (view) view->OnChanges(changes);
    });
    control_.RefreshNodeList();
    // The setpoint edit starts with the core's value.
    ShowSetpoint();
}

QSize CViewControl::sizeHint() const {
    // Dialog units: a quarter of the mean Latin letter's width, an eighth of the line height.
    const QFontMetrics metrics = fontMetrics();
    // For example, if the 52 letters advance 364 px: 364 / 26 = 14, and (14 + 1) / 2 = 7 px mean
    // width. The width is then 491 × 7 / 4 = 859 px, and a 16 px line gives a height of 70 × 16 /
    // 8 = 140 px.
    const int baseX = (metrics.horizontalAdvance(kLatinLetters) / 26 + 1) / 2;
    const QSize form(kWidthUnits * baseX / 4, kHeightUnits * metrics.height() / 8);
    // The hint is never smaller than the layout's own hint.
    return form.expandedTo(QWidget::sizeHint());
}

QPushButton* CViewControl::NewRunButton(QWidget* parent, RunButton button) {
    auto* pushButton = new QPushButton(Text(control_.ButtonText(button)), parent);
    // Each button captures its RunButton, so one handler serves all seven.
    connect(pushButton, &QPushButton::clicked, this,
            [this, button] { control_.OnRunButton(button); });
    return pushButton;
}

// Several bits may be set in one call, and each set bit is handled.
void CViewControl::OnChanges(unsigned changes) {
    if (changes & kControlList) ShowNodeList();
    if (changes & kControlJog) ShowJogLabels();
    if (changes & kControlSetpoint) ShowSetpoint();
    if (changes & kControlLock) lockBox_->setChecked(control_.LockBoxChecked());
}

void CViewControl::ShowNodeList() {
    QStringList texts;
    for (int item = 0; item < static_cast<int>(control_.ItemNodes().size()); ++item)
        texts << Text(control_.ItemText(item));
    // The list may be asked for again from its own activation: it is rebuilt only when it
    // changed.
    QStringList shown;
    for (int item = 0; item < nodeList_->count(); ++item)
        shown << nodeList_->itemText(item);
    // Unchanged texts keep the list as it is, so a rebuild does not disturb the popup the user is
    // working in.
    if (shown != texts) {
        nodeList_->clear();
        nodeList_->addItems(texts);
    }
    // The index is always set from the core, whether or not the list was rebuilt.
    nodeList_->setCurrentIndex(control_.SelectedItem());
}

void CViewControl::ShowJogLabels() {
    forwardJog_->setText(Text(control_.ForwardJogLabel()));
    reverseJog_->setText(Text(control_.ReverseJogLabel()));
}

void CViewControl::ShowSetpoint() {
    // The core's setpoint is shown as a plain decimal integer.
    setpoint_->setText(QString::number(control_.Setpoint()));
}

}  // namespace vantaro
