#include "camera.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "screen_driver.h"

namespace vantaro {

namespace {

constexpr int kTitlePadding = 5;
constexpr QRgb kFrameColour = 0xff3c4a5c;

}  // namespace

QImage Camera::WithTitleBar(const QWidget& window, const QImage& client) {
    const QFontMetrics metrics(window.font());
    const int barHeight = metrics.height() + 2 * kTitlePadding;
    QImage framed(client.width() + 2, client.height() + barHeight + 1, QImage::Format_RGB32);
    framed.fill(kFrameColour);
    QPainter painter(&framed);
    painter.drawImage(1, barHeight, client);
    painter.setPen(Qt::white);
    painter.setFont(window.font());
    painter.drawText(QRect(kTitlePadding, 0, framed.width() - kTitlePadding, barHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, window.windowTitle());
    return framed;
}

void Camera::Shoot(QWidget& widget, const std::string& name) {
    const QString path = QString::fromStdString(folder_ + "/" + name + ".png");
    QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Without a window manager a window has no title bar; the guide names windows by it.
    if (widget.isWindow()) image = WithTitleBar(widget, image);
    // Flat colours and grey text: a palette keeps the file small without a visible loss.
    image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (!image.save(path, "PNG", 0)) Fail("cannot write " + path.toStdString());
    report_.push_back(name + ".png " + std::to_string(image.width()) + "x" +
                      std::to_string(image.height()) + " " +
                      std::to_string(QFileInfo(path).size()) + " bytes");
}

}  // namespace vantaro
