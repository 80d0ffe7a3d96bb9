#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// The widget tests run on Qt's offscreen platform; main (test_app.cpp) makes the
// application object.

// Readable failures for Qt strings, beside Qt's own types so that the test printer finds them.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& texts, std::ostream* out);
