/*
 * Carries out the command for each action id. Most ids go to the core's NodeCommands, the scope,
 * upload or import helpers, or the log view; the rest toggle the window's bars or close it, and an
 * unknown id does nothing. After every command the action states and the line-state label are
 * refreshed at once. OpenCommSettings runs the settings dialog and passes an accepted choice on to
 * the engine.
 */
#include <QAction>
#include <QDockWidget>
#include <QStatusBar>
#include <QToolBar>

#include "comm/serial_devices.h"
#include "shell/app_context.h"
#include "ui/about_dialog.h"
#include "ui/comm_settings_dialog.h"
#include "ui/files/file_import_dialog.h"
#include "ui/frame_commands.h"
#include "ui/log/view_log.h"
#include "ui/main_frame.h"
#include "ui/qt_ui.h"
#include "ui/scope/scope_commands.h"
#include "ui/settings_store.h"

namespace vantaro {

void CMainFrame::Route(int id) {
    NodeCommands& commands = context_.Commands();
    switch (id) {
        case cmd::kAddNode:
            commands.OnAddNode();
            break;
        case cmd::kDeleteNode:
            commands.OnDeleteNode();
            break;
        case cmd::kSwitchPageNode:
            commands.OnSwitchPageNode();
            break;
        case cmd::kSwitchMonitorNode:
            commands.OnSwitchMonitorNode();
            break;
        case cmd::kOnline:
            commands.OnOnline();
            break;
        case cmd::kOffline:
            commands.OnOffline();
            break;
        case cmd::kCommSettings:
            OpenCommSettings();
            break;
        case cmd::kAnalogScope:
            RunAnalogScope(context_, ui_, this);
            break;
        case cmd::kTerminalScope:
            RunTerminalScope(context_, ui_, this);
            break;
        case cmd::kUpload:
            context_.Upload().OnUpload();
            break;
        case cmd::kDownload:
            // The import core is handed the dialog to open; the dialog runs modally over this
            // window.
            context_.Import().OnDownloadCommand([this] {
                CFileImportDlg dialog(context_.Import(), this);
                dialog.exec();
            });
            break;
        case cmd::kAbout:
            ShowAbout();
            break;
        case cmd::kLogToFile:
            logView_->SaveLog();
            break;
        case cmd::kLogSettings:
            logView_->EditSettings();
            break;
        case cmd::kExit:
            close();
            break;
        case cmd::kViewToolbar:
            // Each toggle flips the bar's own visibility setting; RefreshCommands after the switch
            // then sets the matching check mark.
            toolbar_->setVisible(!toolbar_->isVisibleTo(this));
            break;
        case cmd::kViewStatusBar:
            statusBar()->setVisible(!statusBar()->isVisibleTo(this));
            break;
        case cmd::kShowControlBar:
            controlBar_->setVisible(!controlBar_->isVisibleTo(this));
            break;
        case cmd::kShowRunStatusBar:
            runStatusBar_->setVisible(!runStatusBar_->isVisibleTo(this));
            break;
        default:
            break;
    }
    // Checkable actions flip on a click; they show the core's state instead.
    RefreshCommands();
    // Going online or offline, or changing settings, can change the line state, so the label does
    // not wait for the timer.
    ShowLineState();
}

void CMainFrame::OpenCommSettings() {
    // The dialog starts from the stored settings, the known ports and the serial devices listed
    // now.
    CommSettingsDialog dialog(context_.Settings().Load(), context_.Ports(), ListSerialDevices(),
                              this);
    // A cancelled dialog leaves the settings and the engine untouched.
    if (dialog.exec() != QDialog::Accepted) return;
    const CommSettings chosen = dialog.Chosen();
    StoreDialogChoice(chosen, dialog.ChosenDevice(), context_.Ports());
    context_.Settings().Store(chosen);
    // ApplySettings takes no argument, so it must come after the settings are stored.
    context_.Engine().ApplySettings();
}

void CMainFrame::ShowAbout() {
    AboutDialog dialog(this);
    dialog.exec();
}

}  // namespace vantaro
