#include "test_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <filesystem>

#include "ui/chinese_translations.h"

// The application object must end before the process does, so it lives in main.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widget tests run where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The tests see the standard dialogs as the tool shows them.
    if (!vantaro::InstallChineseTranslations()) {
        std::fprintf(stderr, "Qt's Chinese translations are not installed\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const QString& text : texts) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}

namespace vantaro {

QPushButton* FindButton(const QWidget& widget, const QString& text) {
    for (QPushButton* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

std::string TestTempPath(const std::string& prefix, const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("vantaro-" + prefix + "-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

}  // namespace vantaro
