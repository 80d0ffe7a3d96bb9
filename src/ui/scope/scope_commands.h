#pragma once

class QWidget;

namespace vantaro {

class AppContext;
class Ui;

// "模拟示波" and "端子示波": once the gate allows, the scope opens afresh on the page node and
// its dialog runs modally over parent, with the monitor's reads suspended meanwhile.
void RunAnalogScope(AppContext& context, Ui& ui, QWidget* parent);
void RunTerminalScope(AppContext& context, Ui& ui, QWidget* parent);

}  // namespace vantaro
