#pragma once

#include <QString>
#include <QStringList>
#include <ostream>
#include <string>

class QPushButton;
class QWidget;

// The widget tests run on Qt's offscreen platform; main (test_app.cpp) makes the
// application object.

// Readable failures for Qt strings, beside Qt's own types so that the test printer finds them.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& texts, std::ostream* out);

namespace vantaro {

// The button of a widget with this text; a test failure and nullptr when it has none.
QPushButton* FindButton(const QWidget& widget, const QString& text);
// A file name in the temporary folder, with the process number, so that runs side by side
// keep apart.
std::string TestTempPath(const std::string& prefix, const std::string& name);

}  // namespace vantaro
