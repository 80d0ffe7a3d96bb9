#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include <array>
#include <memory>

#include "app_on_simulated_line.h"
#include "config/function_code_table.h"
#include "nodes/node_table.h"
#include "params/param_page.h"
#include "test_app.h"
#include "ui/params/page_table_model.h"
#include "ui/params/view_select_page.h"
#include "ui/params/view_show_page.h"
#include "ui/qt_ui.h"

namespace vantaro {

namespace {

constexpr uint8_t kEditedNode = 1;

// One group with one parameter for each editor.
std::array<FunctionCodeTable, kDriveTypeCount> EditorTables() {
    std::array<FunctionCodeTable, kDriveTypeCount> tables;
    FunctionCodeTable& t = tables[0];
    t.SetDescription(0, "基本");
    const struct {
        int16_t ratio;
        uint32_t kind;
    } params[] = {{1, 0}, {1, 1}, {1, 2}, {10, 1}};
    for (int i = 0; i < 4; ++i) {
        t.AddFunctionCode(0, static_cast<uint32_t>(i), static_cast<uint32_t>(i), "参数", 1,
                          params[i].ratio, 0, 0, params[i].kind);
        t.AddDescLine(0, i, "1:开");
        t.SetMaxBound(0, i, {0, 100});
    }
    return tables;
}

// The tree and page of the tool's wiring over a simulated drive; the test thread runs the
// engine's passes and the event loop in turn.
class ParamPageViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto tables = std::make_unique<ConfigTables>();
        tables->functionCodes = EditorTables();
        line = std::make_unique<SimulatedApp>(ui, std::move(tables));
        ASSERT_TRUE(line->Ready());
        line->AddDrive(kEditedNode, 0);
        app = &line->App();
        app->Nodes().SetDriveType(kEditedNode, 0);
        app->Nodes().SetStatus(kEditedNode, kStatusStandby);
        ASSERT_EQ(app->Engine().Connect(1), 0);
        tree = std::make_unique<CViewSelectPage>(app->Page());
        list = std::make_unique<CViewShowPage>(app->Page());
    }

    void Pump() {
        do {
            QCoreApplication::processEvents();
        } while (line->RunOnePass());
        QCoreApplication::processEvents();
    }

    QtUi ui;
    std::unique_ptr<SimulatedApp> line;
    AppContext* app = nullptr;
    std::unique_ptr<CViewSelectPage> tree;
    std::unique_ptr<CViewShowPage> list;
};

TEST_F(ParamPageViewTest, ListsTheGroupAndDoubleClickOpensTheMatchingEditor) {
    app->Page().OnPageNode(kEditedNode);
    Pump();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "P0族 基本");

    QAbstractItemModel* model = list->model();
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"序号", "名称", "缺省值", "当前值", "备注"}));
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->data(model->index(2, 3)).toString(), "0x0001");
    EXPECT_EQ(model->data(model->index(3, 3)).toString(), "0.1");

    const char* expected[] = {"vantaro::CEditEnumDlg", "vantaro::CEditDecDlg",
                              "vantaro::CEditHexDlg", "vantaro::CEditFloatDlg"};
    for (int row = 0; row < 4; ++row) {
        QString opened;
        QTimer::singleShot(0, [&opened] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            opened = dialog->metaObject()->className();
            dialog->reject();
        });
        emit list->doubleClicked(model->index(row, 1));
        EXPECT_EQ(opened, expected[row]);
    }
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

}  // namespace

}  // namespace vantaro
