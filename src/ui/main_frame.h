#pragma once

#include <QMainWindow>
#include <map>

class QAction;
class QDockWidget;
class QLabel;
class QSplitter;
class QTabWidget;

namespace vantaro {

class AppContext;
class QtUi;

// The main window: menus, toolbar, status bar, the parameter tree and page in a splitter,
// and the two docking tab bars. Commands go to the core; the window only shows what the
// core allows.
class CViewLog;

class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    CMainFrame(AppContext& context, QtUi& ui);
    ~CMainFrame() override;

    // The action of a command id; null for an unknown id.
    QAction* Action(int id) const;
    QDockWidget* ControlBar() const { return controlBar_; }
    QDockWidget* RunStatusBar() const { return runStatusBar_; }
    QTabWidget* ControlTabs() const { return controlTabs_; }
    QTabWidget* RunStatusTabs() const { return runStatusTabs_; }
    QSplitter* Splitter() const { return splitter_; }

    // Enables and checks the commands as the core allows them now.
    void RefreshCommands();

  private:
    void BuildActions();
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    void BuildDocks();
    void BuildClient();
    void ShowPageNode();
    void ShowLineState();

    // Command routing.
    void Route(int id);
    void OpenCommSettings();
    void ShowAbout();

    AppContext& context_;
    QtUi& ui_;
    std::map<int, QAction*> actions_;
    QToolBar* toolbar_ = nullptr;
    CViewLog* logView_ = nullptr;
    QDockWidget* controlBar_ = nullptr;
    QDockWidget* runStatusBar_ = nullptr;
    QTabWidget* controlTabs_ = nullptr;
    QTabWidget* runStatusTabs_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* pageNode_ = nullptr;
    QLabel* lineState_ = nullptr;
};

}  // namespace vantaro
