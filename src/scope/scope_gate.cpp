/*
 * Decides whether a scope may open for the page node, and whether an open scope's drive has
 * disappeared from the node table.
 */
#include "scope/scope_gate.h"

#include "base/ui.h"
#include "config/drive_types.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"

namespace vantaro {

bool ScopeMayOpen(const NodeSelection& selection, NodeCommands& commands, Ui& ui) {
    const int node = selection.PageNode();
    // Node numbers outside 1 to 247 count as no node.
    if (node < 1 || node > 247) {
        ui.message("当前节点不存在,示波器无法工作");
        return false;
    }
    return commands.EnsureOnline("目前处于离线状态,不能启用示波器,是否要设置在线状态?");
}

bool ScopeNodeGone(const NodeTable& nodes, int node) {
    const uint32_t status = nodes.GetStatus(node);
    // A status outside the known range counts as gone.
    return status == kStatusAbsent || status >= kStatusCount ||
           nodes.GetDriveType(node) == kNoDriveType;
}

}  // namespace vantaro
