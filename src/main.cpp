// vantaro: the desktop tool.
#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_settings.h"
#include "comm/port_map.h"
#include "comm/posix_serial_port.h"
#include "config/workbook_path.h"
#include "shell/app_context.h"
#include "sim/simulated_line.h"
#include "sim/workbook_bus.h"
#include "ui/chinese_translations.h"
#include "ui/main_frame.h"
#include "ui/qt_ui.h"
#include "ui/settings_store.h"

namespace vantaro {

namespace {

constexpr const char* kUsage =
    "usage: vantaro [--simulate] [--port COMn=PATH]... [--workbook PATH]\n"
    "  --help            print this and exit\n"
    "  --simulate        start the simulated drive bus in the framing and speed of 通讯设置\n"
    "                    and put COM1 on it\n"
    "  --port COMn=PATH  open PATH for the port COMn (COM1..COM4) in this run only\n"
    "                    (default: the device last chosen in 通讯设置, else /dev/ttyS0..3)\n"
    "  --workbook PATH   the configuration workbook (default: ZENTRA参数配置表.xls here,\n"
    "                    else the one beside the program)\n";

struct Arguments {
    bool help = false;
    bool simulate = false;
    std::vector<std::string> portAssignments;  // "COMn=PATH"
    std::string workbook;
};

bool Parse(int argc, char** argv, Arguments& args, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--simulate") {
            args.simulate = true;
        } else if (arg == "--port" || arg == "--workbook") {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            const std::string value = argv[++i];
            if (arg == "--workbook") {
                args.workbook = value;
            } else if (!PortMap().Override(value)) {
                error = "--port takes COMn=PATH with n from 1 to 4, not " + value;
                return false;
            } else {
                args.portAssignments.push_back(value);
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

bool HasDisplay() {
    // A chosen platform (offscreen, say) needs no display of its own.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

int Main(int argc, char** argv) {
    Arguments args;
    std::string error;
    if (!Parse(argc, argv, args, error)) {
        std::fprintf(stderr, "vantaro: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (args.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "vantaro: no display to open the window on; on a machine without one, "
                     "try the tool with `xvfb-run ./run.sh`\n");
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantaro");
    InstallChineseTranslations();
    QtUi ui;

    const std::string workbook = args.workbook.empty() ? DefaultWorkbookPath() : args.workbook;
    std::unique_ptr<ConfigTables> tables = AppContext::LoadWorkbook(workbook, ui);
    if (!tables) return 1;

    // The devices of the command line and the simulator's serve this run only: they are not
    // stored unless chosen in the dialog.
    StoredComm stored = LoadStoredComm();
    for (const std::string& assignment : args.portAssignments)
        stored.ports.Override(assignment);
    std::unique_ptr<sim::SimBus> bus;
    if (args.simulate) {
        // The drives serve the framing and speed the tool starts with: the remembered settings
        // stay as the person left them, and the drives are found all the same.
        const CommSettings& tool = stored.settings;
        bus = sim::StartSimulatedLine(
            workbook, ui, stdout,
            sim::LineLikeTool(tool.ByteMode, BaudRate(tool.BaudIndex),
                              ParityLetter(tool.ParityIndex), tool.EchoMode == kEchoRemoved));
        if (!bus) return 1;
        std::printf("  the drives use the tool's framing and speed, as last chosen in 通讯设置\n");
        std::fflush(stdout);
        stored.ports.Set(0, bus->DevicePath());
        // A port chosen in an earlier run would miss the simulated bus.
        stored.settings.PortIndex = 0;
    }

    SystemClock clock;
    AppContext context(std::move(tables), stored.ports, ui, std::make_unique<PosixSerialPort>(),
                       clock);
    context.Settings().Store(stored.settings);
    if (!context.Start()) return 1;
    CMainFrame frame(context, ui);
    // Without a window manager nothing maximises the window: give it the screen first.
    frame.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    frame.showMaximized();
    return app.exec();
}

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
