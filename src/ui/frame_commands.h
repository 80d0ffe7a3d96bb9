#pragma once

#include <string>
#include <vector>

namespace vantaro {

// The command ids of the main window's menus and toolbar.
namespace cmd {
inline constexpr int kShowControlBar = 32776;
inline constexpr int kShowRunStatusBar = 32778;
inline constexpr int kAddNode = 32780;
inline constexpr int kDeleteNode = 32781;
inline constexpr int kSwitchPageNode = 32782;
inline constexpr int kSwitchMonitorNode = 32783;
inline constexpr int kCommSettings = 32784;
inline constexpr int kLogToFile = 32786;
inline constexpr int kLogSettings = 32787;
inline constexpr int kAnalogScope = 32788;
inline constexpr int kTerminalScope = 32789;
inline constexpr int kDownload = 32796;
inline constexpr int kUpload = 32797;
inline constexpr int kOffline = 32800;
inline constexpr int kOnline = 32801;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
}  // namespace cmd

// One command as the menu and the toolbar show it.
struct FrameCommand {
    int id;
    const char* text;    // menu text
    const char* prompt;  // status-bar prompt, then after a line feed the tooltip; may be null
    const char* icon;    // toolbar icon resource; null when not on the toolbar
};

const FrameCommand& FindFrameCommand(int id);

// A menu: its title and its command ids in order, 0 for a separator.
struct FrameMenu {
    const char* title;
    std::vector<int> ids;
};

const std::vector<FrameMenu>& FrameMenus();
// The toolbar's command ids in order, 0 for a separator.
const std::vector<int>& ToolbarCommands();

// The status-bar prompt (before the line feed) and the tooltip (after it) of a command.
std::string PromptOf(const FrameCommand& command);
std::string TooltipOf(const FrameCommand& command);

}  // namespace vantaro
