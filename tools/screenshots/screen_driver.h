#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace vantaro {

// Ends the run with the reason; the line's threads are not waited for.
[[noreturn]] void Fail(const std::string& why);

// Lets events run until done() holds; fails after timeoutMs.
void WaitUntil(const char* what, const std::function<bool()>& done, int timeoutMs = 15000);
// Lets events run for a while: repaints, timers, replies from the line.
void Settle(int ms);

using DialogHandler = std::function<void(QDialog&)>;

// Runs open(), which opens modal dialogs one after another, at once or a little later, and
// hands each dialog to the next handler while it is open. A handler must close its dialog;
// the next dialog opens after it has returned. Fails when a dialog does not come.
void WithDialogs(const char* what, const std::function<void()>& open,
                 const std::vector<DialogHandler>& handlers);
void WithDialog(const char* what, const std::function<void()>& open, const DialogHandler& handle);

// Clicks the push button with this text; fails when the widget has none.
void Click(QWidget& widget, const QString& text);
// In a two-tree selection dialog: makes the chosen list exactly these item names.
void Choose(QDialog& dialog, const QStringList& names);
// Sets the path of a file dialog and accepts it.
void AnswerFileDialog(QDialog& dialog, const std::string& path);

// Fails when a dialog stays open longer than a handler would keep it, naming its texts.
void WatchForStrayDialogs();

}  // namespace vantaro
