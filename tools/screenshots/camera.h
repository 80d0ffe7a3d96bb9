#pragma once

#include <string>
#include <utility>
#include <vector>

class QImage;
class QWidget;

namespace vantaro {

// Writes widgets' pictures as PNG files into one folder.
class Camera {
  public:
    explicit Camera(std::string folder) : folder_(std::move(folder)) {}

    void Shoot(QWidget& widget, const std::string& name);
    // One line per picture: its name and size in bytes.
    const std::vector<std::string>& Report() const { return report_; }

  private:
    static QImage WithTitleBar(const QWidget& window, const QImage& client);

    std::string folder_;
    std::vector<std::string> report_;
};

}  // namespace vantaro
