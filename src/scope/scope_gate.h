#pragma once

namespace vantaro {

class NodeCommands;
class NodeSelection;
class Ui;

// What opening either scope checks first: a page node to trace, and the line on-line.
// True when the scope may open.
bool ScopeMayOpen(const NodeSelection& selection, NodeCommands& commands, Ui& ui);

}  // namespace vantaro
