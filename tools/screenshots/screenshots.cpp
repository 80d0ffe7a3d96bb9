// screenshots: the pictures of the user guide, drawn from the real window on the simulated
// line without a display. tools/screenshots.sh builds and runs it.
#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "camera.h"
#include "comm/posix_serial_port.h"
#include "screen_driver.h"
#include "shell/app_context.h"
#include "sim/simulated_line.h"
#include "sim/workbook_bus.h"
#include "tour.h"
#include "ui/chinese_translations.h"
#include "ui/main_frame.h"
#include "ui/qt_ui.h"

namespace vantaro {

namespace {

// Fixed, unlike the tool's, so that the run needs no reading of what the bus printed.
constexpr uint16_t kPassword = 1234;
// Small enough for a page of the guide, large enough for the docks and the page side by side.
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 700;
// The font the guide's readers see, with every Chinese character (tools/install-deps.sh).
constexpr const char* kFontFamily = "WenQuanYi Micro Hei";
constexpr int kFontPoints = 9;

// The offscreen platform warns of every window-manager call it cannot make.
void QuietPlatform(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (!text.startsWith("This plugin does not support"))
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

int Main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: screenshots OUT_DIR [WORKBOOK]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string workbook = argc == 3 ? argv[2] : VANTARO_SAMPLE_WORKBOOK;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietPlatform);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantaro");
    QApplication::setFont(QFont(kFontFamily, kFontPoints));
    InstallChineseTranslations();
    QtUi ui;
    QTemporaryDir scratch;
    if (!scratch.isValid()) Fail("no temporary folder");

    std::unique_ptr<ConfigTables> tables = AppContext::LoadWorkbook(workbook, ui);
    if (!tables) Fail("the workbook does not load: " + workbook);
    sim::SimLineOptions line;
    // At the baud rate, so that progress shows as long as on a real line.
    line.pace = false;
    std::unique_ptr<sim::SimBus> bus =
        sim::StartWorkbookBus(workbook, line, sim::DefaultSimulatedDrives(kPassword), ui);
    if (!bus) Fail("the simulated line does not start");
    PortMap ports;
    ports.Set(0, bus->DevicePath());

    SystemClock clock;
    AppContext context(std::move(tables), ports, ui, std::make_unique<PosixSerialPort>(), clock);
    if (!context.Start()) Fail("the engine does not start");
    CMainFrame frame(context, ui);
    frame.resize(kWindowWidth, kWindowHeight);
    frame.show();

    Camera camera(folder);
    Tour tour(context, ui, frame, camera, scratch.path().toStdString(), kPassword);
    WatchForStrayDialogs();
    QTimer::singleShot(0, [&] {
        tour.Run();
        QApplication::quit();
    });
    const int status = QApplication::exec();
    for (const std::string& picture : camera.Report())
        std::printf("%s\n", picture.c_str());
    return status;
}

}  // namespace

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
