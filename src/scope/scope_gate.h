#pragma once

namespace vantaro {

class NodeCommands;
class NodeSelection;
class NodeTable;
class Ui;

// What opening either scope checks first: a page node to trace, and the line on-line.
// True when the scope may open.
bool ScopeMayOpen(const NodeSelection& selection, NodeCommands& commands, Ui& ui);

// An open scope closes when its drive is gone: absent, or of no known type.
bool ScopeNodeGone(const NodeTable& nodes, int node);

}  // namespace vantaro
