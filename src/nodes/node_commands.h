#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    static void DiscoveryReply(uintptr_t context1, uintptr_t context2, uint8_t node,
                               uint8_t function, uint16_t reg, int32_t value, int32_t result);
    void OnDiscoveryReply(int start, int end, int node, uint16_t reg, int32_t value,
                          int32_t result);
    bool QueueRead(int node, uint16_t reg, int start, int end);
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
