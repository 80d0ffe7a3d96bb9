/*
 * Describes the main window's commands as data: a table of ids with menu texts, prompts and icon
 * resources, the menu layout and the toolbar order. Callers look up a command by id and split its
 * prompt into the status-bar part and the tooltip part.
 */
#include "ui/frame_commands.h"

#include <cstring>
#include <string>

namespace vantaro {

namespace {

// Lookup scans this table in order and takes the first entry with a matching id. The menus and the
// toolbar refer to entries by id only.
const FrameCommand kCommands[] = {
    {cmd::kUpload, "上传到上位机(&U)",
     "上传当前的变频器配置信息到本机\n上传当前的变频器配置信息到本机", ":/icons/upload.svg"},
    {cmd::kDownload, "下载到变频器(&D)", "下载配置文件到变频器\n下载配置文件到变频器",
     ":/icons/download.svg"},
    {cmd::kExit, "退出(&X)", nullptr, nullptr},
    {cmd::kAddNode, "增加变频器", "增加一台或者一组变频器\n增加一台或者一组变频器",
     ":/icons/add_node.svg"},
    {cmd::kDeleteNode, "删除变频器", "删除一台或者一组变频器\n删除一台或者一组变频器",
     ":/icons/delete_node.svg"},
    {cmd::kSwitchPageNode, "切换页面变频器", "切换正在显示页面的变频器\n切换正在显示页面的变频器",
     ":/icons/page_node.svg"},
    {cmd::kSwitchMonitorNode, "切换监控变频器",
     "切换正在处于监控状态的变频器\n切换正在处于监控状态的变频器", ":/icons/monitor_node.svg"},
    {cmd::kCommSettings, "工作方式选择", "选择变频器的工作方式\n选择变频器的工作方式",
     ":/icons/settings.svg"},
    {cmd::kOffline, "离线",
     "使得工具软件不真正的接变频器也可以工作\n使得工具软件不真正的接变频器也可以工作", nullptr},
    {cmd::kOnline, "在线", "工具软件必须接上变频器才能工作\n工具软件必须接上变频器才能工作",
     nullptr},
    {cmd::kLogToFile, "日志存盘", "表示日志是否正在存盘", nullptr},
    {cmd::kLogSettings, "日志设定", "设定日志的路径信息", nullptr},
    {cmd::kViewToolbar, "工具栏(&T)", nullptr, nullptr},
    {cmd::kViewStatusBar, "状态栏(&S)", nullptr, nullptr},
    {cmd::kShowControlBar, "控制窗口", nullptr, nullptr},
    {cmd::kShowRunStatusBar, "运行状态", nullptr, nullptr},
    {cmd::kAnalogScope, "模拟示波", "选中模拟量,让示波器示波\n选中模拟量,让示波器示波",
     ":/icons/analog_scope.svg"},
    {cmd::kTerminalScope, "端子示波", "选中开关量端子进行示波\n选中开关量端子进行示波",
     ":/icons/terminal_scope.svg"},
    {cmd::kAbout, "关于", nullptr, ":/icons/about.svg"},
};

}  // namespace

const FrameCommand& FindFrameCommand(int id) {
    for (const FrameCommand& command : kCommands) {
        if (command.id == id) return command;
    }
    // An unknown id, including the separator id 0, gets one shared empty entry: id 0, an empty
    // text, and a null prompt and icon. Callers therefore always get a valid reference.
    static const FrameCommand kNone{0, "", nullptr, nullptr};
    return kNone;
}

const std::vector<FrameMenu>& FrameMenus() {
    using namespace cmd;
    // A function-local static, built on the first call and returned by reference for the rest of
    // the run.
    static const std::vector<FrameMenu> kMenus = {
        {"文件(&F)", {kUpload, kDownload, 0, kExit}},
        {"操作(&M)",
         {kAddNode, kDeleteNode, 0, kSwitchPageNode, kSwitchMonitorNode, 0, kCommSettings, 0,
          kOffline, kOnline, 0, kLogToFile, kLogSettings}},
        {"查看(&V)",
         {kViewToolbar, kViewStatusBar, 0, kShowControlBar, kShowRunStatusBar, 0, kAnalogScope,
          kTerminalScope}},
        {"帮助(&H)", {kAbout}},
    };
    return kMenus;
}

const std::vector<int>& ToolbarCommands() {
    using namespace cmd;
    static const std::vector<int> kButtons = {
        kUpload, kDownload,       kCommSettings,      0, kAddNode,     kDeleteNode,
        0,       kSwitchPageNode, kSwitchMonitorNode, 0, kAnalogScope, kTerminalScope,
        0,       kAbout,
    };
    return kButtons;
}

// For "A\nB" the prompt is "A"; with no line feed the whole string is the prompt.
std::string PromptOf(const FrameCommand& command) {
    if (command.prompt == nullptr) return "";
    const char* feed = std::strchr(command.prompt, '\n');
    return feed ? std::string(command.prompt, feed) : std::string(command.prompt);
}

// For "A\nB" the tooltip is "B". A prompt without a line feed, such as the one for 日志存盘, gives an
// empty tooltip.
std::string TooltipOf(const FrameCommand& command) {
    if (command.prompt == nullptr) return "";
    const char* feed = std::strchr(command.prompt, '\n');
    return feed ? std::string(feed + 1) : std::string();
}

}  // namespace vantaro
