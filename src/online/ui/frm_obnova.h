#pragma once

// The update window: the information on newer versions with the button that runs the update
// (update mode), or a remote page of the maker (web mode), which the system browser shows.

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace kv::online {

class FrmObnova : public QWidget {
    Q_OBJECT

  public:
    explicit FrmObnova(QWidget* parent = nullptr);

    // Opens a new window in the main window, in the mode App().WebPageMode says.
    static FrmObnova* Open();

    QPushButton* Cancel = nullptr;  // "Закрыть"
    QPushButton* Ok = nullptr;      // "Обновить"
    QTextBrowser* WebBrowser1 = nullptr;
    QPlainTextEdit* Text2 = nullptr;

    bool webMode() const { return webMode_; }

    void Form_Load();
    void Ok_Click();
    void Cancel_Click();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CloseWindow();
    bool webMode_ = false;
};

}  // namespace kv::online
