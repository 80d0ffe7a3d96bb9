#pragma once

#include <QWidget>

#include "log/frame_log.h"

class QAction;
class QMenu;
class QTableView;

namespace vantaro {

class LogTableModel;

// The log tab: the list of records with its popup menu "日志操作", and the commands
// "日志存盘" and "日志设定" that the main window's menu routes here.
class CViewLog : public QWidget {
    Q_OBJECT

  public:
    explicit CViewLog(FrameLog& log, QWidget* parent = nullptr);

    QTableView* List() const { return list_; }
    LogTableModel* Model() const { return model_; }
    // The popup menu with its check marks as they are now.
    QMenu* PopupMenu();
    // The check mark of "日志存盘".
    bool LogFileActive() const { return log_.LogFileActive(); }

  public slots:
    void ClearLog();
    void PauseLog();
    void ResumeLog();
    void SaveLog();
    void EditSettings();

  signals:
    // A log file was opened or closed.
    void LogFileChanged(bool active);

  private:
    void ShowPopup(const QPoint& at);

    FrameLog& log_;
    LogTableModel* model_;
    QTableView* list_;
    QMenu* popup_;
    QAction* pause_;
    QAction* resume_;
    bool followEnd_ = true;
};

}  // namespace vantaro
