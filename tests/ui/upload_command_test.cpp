/*
 * Runs the main window's upload menu command end to end over a simulated line with one connected
 * drive. The real save-file dialog is answered from a timer, and the written file is then read
 * back as a parameter file. pump alternates event processing with engine passes until no pass does
 * work and no operation is in progress. This lets the page's first fetch and the upload both
 * finish before the checks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>

#include "app_on_simulated_line.h"
#include "files/param_file.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"
#include "test_app.h"
#include "ui/frame_commands.h"
#include "ui/main_frame.h"
#include "ui/qt_ui.h"

namespace vantaro {

namespace {

// "上传到上位机" from the main window's menu, over a simulated KRX drive.
TEST(UploadCommand, WritesTheFileChosenInTheSaveDialog) {
    QtUi ui;
    SimulatedApp line(ui);
    ASSERT_TRUE(line.Ready());
    AppContext& app = line.App();
    line.AddDrive(1, 0);
    app.Nodes().SetDriveType(1, 0);
    app.Nodes().SetStatus(1, kStatusStandby);
    // Connect returning 0 is taken as the drive being on-line for the page fetch.
    ASSERT_EQ(app.Engine().Connect(1), 0);
    CMainFrame frame(app, ui);
    bool finished = false;
    // finished takes the written flag that the upload reports when it ends.
    app.Upload().ListenFinished([&finished](bool written) { finished = written; });
    auto pump = [&] {
        do {
            QCoreApplication::processEvents();
        } while (line.RunOnePass() || app.Progress().OperationInProgress());
        QCoreApplication::processEvents();
    };
    app.Selection().SetPageNode(1);  // the page fetches its first group
    pump();

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vantaro-upload-command-" + std::to_string(::getpid()) + ".krxg"))
                                 .string();
    QAction* upload = nullptr;
    for (QAction* action : frame.findChildren<QAction*>()) {
        // The upload action is found by the command number kept in its data, not by its text.
        if (action->data().toInt() == cmd::kUpload) upload = action;
    }
    ASSERT_NE(upload, nullptr);
    // The menus follow the operation flag on a timer.
    for (int waited = 0; !upload->isEnabled() && waited < 5000; waited += 10) {
        // Waits at most about 5000 ms, in 10 ms steps.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(10000);
    }
    QString filter;
    // Inside the dialog's modal loop, the timer records the filters, selects the temporary path
    // and accepts through the meta-object.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        filter = dialog->nameFilters().join(";;");
        dialog->selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    upload->trigger();
    pump();

    EXPECT_EQ(filter, "KRX通用型(*.krxg)");
    EXPECT_TRUE(finished);
    ParamValueTable table(app.Nodes(), app.Tables().functionCodes);
    table.BindType(&app.Tables().functionCodes[0]);
    ScriptedUi reader;
    // The file is read back against the first function-code table's type, and 0 is expected from
    // the read.
    EXPECT_EQ(ReadParamFile(path, 0, table, reader), 0);
    std::filesystem::remove(path);
}

}  // namespace

}  // namespace vantaro
