/*
 * Shows the outcome of FileImport's last comparison: a one-line summary above a read-only table of
 * the differences. Headers come from DifferenceHeader and cells from FileImport::DifferenceCell,
 * so the dialog only lays them out. Each column gets at least a fixed width. The save button hands
 * the CSV export back to FileImport, and the close button accepts the dialog.
 */
#include "ui/files/differences_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "files/difference_texts.h"
#include "files/file_import.h"

namespace vantaro {

namespace {

// Minimum column widths in pixels, one per difference column; the array length is tied to
// kDifferenceColumns.
constexpr int kColumnWidths[kDifferenceColumns] = {70, 150, 90, 90, 50};

// An empty difference list gives the "same" text, however many parameters were read.
QString SummaryText(const DownloadSummary& summary) {
    if (summary.differences.empty()) return "变频器与文件中的参数相同";
    // Only differences marked written are counted. For example, 40 read, 5 different and 3 written
    // give "读取了40个参数, 5个不同, 下载将写入3个".
    const auto writes = std::count_if(summary.differences.begin(), summary.differences.end(),
                                      [](const ParamDifference& d) { return d.written; });
    return QString("读取了%1个参数, %2个不同, 下载将写入%3个")
        .arg(summary.read)
        .arg(summary.differences.size())
        .arg(writes);
}

}  // namespace

DifferencesDialog::DifferencesDialog(FileImport& fileImport, QWidget* parent)
    : QDialog(parent), summary_(new QLabel(this)), table_(new QTableWidget(this)) {
    setWindowTitle("比较结果");
    const DownloadSummary& summary = fileImport.LastSummary();
    summary_->setText(SummaryText(summary));

    // One row per difference; DifferenceCell is asked only for rows below this count.
    const int rows = static_cast<int>(summary.differences.size());
    table_->setColumnCount(kDifferenceColumns);
    table_->setRowCount(rows);
    QStringList headers;
    for (int column = 0; column < kDifferenceColumns; ++column) {
        headers << QString::fromUtf8(DifferenceHeader(column));
        table_->setColumnWidth(column, kColumnWidths[column]);
    }
    table_->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < kDifferenceColumns; ++column) {
            table_->setItem(row, column,
                            new QTableWidgetItem(
                                QString::fromStdString(fileImport.DifferenceCell(row, column))));
        }
    }
    // Enumeration texts are long; the widths are a floor.
    table_->resizeColumnsToContents();
    // Each column keeps the larger of its content width and its floor. Content 40 pixels wide in
    // the last column becomes 50, while content 200 pixels wide in the name column stays 200.
    for (int column = 0; column < kDifferenceColumns; ++column)
        table_->setColumnWidth(column,
                               std::max(kColumnWidths[column], table_->columnWidth(column)));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column also stretches to fill the dialog's width.
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* save = new QPushButton("保存为CSV...", this);
    auto* close = new QPushButton("关闭", this);
    // Only the close button answers Enter.
    save->setAutoDefault(false);
    close->setDefault(true);
    // Saving leaves the dialog open.
    connect(save, &QPushButton::clicked, this, [file = &fileImport] { file->OnSaveDifferences(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(560, 400);
}

}  // namespace vantaro
