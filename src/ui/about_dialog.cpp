/*
 * Builds the about box: the program icon at 48 pixels, a version label and an OK button on one
 * row. The widgets are parented to the dialog, so they are deleted along with it.
 */
#include "ui/about_dialog.h"
#include "ui/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace vantaro {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("关于Vantaro");
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(":/icons/vantaro.svg").pixmap(48, 48));
    auto* version = new QLabel("Vantaro 1.0 版", this);
    QDialogButtonBox* ok = OkButton(*this);

    auto* line = new QHBoxLayout;
    line->addWidget(icon);
    line->addSpacing(12);
    // Stretch factor 1 lets the label take the spare width, which pushes the button to the right
    // edge.
    line->addWidget(version, 1);
    // Aligned to the top, so the button stays level with the top of the row if the row grows
    // taller.
    line->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
}

}  // namespace vantaro
