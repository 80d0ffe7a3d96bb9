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
    // Runs on the user-interface thread whenever the line has closed, by the person's
    // command or because the device went away.
    void OnWentOffline(std::function<void()> action) { wentOffline_.push_back(std::move(action)); }
    // The line has closed (user-interface thread): runs the actions above.
    void LineClosed();
    // Runs on the communication thread when the engine has given up on a node, before the
    // window thread releases its slots.
    void OnNodeDropped(std::function<void(int node)> action) {
        nodeDropped_.push_back(std::move(action));
    }

    // The engine's node-lost hook (communication thread).
    static void NodeLost(void* owner, uint8_t node);
    // The engine's line hook (communication thread): the line closed because its device went
    // away, or opened again by itself; the window thread then goes on as after 离线 or 在线.
    static void LineChanged(void* owner, bool open);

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
    std::vector<std::function<void()>> wentOffline_;
    std::vector<std::function<void(int)>> nodeDropped_;
};

}  // namespace vantaro
