#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/task_completion.h"

namespace vantaro {

class CCommEngine;
class ChannelSelection;
class CProgressDlg;
class MonitorTable;
class NodeSelection;
class NodeTable;
class ProgressOwner;
class SharedCommSettings;
class Ui;

using ChannelSelectionPtr = std::unique_ptr<ChannelSelection>;

// The node commands of the "操作(&M)" menu, the discovery chain on the engine's completions,
// and what happens when the engine gives up on a node.
class NodeCommands {
  public:
    NodeCommands(CCommEngine& engine, SharedCommSettings& settings, NodeTable& nodes,
                 const MonitorTable& monitor, ProgressOwner& owner, CProgressDlg& progress,
                 NodeSelection& selection, Ui& ui);

    // True to go on: on-line already, or the person agreed and going on-line worked.
    bool EnsureOnline(const char* prompt);

    void OnOnline();
    void OnOffline();
    void OnAddNode();
    void OnDeleteNode();
    void OnSwitchPageNode();
    void OnSwitchMonitorNode();

    // Availability for menus and toolbar.
    bool Online() const;
    bool NodeCommandsEnabled() const;  // add, delete, switch, scopes, upload, download
    bool SettingsEnabled() const;      // communication settings, on-line, off-line

    // Runs after each successful change to on-line (monitoring restarts, the panel refreshes).
    void OnWentOnline(std::function<void()> action) { wentOnline_.push_back(std::move(action)); }

    // The engine's node-lost hook (communication thread).
    static void NodeLost(void* owner, uint8_t node);

    // The last step of a discovery, on the user-interface thread.
    void SelectDefaultNode(int address);

  private:
    // The addresses a discovery walks through.
    struct DiscoveryRange {
        uint8_t start;
        uint8_t end;
        // With the fast line on, the type of each address is first asked with a short wait;
        // an address that began to answer and failed is asked again with the whole limit.
        uint8_t wholeLimitNode;
    };

    void OnDiscoveryReply(const DiscoveryRange& range, const Reply& reply);
    bool QueueRead(int node, uint16_t reg, const DiscoveryRange& range);
    bool AskAgainWithWholeLimit(const DiscoveryRange& range, const Reply& reply);
    ChannelSelectionPtr NodeChooser(int maximum, const char* title) const;
    void FinishDiscovery(int start, int end);
    void NodeFailed(int node);
    void Report(const std::string& text, bool step);
    bool MasterAndOnline() const;
    void AfterOnline();

    CCommEngine& engine_;
    SharedCommSettings& settings_;
    NodeTable& nodes_;
    const MonitorTable& monitor_;
    ProgressOwner& owner_;
    CProgressDlg& progress_;
    NodeSelection& selection_;
    Ui& ui_;
    std::vector<std::function<void()>> wentOnline_;
};

}  // namespace vantaro
