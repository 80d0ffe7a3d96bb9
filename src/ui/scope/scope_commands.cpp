/*
 * Runs either scope command through one template, in a fixed order: the gate check, suspending the
 * monitor, opening the scope on the page node, a modal dialog, and resuming the monitor. exec
 * blocks until the dialog closes, so monitoring resumes only after that.
 */
#include "ui/scope/scope_commands.h"

#include "scope/scope_gate.h"
#include "shell/app_context.h"
#include "ui/scope/analog_scope_dialog.h"
#include "ui/scope/terminal_scope_dialog.h"

namespace vantaro {

namespace {

template <class Dialog, class Scope>
void RunScope(AppContext& context, Scope& scope, Ui& ui, QWidget* parent) {
    // When the gate refuses, nothing is suspended or opened.
    if (!ScopeMayOpen(context.Selection(), context.Commands(), ui)) return;
    // The scope's samples keep their period only with the line to themselves.
    context.Monitor().SuspendMonitoring();
    scope.Open(context.Selection().PageNode());
    Dialog dialog(scope, ui, parent);
    dialog.exec();
    context.Monitor().ResumeMonitoring();
}

}  // namespace

void RunAnalogScope(AppContext& context, Ui& ui, QWidget* parent) {
    RunScope<CAnalogScopeDlg>(context, context.Analog(), ui, parent);
}

void RunTerminalScope(AppContext& context, Ui& ui, QWidget* parent) {
    RunScope<CTerminalScopeDlg>(context, context.Terminal(), ui, parent);
}

}  // namespace vantaro
