/*
 * Carries out the node commands: going on and off line, the discovery scan of "增加节点", dropping a
 * node that stopped answering, and choosing the page, monitor and deleted nodes. A scan is a chain
 * of engine reads: each reply, handled by OnDiscoveryReply, reads a node's type, then its run
 * status, then queues the next address, and the reply that queues nothing ends the operation
 * through FinishDiscovery. NodeLost and LineChanged are engine hooks with this object as owner;
 * they hand selection changes and the went-online or went-offline listeners to ui_.post.
 */
#include "nodes/node_commands.h"

#include <algorithm>

#include "base/channel_selection.h"
#include "base/format_text.h"
#include "base/progress_owner.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "config/drive_types.h"
#include "config/monitor_table.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"

namespace vantaro {

namespace {

// The highest address a scan may reach and the last one NodeChooser lists.
constexpr int kMaxNodeAddress = 247;

constexpr const char* kAddNodePrompt = "目前处于离线状态,不能增加节点,是否要设置在线状态?";

// A scan that found no drive says where it looked, so that the person can check the range,
// the settings and the wiring.
std::string NothingFoundText(int start, int end) {
    constexpr const char* kCheck = "没有找到变频器, 请检查地址、通讯设置和接线";
    // A single-address scan names one node, e.g. 5 to 5 gives "节点[5]..."; a range names both ends.
    if (start == end) return FormatText("节点[%d]%s", start, kCheck);
    return FormatText("节点[%d]到[%d]之间%s", start, end, kCheck);
}

// Said on the status bar: the page may change under the person's eyes.
std::string LostNodeText(int node, bool shownOnPage, int pageNode) {
    std::string text = FormatText("节点[%d]连续%d次没有应答, 已经被去掉", node, kNodeLostTimeouts);
    if (!shownOnPage) return text;
    // pageNode is the page's node after the loss; 0 means no drive is shown any more.
    return text + (pageNode != 0 ? FormatText(", 页面改为显示节点[%d]", pageNode)
                                 : std::string(", 页面不再显示变频器"));
}

}  // namespace

NodeCommands::NodeCommands(CCommEngine& engine, SharedCommSettings& settings, NodeTable& nodes,
                           const MonitorTable& monitor, ProgressOwner& owner,
                           CProgressDlg& progress, NodeSelection& selection, Ui& ui)
    : engine_(engine),
      settings_(settings),
      nodes_(nodes),
      monitor_(monitor),
      owner_(owner),
      progress_(progress),
      selection_(selection),
      ui_(ui) {}

bool NodeCommands::Online() const {
    return engine_.CommOpen();
}

bool NodeCommands::NodeCommandsEnabled() const {
    // Node commands are off in listen mode and while any progress operation runs; settings only
    // while one runs.
    return settings_.Load().WorkMode != kWorkModeListen && !progress_.OperationInProgress();
}

bool NodeCommands::SettingsEnabled() const {
    return !progress_.OperationInProgress();
}

bool NodeCommands::MasterAndOnline() const {
    return engine_.CommOpen() && engine_.EngineSettings().WorkMode == kWorkModeMaster;
}

void NodeCommands::AfterOnline() {
    for (const auto& action : wentOnline_)
        action();
}

bool NodeCommands::EnsureOnline(const char* prompt) {
    if (engine_.CommOpen()) return true;
    // The person may decline, and the command then does nothing.
    if (!ui_.ask(prompt)) return false;
    // Connect returns 0 on success; only then do the went-online listeners run.
    if (engine_.Connect(1) != 0) {
        ui_.message("很遗憾的告诉你,从离线设置为在线失败,请检查一下硬件或者配置参数?");
        return false;
    }
    AfterOnline();
    return true;
}

void NodeCommands::OnOnline() {
    if (engine_.Connect(1) != 0) {
        ui_.message("初始化串口失败,请检查一下软硬件的配置,在设置");
        return;
    }
    AfterOnline();
}

void NodeCommands::OnOffline() {
    // The result is not checked: the went-offline listeners run either way.
    engine_.Connect(0);
    LineClosed();
}

void NodeCommands::LineClosed() {
    for (const auto& action : wentOffline_)
        action();
}

void NodeCommands::OnAddNode() {
    if (!EnsureOnline(kAddNodePrompt)) return;
    NodeRange range;
    if (!ui_.askNodeRange(range)) return;
    // Addresses outside 1 to 247 end the command silently; only a reversed range gets a message.
    if (range.start < 1 || range.end > kMaxNodeAddress || range.end < 1) return;
    if (range.start > range.end) {
        ui_.message("增加节点失败,开始地址不能大于结束地址");
        return;
    }
    // One address already holding a drive type refuses the whole range before any read is queued.
    for (int address = range.start; address <= range.end; ++address) {
        if (nodes_.GetDriveType(address) != kNoDriveType) {
            ui_.message(FormatText("增加节点失败,[%d]站点已经存在", address));
            return;
        }
    }
    // Fails when another operation holds the progress dialog; nothing has been started then.
    if (!progress_.TryBeginOperation()) return;
    owner_.SetProgressTitle("增加节点执行进度");
    owner_.SetProgressText(FormatText("正在增加节点[%d]", range.start));
    // One step per address, e.g. 3 to 5 gives 3: every address that is read ends with exactly one
    // stepping Report.
    owner_.PostBegin(range.end - range.start + 1);
    // wholeLimitNode 0 names no node, since addresses start at 1.
    const DiscoveryRange walk{static_cast<uint8_t>(range.start), static_cast<uint8_t>(range.end),
                              0};
    // When not even the first read can be queued, no reply will ever end the progress and the
    // operation, so they end here.
    if (!QueueRead(range.start, reg::kTypeCode, walk)) {
        owner_.PostEnd();
        progress_.EndOperation();
    }
}

// Discovery reads run in the class of the run-control and upload reads.
bool NodeCommands::QueueRead(int node, uint16_t reg, const DiscoveryRange& range) {
    // A type-code read is marked probed, except the second ask of the node named by
    // wholeLimitNode; OnDiscoveryReply clears the mark when the reply comes.
    engine_.SetProbed(static_cast<uint8_t>(node),
                      reg == reg::kTypeCode && node != range.wholeLimitNode);
    // The range is bound to the callback, so each reply carries the scan's ends and its
    // whole-limit node; AddTask returns 0 when the read was queued.
    return engine_.AddTask(TaskClass::Commands, node, kFunctionRead, reg,
                           Bind<&NodeCommands::OnDiscoveryReply>(*this, range), 0) == 0;
}

void NodeCommands::Report(const std::string& text, bool step) {
    owner_.SetProgressText(text);
    // A stepping report advances the progress bar; the other only changes its text.
    if (step) {
        owner_.PostTextAndStep();
    } else {
        owner_.PostText();
    }
}

void NodeCommands::NodeFailed(int node) {
    // Both the table entry and the engine's no-reply count of the node are reset.
    nodes_.ResetNode(node);
    engine_.ResetNoReplyCount(static_cast<uint8_t>(node));
}

void NodeCommands::OnDiscoveryReply(const DiscoveryRange& range, const Reply& reply) {
    const int start = range.start;
    const int end = range.end;
    const int n = reply.node;
    const int32_t value = reply.value;
    const int32_t result = reply.result;
    // The probed mark is cleared first, whatever the reply says.
    engine_.SetProbed(static_cast<uint8_t>(n), false);
    // The reply carried no usable information: go on with the next address.
    auto wrongInformation = [&] {
        bool chained = false;
        if (n < end) {
            Report(FormatText("节点[%d]的类型成功返回,但是信息错误,接下来获取站点[%d]的类型", n,
                              n + 1),
                   true);
            chained = QueueRead(n + 1, reg::kTypeCode, range);
        } else {
            Report(FormatText("节点[%d]的类型成功返回,但是信息错误", n), true);
        }
        NodeFailed(n);
        if (!chained) FinishDiscovery(start, end);
    };

    // A failed type read may be asked once more; the retry's reply comes back here, and this one
    // is not reported.
    if (result != result::kOk && AskAgainWithWholeLimit(range, reply)) return;
    // Any other failure steps past the node, resets it and goes on with the next address, or ends
    // the scan at the end of the range or when the next read can't be queued.
    if (result != result::kOk) {
        bool chained = false;
        if (n < end) {
            Report(FormatText("节点[%d]的类型返回错误原因码为[%s],接下来获取站点[%d]的类型", n,
                              ResultText(result), n + 1),
                   true);
            chained = QueueRead(n + 1, reg::kTypeCode, range);
        } else {
            Report(FormatText("节点[%d]的类型返回错误原因码为[%s]", n, ResultText(result)), true);
        }
        NodeFailed(n);
        if (!chained) FinishDiscovery(start, end);
        return;
    }

    if (reply.reg == reg::kTypeCode) {
        // A code that names no drive type counts as wrong information, not as a failure.
        const uint32_t type = DriveTypeFromCode(static_cast<uint16_t>(value));
        if (type == kNoDriveType) {
            wrongInformation();
            return;
        }
        // No step yet: the address steps when its status read ends.
        Report(FormatText("节点[%d]的类型成功返回,接下来获取该站点的类型", n), false);
        nodes_.SetDriveType(n, type);
        // The same node's run status is read next, with the same range.
        if (!QueueRead(n, reg::kRunStatus, range)) {
            Report(FormatText("节点[%d]的类型成功后, 获取设备状态失败", n), true);
            NodeFailed(n);
            FinishDiscovery(start, end);
        }
        return;
    }

    // A status reply must hold a valid run status, or the node is reset as with a wrong type.
    if (!IsValidRunStatus(value)) {
        wrongInformation();
        return;
    }
    bool chained = false;
    std::string text;
    if (n < end) {
        // The next address is queued before this node's status and refresh rates are stored; the
        // text says whether queueing worked.
        chained = QueueRead(n + 1, reg::kTypeCode, range);
        text = chained ? FormatText("节点[%d]的状态成功返回,接下来获取站点[%d]的类型", n, n + 1)
                       : FormatText("节点[%d]的状态成功后, 获取站点[%d]的类型失败", n, n + 1);
    } else {
        text = FormatText("节点[%d]的状态成功返回", n);
    }
    nodes_.SetStatus(n, static_cast<uint32_t>(value));
    Report(text, true);
    // Each monitor entry gets its default refresh rate for the new node.
    for (uint32_t i = 0; i < monitor_.GetCount(); ++i) {
        nodes_.SetRefreshRate(n, static_cast<int>(i), monitor_.GetDefaultRate(static_cast<int>(i)));
    }
    // Only the reply that queued no further read ends the scan, so FinishDiscovery runs once per
    // scan, e.g. after the last address of the range.
    if (!chained) FinishDiscovery(start, end);
}

bool NodeCommands::AskAgainWithWholeLimit(const DiscoveryRange& range, const Reply& reply) {
    // Only a short wait can have cut an answer short. A drive that began to answer (its
    // no-reply count was cleared by its first byte) is asked once more; an exception is a
    // whole answer.
    if (range.wholeLimitNode == reply.node || reply.reg != reg::kTypeCode || reply.Deleted() ||
        settings_.Load().FastReply != kFastReplyOn || reply.result < result::kLocalFailureFirst ||
        engine_.NoReplyCount(reply.node) != 0) {
        return false;
    }
    // The copy names this node, so the retry goes out without the probed mark and a second failure
    // of the node is not asked again.
    DiscoveryRange whole = range;
    whole.wholeLimitNode = reply.node;
    // If the retry cannot be queued, false sends the reply down the ordinary failure path.
    return QueueRead(reply.node, reg::kTypeCode, whole);
}

void NodeCommands::FinishDiscovery(int start, int end) {
    // The operation ends first: the page the choice below starts on the window thread must
    // find it free, or it would ignore its node.
    progress_.EndOperation();
    // The page node is the window thread's: the choice is made there, as the window closes.
    owner_.PostEnd([this, start, end] {
        // Only the lowest address holding a drive type counts, and only when the page has no node;
        // finding one ends the loop with or without choosing it.
        for (int address = start; address <= end; ++address) {
            if (nodes_.GetDriveType(address) != kNoDriveType) {
                if (!selection_.HasPageNode()) SelectDefaultNode(address);
                return;
            }
        }
        // Shown only when no address of the range holds a drive type.
        ui_.message(NothingFoundText(start, end));
    });
}

void NodeCommands::SelectDefaultNode(int address) {
    // The node takes the first empty monitor slot; with every slot taken it only becomes the page
    // node.
    for (int slot = 0; slot < NodeSelection::kSlots; ++slot) {
        if (selection_.SlotNode(slot) == 0) {
            selection_.BindSlot(slot, address);
            break;
        }
    }
    selection_.SetPageNode(address);
}

void NodeCommands::NodeLost(void* owner, uint8_t node) {
    auto* self = static_cast<NodeCommands*>(owner);
    // The table is cleared at once, before the window thread hears of the loss, and the
    // dropped-node listeners run in this same call.
    self->nodes_.SetStatus(node, kStatusAbsent);
    self->nodes_.SetDriveType(node, kNoDriveType);
    self->nodes_.SetLocked(node, 0);
    self->nodes_.SetJogState(node, kNotJogging);
    for (const auto& action : self->nodeDropped_)
        action(node);
    self->ui_.post([self, node] {
        NodeSelection& selection = self->selection_;
        // Read before the slots change, so the message says whether the page showed this node.
        const bool shownOnPage = selection.PageNode() == node;
        for (int slot = 0; slot < NodeSelection::kSlots; ++slot) {
            if (selection.SlotNode(slot) != node) continue;
            if (selection.PageNode() == node) {
                // The page moves to the other slot's node, which is 0 when that slot is empty, so
                // the page then shows no drive.
                selection.SetPageNode(selection.SlotNode(1 - slot));
            }
            selection.BindSlot(slot, 0);
        }
        self->ui_.status(LostNodeText(node, shownOnPage, selection.PageNode()));
    });
}

void NodeCommands::LineChanged(void* owner, bool open) {
    auto* self = static_cast<NodeCommands*>(owner);
    // The listeners run from the posted task, not in the hook's call.
    self->ui_.post([self, open] {
        if (open) {
            self->AfterOnline();
        } else {
            self->LineClosed();
        }
    });
}

ChannelSelectionPtr NodeCommands::NodeChooser(int maximum, const char* title) const {
    auto chooser = std::make_unique<ChannelSelection>(maximum, title);
    for (uint32_t type = 0; type < static_cast<uint32_t>(kDriveTypeCount); ++type) {
        // One category per drive type, in type order, so an item's drive type is its category
        // index.
        chooser->AddCategory(DriveTypeText(type));
    }
    for (int address = 1; address <= kMaxNodeAddress; ++address) {
        // Absent nodes are left out; each item's value is its address.
        if (nodes_.GetStatus(address) == kStatusAbsent) continue;
        chooser->AddItem(FormatText("节点%d", address), nodes_.GetDriveType(address),
                         static_cast<uint32_t>(address));
    }
    return chooser;
}

void NodeCommands::OnSwitchPageNode() {
    if (!MasterAndOnline()) return;
    auto chooser = NodeChooser(1, "选择参数显示节点");
    const int page = selection_.PageNode();
    if (page != 0) chooser->Preselect({static_cast<uint32_t>(page)});
    if (!ui_.selectChannels(*chooser)) return;
    const auto& chosen = chooser->Chosen();
    // Clearing the choice is refused with a message when a page node exists and ignored otherwise.
    if (chosen.empty()) {
        if (page != 0) ui_.message("当前站点不能被去掉");
        return;
    }
    const int node = static_cast<int>(chosen[0]);
    if (node == page) {
        ui_.message("已经是当前变频器,无需更改");
        return;
    }
    // A node in no slot takes over the page node's slot; without a page node, slots {3, 0} give
    // slot 1 and slots {3, 5} give slot 0.
    if (selection_.SlotOf(node) < 0) {
        int slot = selection_.SlotOf(page);
        // Without a page node there is no slot to hand over: take a free one, or the first.
        if (slot < 0)
            slot = selection_.SlotNode(0) == 0 ? 0 : (selection_.SlotNode(1) == 0 ? 1 : 0);
        selection_.BindSlot(slot, node);
    }
    selection_.SetPageNode(node);
}

void NodeCommands::OnSwitchMonitorNode() {
    if (!MasterAndOnline()) return;
    auto chooser = NodeChooser(NodeSelection::kSlots, "选择运行状态监控节点");
    std::vector<uint32_t> preselected;
    for (int slot = 0; slot < NodeSelection::kSlots; ++slot) {
        if (selection_.SlotNode(slot) != 0) {
            preselected.push_back(static_cast<uint32_t>(selection_.SlotNode(slot)));
        }
    }
    chooser->Preselect(preselected);
    if (!ui_.selectChannels(*chooser)) return;
    const auto& chosen = chooser->Chosen();
    const int page = selection_.PageNode();
    if (chosen.empty()) {
        if (page != 0) ui_.message("把当前监控节点移出监控队列了，更换监控节点失败");
        return;
    }
    // The page node must stay among the chosen ones; otherwise nothing changes.
    if (page != 0 &&
        std::find(chosen.begin(), chosen.end(), static_cast<uint32_t>(page)) == chosen.end()) {
        ui_.message(FormatText("当前变频器[%d]被移出显示队列了,更换监控变频器失败", page));
        return;
    }
    // Without a page node the first chosen node becomes it.
    if (page == 0) selection_.SetPageNode(static_cast<int>(chosen[0]));
    for (int i = 0; i < static_cast<int>(chosen.size()); ++i) {
        const int node = static_cast<int>(chosen[i]);
        const int other = 1 - i;
        // Chosen node i goes to slot i; when the other slot already holds it the slots swap, so no
        // node sits in both, e.g. slots {4, 7} and choice {7, 4}: 7 swaps into slot 0, then slot 1
        // gets 4.
        if (selection_.SlotNode(other) == node) {
            selection_.SwapSlots();
        } else {
            selection_.BindSlot(i, node);
        }
    }
    // Slots past the choice are emptied, e.g. a single choice empties slot 1.
    for (int i = static_cast<int>(chosen.size()); i < NodeSelection::kSlots; ++i) {
        selection_.BindSlot(i, 0);
    }
}

void NodeCommands::OnDeleteNode() {
    if (!MasterAndOnline()) return;
    auto chooser = NodeChooser(kNodeCount, "选择待删除变频器");
    if (!ui_.selectChannels(*chooser)) return;
    const auto& chosen = chooser->Chosen();
    // Every chosen node is checked before any is deleted, so one shown or monitored node leaves
    // all of them in place.
    for (uint32_t node : chosen) {
        if (static_cast<int>(node) == selection_.PageNode()) {
            ui_.message(FormatText("节点[%d]正在页面显示,删除站点失败,不作任何操作", node));
            return;
        }
        if (selection_.SlotOf(static_cast<int>(node)) >= 0) {
            ui_.message(FormatText("节点[%d]正在参数监控中,删除站点失败,不作任何操作", node));
            return;
        }
    }
    for (uint32_t node : chosen)
        nodes_.ResetNode(static_cast<int>(node));
}

}  // namespace vantaro
