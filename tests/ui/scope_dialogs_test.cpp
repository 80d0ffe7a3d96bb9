/*
 * Works the analog and terminal scope dialogs over a simulated line. Drive 1 is first found as the
 * page node, and the scope model is opened on it. A dialog is then built over the model and the
 * test's scripted Ui. Buttons, combo boxes, the scroll bar, mouse events and timer ticks are
 * driven directly. Pump runs engine passes, so the sampling tasks pooled by 启动 bring in samples.
 * Charts are also filled straight through the sampler's AddSample to give known histories. Painted
 * frames are grabbed as images and checked by counting the pixels of each channel colour. Saves
 * are answered through the scripted save-file name, and failures through the recorded messages.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app_on_simulated_line.h"
#include "comm/comm_engine.h"
#include "config/scope_channel_tables.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "test_app.h"
#include "ui/scope/analog_scope_dialog.h"
#include "ui/scope/scope_commands.h"
#include "ui/scope/scope_picture.h"
#include "ui/scope/terminal_scope_dialog.h"
#include "ui/scope/trace_frame.h"

namespace vantaro {

namespace {

// The drive address that every test adds, selects and opens its scope on.
constexpr uint8_t kScopeNode = 1;

// Turns a table colour into a QColor, so it can be compared with palettes and grabbed pixels.
QColor Colour(const ScopeColour& colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

// Counts only the pixels exactly equal to the colour; a pixel in any other shade is not counted.
int CountPixels(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

// Sends only a key press, synchronously, with no release.
void SendKey(QWidget& widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

// Sends a button-less move at height 10 and horizontal position x in the widget; the global point
// is mapped from the same local point.
void MoveMouse(QWidget& widget, int x) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), widget.mapToGlobal(QPointF(x, 10)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Both dialogs over the tool's wiring, with drive 1 found as the page node and the line
// on-line; the engine runs one pass at a time.
class ScopeDialogs : public AppOnSimulatedLine {
  protected:
    // Adds drive 1 on the simulated line and scripts the node-range answer as 1 to 1 for the
    // add-node command. It then runs the command and pumps until the engine is idle, so that the
    // selection's page node is drive 1.
    void DiscoverDrive() {
        line->AddDrive(kScopeNode, 0);
        ui.AnswerNodeRange(kScopeNode, kScopeNode);
        app->Commands().OnAddNode();
        Pump();
        ASSERT_EQ(app->Selection().PageNode(), kScopeNode);
    }

    AnalogScope& Analog() { return app->Analog(); }
    TerminalScope& Terminal() { return app->Terminal(); }
    const AnalogChannelTable& AnalogTable() { return app->Tables().analog; }
};

TEST(ScopeReadoutText, NamesTheSampleItsTimeAndTheShownChannels) {
    EXPECT_EQ(ReadoutText({}), "");
    // Sample 3 at 600 ms with values "1.5", "" and "-2": the empty second value is left out, and
    // channels keep their position numbers, so "通道3" follows "通道1".
    EXPECT_EQ(ReadoutText({3, 600, {"1.5", "", "-2"}}), "采样 3  时间 600 ms  通道1 1.5  通道3 -2");
    // Samples added without cycles have no time.
    EXPECT_EQ(ReadoutText({0, -1, {"", "7"}}), "采样 0  通道2 7");
}

TEST_F(ScopeDialogs, AnalogDialogOpensOnTheFirstFiveQuantities) {
    DiscoverDrive();
    Analog().Open(kScopeNode);
    CAnalogScopeDlg dialog(Analog(), ui);
    EXPECT_EQ(dialog.windowTitle(), "模拟量示波器");
    QStringList groups;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        groups << group->title();
    // The group boxes are the five channel groups in channel order, followed by the run settings.
    EXPECT_EQ(groups, (QStringList{"通道1(红色)", "通道2(绿色)", "通道3(蓝色)", "通道4(黄色)",
                                   "通道5(粉色)", "运行设置"}));
    // Each channel starts on the table quantity of the same index, in its own colour, with a
    // read-only value of 0, the 10/div scale and an offset of 0.
    for (int c = 0; c < AnalogScope::kChannels; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(dialog.NameLabel(c)->text().toStdString(), AnalogTable().channels[c].name);
        EXPECT_EQ(dialog.NameLabel(c)->palette().color(QPalette::WindowText),
                  Colour(kAnalogColours[c]));
        EXPECT_EQ(dialog.ValueEdit(c)->text(), "0");
        EXPECT_TRUE(dialog.ValueEdit(c)->isReadOnly());
        EXPECT_EQ(dialog.ScaleList(c)->count(), kScaleCount);
        EXPECT_EQ(dialog.ScaleList(c)->currentText(), "10/div");
        EXPECT_EQ(dialog.OffsetEdit(c)->text(), "0");
    }
    EXPECT_EQ(dialog.TimeBaseList()->count(), kTimeBaseCount);
    EXPECT_EQ(dialog.TimeBaseList()->currentText(), "250ms/div");
    // The trailing space in "关闭 " is part of the button text, and FindButton compares texts
    // exactly.
    for (const char* text : {"通道选择", "启动", "停止", "关闭 ", "导出数据", "保存图片"})
        EXPECT_NE(FindButton(dialog, text), nullptr);
}

// Each channel's controls reach that channel, and the edit shows what the scope kept.
TEST_F(ScopeDialogs, AnalogControlsGoToTheirChannel) {
    DiscoverDrive();
    Analog().Open(kScopeNode);
    CAnalogScopeDlg dialog(Analog(), ui);
    const CTraceChart& chart = Analog().Sampler().Chart(2);
    // Channel 2's full scale and offset are its quantity's ratio, taken as an absolute value,
    // times the chosen scale value or the typed offset.
    const uint32_t ratio = static_cast<uint32_t>(std::abs(AnalogTable().channels[2].ratio));

    QComboBox& scale = *dialog.ScaleList(2);
    scale.setCurrentIndex(6);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand.
    emit scale.activated(6);
    EXPECT_EQ(Analog().ScaleIndex(2), 6);
    EXPECT_EQ(Analog().ScaleIndex(1), AnalogScope::kDefaultScale);
    EXPECT_EQ(chart.Scale().fullScale, ratio * kScaleValues[6]);

    QLineEdit& offset = *dialog.OffsetEdit(2);
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"12", "12"}, {"70000", "65535"}, {"-3", "0"}};
    for (const auto& c : cases) {
        offset.setText(c.typed);
        // setText does not emit textEdited, so the signal is emitted by hand to reach the dialog's
        // handler.
        emit offset.textEdited(c.typed);
        EXPECT_EQ(offset.text(), c.shown) << c.typed;
    }
    offset.setText("12");
    emit offset.textEdited("12");
    // The typed offset of 12 reaches the chart scaled by the ratio, for example 120 for a ratio of
    // 10.
    EXPECT_EQ(chart.Scale().offset, 12 * ratio);
    // Channel 1's offset is untouched by the edit on channel 2.
    EXPECT_EQ(Analog().OffsetText(1), "0");

    dialog.TimeBaseList()->setCurrentIndex(4);
    emit dialog.TimeBaseList()->activated(4);
    EXPECT_EQ(Analog().TimeBaseIndex(), 4);
}

// "关闭 " is refused while sampling; the close box and Escape stop sampling and close.
TEST_F(ScopeDialogs, AnalogDialogClosesOnlyWhenStoppedOrDismissed) {
    DiscoverDrive();
    Analog().Open(kScopeNode);
    {
        // The block ends this dialog before the dismiss cases build their own.
        CAnalogScopeDlg dialog(Analog(), ui);
        dialog.show();
        FindButton(dialog, "启动")->click();
        // 启动 pools one sampling task for each of the five channels.
        EXPECT_EQ(engine->PoolCount(TaskClass::AnalogScope), AnalogScope::kChannels);
        Pump();
        // One engine pass gives chart 0 its first sample.
        ASSERT_EQ(Analog().Sampler().Chart(0).Count(), 1);
        // The tick is called directly rather than waited for; it copies each channel's latest
        // value text into its edit.
        dialog.OnTimer();
        for (int c = 0; c < AnalogScope::kChannels; ++c)
            EXPECT_EQ(dialog.ValueEdit(c)->text().toStdString(), Analog().LatestValueText(c));

        // While sampling runs, "关闭 " is refused and the dialog stays up.
        FindButton(dialog, "关闭 ")->click();
        EXPECT_TRUE(dialog.isVisible());
        FindButton(dialog, "停止")->click();
        EXPECT_EQ(engine->PoolCount(TaskClass::AnalogScope), 0);
        FindButton(dialog, "关闭 ")->click();
        EXPECT_FALSE(dialog.isVisible());
        // Closing through "关闭 " after a stop accepts the dialog, while the two ways below reject
        // it.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const struct {
        const char* name;
        std::function<void(QDialog&)> dismiss;
    } ways[] = {{"Escape", [](QDialog& d) { SendKey(d, Qt::Key_Escape); }},
                {"close box", [](QDialog& d) { d.close(); }}};
    // Escape and the close box each stop sampling, empty the task pool and reject the dialog.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        CAnalogScopeDlg dialog(Analog(), ui);
        dialog.show();
        FindButton(dialog, "启动")->click();
        ASSERT_TRUE(Analog().Running());
        way.dismiss(dialog);
        EXPECT_FALSE(Analog().Running());
        EXPECT_EQ(engine->PoolCount(TaskClass::AnalogScope), 0);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

// The scope's drive gone: stopped, the dialog closes on the next tick; sampling, it stops and
// stays open with its history.
TEST_F(ScopeDialogs, DialogsCloseOnTheTickAfterTheirDriveIsGone) {
    DiscoverDrive();
    Analog().Open(kScopeNode);
    CAnalogScopeDlg sampling(Analog(), ui);
    sampling.show();
    FindButton(sampling, "启动")->click();
    // The 450 samples added here and the one from the pass make 451; with 201 shown, the bar's
    // maximum and value become 451 − 201 = 250.
    for (int i = 0; i < 450; ++i)
        Analog().Sampler().Chart(0).AddSample(i);
    Pump();
    ASSERT_EQ(sampling.Picture().Bar()->value(), 250);
    app->Nodes().SetStatus(kScopeNode, kStatusAbsent);
    // The tick sees the drive absent while sampling, so it stops sampling and resets the bar, but
    // leaves the dialog open.
    sampling.OnTimer();
    EXPECT_TRUE(sampling.isVisible());
    EXPECT_FALSE(Analog().Running());
    EXPECT_EQ(sampling.Picture().Bar()->value(), 0);
    sampling.close();

    // The model is opened again for a dialog that never started, and its first tick closes it.
    Analog().Open(kScopeNode);
    CAnalogScopeDlg stopped(Analog(), ui);
    stopped.show();
    stopped.OnTimer();
    EXPECT_FALSE(stopped.isVisible());

    // The terminal dialog follows the same rule on its tick.
    Terminal().Open(kScopeNode);
    CTerminalScopeDlg terminal(Terminal(), ui);
    terminal.show();
    terminal.OnTimer();
    EXPECT_FALSE(terminal.isVisible());
}

// A cycle's repaint moves the bar to the newest samples; the arrows scroll the shown channels
// by a step, the thumb where it is released, and a page click leaves them where they are.
TEST_F(ScopeDialogs, ScrollBarFollowsAndScrollsTheShownChannels) {
    DiscoverDrive();
    Analog().Open(kScopeNode);
    CAnalogScopeDlg dialog(Analog(), ui);
    dialog.show();
    FindButton(dialog, "启动")->click();
    ScopeSampler& sampler = Analog().Sampler();
    for (int c = 0; c < AnalogScope::kChannels; ++c) {
        for (int i = 0; i < 450; ++i)
            sampler.Chart(c).AddSample(i);
    }
    QScrollBar& bar = *dialog.Picture().Bar();
    // Samples added directly do not move the bar; only a cycle's repaint sets its range.
    EXPECT_EQ(bar.maximum(), 0);
    Pump();  // one cycle from the drive: 451 samples, the last 201 shown
    EXPECT_EQ(bar.maximum(), 250);
    EXPECT_EQ(bar.value(), 250);
    FindButton(dialog, "停止")->click();
    // Stopping resets the bar to 0.
    EXPECT_EQ(bar.value(), 0);

    // Checks that the bar and every chart's scroll agree on one position.
    const auto expectAt = [&](int32_t position) {
        EXPECT_EQ(bar.value(), position);
        for (int c = 0; c < AnalogScope::kChannels; ++c)
            EXPECT_EQ(sampler.Chart(c).Scroll(), position) << c;
    };
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    expectAt(kScrollStep);
    // A page step leaves the bar and the charts where they were.
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    expectAt(kScrollStep);
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    expectAt(0);

    // While the thumb is held down, moves do not reach the charts; the release applies the last
    // position, 120.
    bar.setSliderDown(true);
    bar.setSliderPosition(120);
    EXPECT_EQ(sampler.Chart(0).Scroll(), 0) << "while dragged";
    bar.setSliderDown(false);
    expectAt(120);
}

// The grid and the shown channels' traces in their colours; a channel not shown is not drawn.
// The cursor follows the mouse with its readout and goes when the mouse leaves.
TEST_F(ScopeDialogs, FramePaintsTheShownTracesAndTheCursor) {
    DiscoverDrive();
    Analog().Open(kScopeNode);
    CAnalogScopeDlg dialog(Analog(), ui);
    // Choosing quantities 0 and 2 puts quantity 2 in the second row and leaves the third row
    // showing nothing.
    ui.AnswerSelection({0, 2});
    FindButton(dialog, "通道选择")->click();
    EXPECT_EQ(dialog.NameLabel(1)->text().toStdString(), AnalogTable().channels[2].name);
    EXPECT_EQ(dialog.NameLabel(2)->text(), "不显示任何信息");
    dialog.show();
    CTraceFrame& frame = *dialog.Picture().Frame();
    ScopeSampler& sampler = Analog().Sampler();
    // The first three charts are filled with 20 samples each, at a quarter, a half and three
    // quarters of full scale.
    for (int c = 0; c < 3; ++c) {
        const auto value = static_cast<int32_t>(sampler.Chart(c).Scale().fullScale / 4 * (c + 1));
        for (int i = 0; i < 20; ++i)
            sampler.Chart(c).AddSample(value);
    }
    QImage image = frame.grab().toImage();
    ASSERT_EQ(image.size(), frame.size());
    // The grid colour covers more than five rows' worth of pixels.
    EXPECT_GT(CountPixels(image, QColor(0, 128, 0)), frame.width() * 5) << "grid";
    EXPECT_GT(CountPixels(image, Colour(kAnalogColours[0])), 20);
    EXPECT_GT(CountPixels(image, Colour(kAnalogColours[1])), 20);
    // Chart 2 holds samples, but no row shows it, so its colour is absent.
    EXPECT_EQ(CountPixels(image, Colour(kAnalogColours[2])), 0);
    // The top-right corner shows the black background.
    EXPECT_EQ(image.pixelColor(frame.width() - 1, 1), QColor(Qt::black));

    const int x = frame.width() / 20;  // sample 10 of 200 on the screen
    MoveMouse(frame, x);
    EXPECT_EQ(frame.CursorX(), x);
    const auto value = [&](int channel, int quantity) {
        const double ratio = std::abs(AnalogTable().channels[quantity].ratio);
        // The readout divides sample 10 by the absolute ratio of the quantity that the row shows,
        // so the second row uses quantity 2's ratio.
        return ScopeValueText(sampler.Chart(channel).GetSample(10) / ratio);
    };
    EXPECT_EQ(dialog.Picture().ReadoutLabel()->text().toStdString(),
              "采样 10  通道1 " + value(0, 0) + "  通道2 " + value(1, 2));
    image = frame.grab().toImage();
    // The cursor is drawn as a white column at the mouse's x near the bottom edge.
    EXPECT_EQ(image.pixelColor(x, frame.height() - 2), QColor(Qt::white));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&frame, &leave);
    // Leaving the frame sets the cursor to -1, empties the readout and removes the white column.
    EXPECT_EQ(frame.CursorX(), -1);
    EXPECT_EQ(dialog.Picture().ReadoutLabel()->text(), "");
    EXPECT_EQ(frame.grab().toImage().pixelColor(x, frame.height() - 2), QColor(Qt::black));
}

TEST_F(ScopeDialogs, TerminalDialogSpreadsTheChosenSignalsOverTheRows) {
    DiscoverDrive();
    Terminal().Open(kScopeNode);
    CTerminalScopeDlg dialog(Terminal(), ui);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "端子状态示波器");
    EXPECT_EQ(dialog.TimeBaseList()->currentText(), "250ms/div");
    for (const char* text : {"通道选择", "启动", "暂停", "关闭", "导出数据", "保存图片"})
        EXPECT_NE(FindButton(dialog, text), nullptr);

    ui.AnswerSelection({0, 1, 2});
    FindButton(dialog, "通道选择")->click();
    const TerminalChannelTable& table = app->Tables().terminal;
    for (int row = 0; row < TerminalScope::kChannels; ++row) {
        SCOPED_TRACE(row);
        // Three chosen signals are spread every five rows, so signal s sits on row 5·s (rows 0, 5
        // and 10), and every other row has no name. Each row keeps its own colour either way.
        const int signal = row % 5 == 0 && row < 15 ? row / 5 : -1;
        EXPECT_EQ(dialog.NameLabel(row)->text().toStdString(),
                  signal < 0 ? "" : table.channels[signal].name);
        EXPECT_EQ(dialog.NameLabel(row)->palette().color(QPalette::WindowText),
                  Colour(kTerminalColours[row]));
    }

    FindButton(dialog, "启动")->click();
    // One task is pooled for each chosen signal.
    EXPECT_EQ(engine->PoolCount(TaskClass::TerminalScope), 3);
    Pump();
    // Row 5 carries signal 1, so one pass gives its chart a sample.
    EXPECT_EQ(Terminal().Sampler().Chart(5).Count(), 1);
    for (int c : {1, 5}) {
        for (int i = 0; i < 20; ++i)
            Terminal().Sampler().Chart(c).AddSample(i % 2);
    }
    const QImage image = dialog.Picture().Frame()->grab().toImage();
    // Row 5's samples are drawn. Row 1 has samples but no signal, so nothing is drawn for it.
    EXPECT_GT(CountPixels(image, Colour(kTerminalColours[5])), 0);
    EXPECT_EQ(CountPixels(image, Colour(kTerminalColours[1])), 0);

    // As on the analog dialog, 关闭 is refused while sampling, and 暂停 stops it and empties the pool.
    FindButton(dialog, "关闭")->click();
    EXPECT_TRUE(dialog.isVisible());
    FindButton(dialog, "暂停")->click();
    EXPECT_EQ(engine->PoolCount(TaskClass::TerminalScope), 0);
    FindButton(dialog, "关闭")->click();
    EXPECT_FALSE(dialog.isVisible());
}

// "保存图片" writes the frame as a PNG, "导出数据" the history as CSV, each where the save
// dialog says; Cancel writes nothing.
TEST_F(ScopeDialogs, SaveButtonsWriteTheirFiles) {
    DiscoverDrive();
    Analog().Open(kScopeNode);
    Terminal().Open(kScopeNode);
    CAnalogScopeDlg analog(Analog(), ui);
    CTerminalScopeDlg terminal(Terminal(), ui);
    analog.show();
    terminal.show();
    const struct {
        QDialog* dialog;
        const char* button;
        const char* filter;
    } cases[] = {{&analog, "保存图片", "PNG图片(*.png)|*.png||"},
                 {&analog, "导出数据", "CSV文件(*.csv)|*.csv||"},
                 {&terminal, "保存图片", "PNG图片(*.png)|*.png||"},
                 {&terminal, "导出数据", "CSV文件(*.csv)|*.csv||"}};
    // Successful saves add no messages; this count is checked after the loop.
    const size_t messages = ui.Messages().size();
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog->windowTitle().toStdString()) + " " + c.button);
        // The first click has no scripted name; it only records the save dialog, whose filter is
        // checked.
        FindButton(*c.dialog, c.button)->click();
        ASSERT_FALSE(ui.SaveDialogs().empty());
        EXPECT_EQ(ui.SaveDialogs().back().filter, c.filter);

        // Each case writes to a distinct temporary name, which is removed after the check.
        const std::string path = TestTempPath("scope", std::to_string(++file));
        ui.AnswerSaveFileName(path);
        FindButton(*c.dialog, c.button)->click();
        EXPECT_TRUE(std::filesystem::exists(path));
        std::filesystem::remove(path);
    }
    EXPECT_EQ(ui.Messages().size(), messages);

    const std::string picture = TestTempPath("scope", "picture.png");
    ui.AnswerSaveFileName(picture);
    FindButton(analog, "保存图片")->click();
    // The saved PNG loads back at the frame's own size.
    const QImage image(QString::fromStdString(picture), "PNG");
    EXPECT_EQ(image.size(), analog.Picture().Frame()->size());
    std::filesystem::remove(picture);

    // A folder that does not exist makes the save fail with exactly one message naming the path.
    const std::string nowhere = TestTempPath("scope", "no-such-folder/picture.png");
    ui.AnswerSaveFileName(nowhere);
    FindButton(analog, "保存图片")->click();
    ASSERT_EQ(ui.Messages().size(), messages + 1);
    EXPECT_EQ(ui.Messages().back(), "保存图片失败: " + nowhere);
}

// The commands check the gate first; then the scope opens afresh on the page node while its
// dialog runs, whatever state an earlier opening left.
TEST_F(ScopeDialogs, CommandsOpenTheScopeOnThePageNode) {
    // With no drive found yet, the command stops at the gate with a single message.
    RunAnalogScope(*app, ui, nullptr);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"当前节点不存在,示波器无法工作"});

    DiscoverDrive();
    // Time base 5 is set before the commands run, so the check for the default shows that each
    // opening starts afresh.
    Analog().OnTimeBase(5);
    Terminal().OnTimeBase(5);
    const struct {
        const char* title;
        void (*run)(AppContext&, Ui&, QWidget*);
        std::function<int()> node;
        std::function<int()> timeBase;
    } commands[] = {
        {"模拟量示波器", RunAnalogScope, [this] { return Analog().Node(); },
         [this] { return Analog().TimeBaseIndex(); }},
        {"端子状态示波器", RunTerminalScope, [this] { return Terminal().Node(); },
         [this] { return Terminal().TimeBaseIndex(); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.title);
        QString title;
        int node = -1, timeBase = -1;
        // The timer reads the modal dialog's title, node and time base while its loop runs, then
        // closes it so the command returns.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) return;
            title = dialog->windowTitle();
            node = command.node();
            timeBase = command.timeBase();
            dialog->close();
        });
        command.run(*app, ui, nullptr);
        EXPECT_EQ(title, command.title);
        EXPECT_EQ(node, kScopeNode);
        EXPECT_EQ(timeBase, kDefaultTimeBase);
    }
}

// A cycle that ends after its dialog closed finds no window to repaint.
TEST_F(ScopeDialogs, ACycleAfterTheDialogClosedPaintsNothing) {
    DiscoverDrive();
    Analog().Open(kScopeNode);
    {
        CAnalogScopeDlg dialog(Analog(), ui);
        FindButton(dialog, "启动")->click();
    }
    // The pass ends after the dialog is destroyed; the chart still gets its sample.
    Pump();
    EXPECT_EQ(Analog().Sampler().Chart(0).Count(), 1);
    Analog().OnDismiss();
}

}  // namespace

}  // namespace vantaro
