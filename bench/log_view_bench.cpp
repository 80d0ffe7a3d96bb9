// log_view_bench: the frame log with the list on Qt's offscreen platform. Measures WriteLog
// when the post goes through the Qt event loop (what the communication thread pays with the
// window), and the time to show the full list of 9999 records page by page.
#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <string>

#include "base/console_ui.h"
#include "log/frame_log.h"
#include "ui/log/log_table_model.h"
#include "ui/log/view_log.h"

namespace vantaro {

namespace {

using Steady = std::chrono::steady_clock;

// Posts to the event loop of the user-interface thread, as the window's Ui does.
class QtPostingUi : public ConsoleUi {
  public:
    QtPostingUi() : ConsoleUi(stdout) {}
    void post(std::function<void()> fn) override {
        QMetaObject::invokeMethod(&receiver_, std::move(fn), Qt::QueuedConnection);
    }

  private:
    QObject receiver_;
};

}  // namespace

int Main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QtPostingUi ui;
    FrameLog log(ui);
    for (int module = 0; module < kLogModuleCount; ++module)
        log.Settings().SetModule(module, {true, false});
    CViewLog view(log);
    view.resize(420, 600);
    view.show();

    static const uint8_t frame[] = {0x01, 0x03, 0x10, 0x00, 0x00, 0x10, 0x40, 0xC6};
    const auto start = Steady::now();
    for (int i = 0; i < kLogMaxRows; ++i) {
        const std::string text = "SendData, succeed(RTU) " + std::to_string(i);
        FrameLog::WriteLog(&log, text.c_str(), frame, sizeof frame, 1, 1, 0);
    }
    const double writeNs =
        std::chrono::duration<double, std::nano>(Steady::now() - start).count() / kLogMaxRows;

    QElapsedTimer delivered;
    delivered.start();
    QCoreApplication::sendPostedEvents();
    view.Model()->Refresh();
    QApplication::processEvents();
    const qint64 deliverMs = delivered.elapsed();

    QScrollBar* bar = view.List()->verticalScrollBar();
    QElapsedTimer scrolled;
    scrolled.start();
    int pages = 0;
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(value);
        view.List()->viewport()->repaint();
        ++pages;
        if (value >= bar->maximum()) break;
    }
    const qint64 scrollMs = scrolled.elapsed();

    std::printf("WriteLog with a post through the Qt event loop: %.0f ns per record\n", writeNs);
    std::printf("%d posted records delivered and shown: %lld ms\n", kLogMaxRows,
                static_cast<long long>(deliverMs));
    std::printf("list of %d rows shown page by page (%d pages): %lld ms, %.2f ms per page\n",
                view.Model()->rowCount(), pages, static_cast<long long>(scrollMs),
                static_cast<double>(scrollMs) / pages);
    return view.Model()->rowCount() == kLogMaxRows ? 0 : 1;
}

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
