#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;

namespace vantaro {

// The progress window on the screen: a caption, a sunken line of text and a bar. Modeless;
// Enter, Escape and the window's close button do nothing, so only the progress object
// closes it.
class ProgressView : public QDialog {
    Q_OBJECT

  public:
    explicit ProgressView(QWidget* parent = nullptr);

    void Open();
    void Close();
    void ShowTitle(const std::string& title);
    void ShowText(const std::string& text);
    void ShowBar(int range, int position);

    void reject() override {}
    void accept() override {}

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* text_;
    QProgressBar* bar_;
};

}  // namespace vantaro
