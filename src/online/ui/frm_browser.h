#pragma once

// The assistant window: the local assistant pages inside the main window, whose links open
// registers, reports and the organisation card.

#include <QWidget>

class QCheckBox;
class QTextBrowser;
class QUrl;

namespace kv::online {

class frmBrowser : public QWidget {
    Q_OBJECT

  public:
    explicit frmBrowser(QWidget* parent = nullptr);

    // Shows the one assistant window in the main window, or brings it forward; nullptr when
    // its start page could not be loaded.
    static frmBrowser* ShowAssistant();

    QTextBrowser* WebBrowser1 = nullptr;
    QCheckBox* Check1 = nullptr;

    // Loads the start page into the window; false when it is missing (the window then closes).
    bool Form_Load();
    // A navigation the page asks for; true when it is cancelled (the page shown stays).
    bool WebBrowser1_BeforeNavigate2(const QUrl& url);
    void Check1_Click();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool StartPageLoaded = false;
};

}  // namespace kv::online
