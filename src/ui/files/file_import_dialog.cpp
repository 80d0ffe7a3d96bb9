/*
 * Presents FileImport's state for importing a parameter file: a tree of the file's groups, the
 * shown group's rows through FileImportModel, the target node text and the lock box, and buttons
 * for choosing, downloading and comparing. User actions are forwarded to FileImport, and the
 * dialog changes no data of its own. FileImport reports back through the listener set in the
 * constructor, passing a bit mask. OnChanges refreshes only the parts its bits name. The
 * destructor clears the listener, and both the exit button and reject ask OnExit before closing.
 */
#include "ui/files/file_import_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

#include "files/file_import.h"
#include "ui/files/differences_dialog.h"
#include "ui/files/file_import_model.h"

namespace vantaro {

namespace {

// Initial widths for the model's five columns, in order; the last column also stretches.
constexpr int kImportColumnWidths[] = {50, 150, 60, 60, 235};
// Only the file's values can be filtered against their defaults.
constexpr int kFilterColumn = 3;

}  // namespace

CFileImportDlg::CFileImportDlg(FileImport& fileImport, QWidget* parent)
    : QDialog(parent),
      import_(fileImport),
      tree_(new QTreeWidget(this)),
      model_(new FileImportModel(fileImport, this)),
      list_(new QTableView(this)),
      target_(new QLabel(this)),
      lockBox_(new QCheckBox("密码锁定", this)) {
    setWindowTitle("文件导入");

    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setMinimumWidth(180);
    // Each tree item holds its group number under UserRole, 0 on the root. A null current item, as
    // after a clear, is ignored.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item != nullptr) import_.OnTreeSelection(item->data(0, Qt::UserRole).toInt());
    });

    list_->setModel(model_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    // Row height is the font's line height plus 6 pixels; a 14-pixel font gives 20-pixel rows.
    list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < static_cast<int>(std::size(kImportColumnWidths)); ++column)
        list_->setColumnWidth(column, kImportColumnWidths[column]);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QTableView::customContextMenuRequested, this, &CFileImportDlg::ShowFilterMenu);
    // A double click on any cell edits that row's file value; the column is not looked at.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) import_.EditFileValue(index.row());
    });

    // clicked fires only for user clicks, not for setChecked, so the correction below does not
    // trigger this handler again.
    connect(lockBox_, &QCheckBox::clicked, this, [this] {
        import_.OnLockBoxClicked();
        // The box shows the core's answer, not the click.
        lockBox_->setChecked(import_.LockBoxChecked());
    });
    auto* node = new QGroupBox("当前节点:", this);
    auto* nodeLayout = new QHBoxLayout(node);
    nodeLayout->addWidget(target_);
    nodeLayout->addStretch();
    nodeLayout->addWidget(lockBox_);

    auto* quit = new QPushButton("退出", this);
    // Enter in the list must not press a button.
    quit->setAutoDefault(false);
    // When OnExit answers false, the dialog stays open.
    connect(quit, &QPushButton::clicked, this, [this] {
        if (import_.OnExit()) accept();
    });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(AddButton("文件选择", [this] { import_.OnChooseFile(); }));
    buttons->addWidget(AddButton("节点选择", [this] { import_.OnChooseNode(); }));
    buttons->addSpacing(16);
    buttons->addWidget(AddButton("下载", [this] { import_.OnDownload(); }));
    buttons->addWidget(AddButton("比较", [this] { import_.OnCompare(); }));
    buttons->addStretch();
    buttons->addWidget(quit);

    auto* top = new QHBoxLayout;
    top->addWidget(tree_, 2);
    top->addWidget(list_, 5);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(node);
    resize(900, 640);

    // After the listener is set, the tree and target are filled once, so the dialog does not
    // depend on a first change notice to show them.
    import_.ListenChanges([this](unsigned changes) { OnChanges(changes); });
    RebuildTree();
    RefreshTarget();
}

CFileImportDlg::~CFileImportDlg() {
    import_.ListenChanges({});
}

void CFileImportDlg::reject() {
    if (import_.OnExit()) QDialog::reject();
}

// Like the exit button, every action button is not auto-default, so Enter in the list presses none
// of them.
QPushButton* CFileImportDlg::AddButton(const char* text, std::function<void()> action) {
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

void CFileImportDlg::OnChanges(unsigned changes) {
    // The tree is rebuilt before the model reset. A tree change also resets the rows, because the
    // shown group's rows may change with it.
    if (changes & kImportTree) RebuildTree();
    if (changes & (kImportTree | kImportRows)) model_->Reset();
    if (changes & kImportTarget) RefreshTarget();
    // The modal differences dialog opens last, after the other views are up to date.
    if (changes & kImportDifferences) ShowDifferences();
}

void CFileImportDlg::RebuildTree() {
    // Blocking signals keeps clear and setCurrentItem from sending tree selections back to
    // FileImport.
    const QSignalBlocker blocker(tree_);
    tree_->clear();
    // An empty root text leaves the tree empty, with no current item.
    if (import_.TreeRootText().empty()) return;
    auto* root = new QTreeWidgetItem(tree_, {QString::fromStdString(import_.TreeRootText())});
    root->setData(0, Qt::UserRole, 0);
    QTreeWidgetItem* shown = nullptr;
    for (const GroupTreeItem& item : import_.TreeItems()) {
        auto* child = new QTreeWidgetItem(root, {QString::fromStdString(item.text)});
        child->setData(0, Qt::UserRole, item.group);
        // The first child whose group equals the shown group gets the highlight. If none matches,
        // shown stays null and no item is current.
        if (shown == nullptr && item.group == import_.ShownGroup()) shown = child;
    }
    root->setExpanded(true);
    // The highlight follows the group the rows show.
    tree_->setCurrentItem(shown);
}

void CFileImportDlg::RefreshTarget() {
    target_->setText(QString::fromStdString(import_.TargetText()));
    lockBox_->setChecked(import_.LockBoxChecked());
}

void CFileImportDlg::ShowFilterMenu(const QPoint& position) {
    // Only a right click over the "当前值" column opens the menu; anywhere else nothing happens.
    if (list_->columnAt(position.x()) != kFilterColumn) return;
    QMenu menu(this);
    QAction* filter = menu.addAction("只显示不同项");
    filter->setCheckable(true);
    filter->setChecked(import_.FilterOn());
    // The check mark only mirrors FilterOn. Choosing the action asks FileImport to toggle; the
    // menu itself changes nothing.
    if (menu.exec(list_->viewport()->mapToGlobal(position)) == filter) import_.OnToggleFilter();
}

void CFileImportDlg::ShowDifferences() {
    // A modal dialog on the stack; it reads the last summary when it is built.
    DifferencesDialog dialog(import_, this);
    dialog.exec();
}

}  // namespace vantaro
