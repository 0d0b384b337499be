/*
 * Builds and drives the update window, which has two modes chosen when it loads. Open creates a
 * window and runs Form_Load. It then places the window as a child of the main window's MDI area
 * or, when there is none, as a top-level window that deletes itself on close. Form_Load reads
 * App().WebPageMode: in web mode it shows a link to App().WebPageUrl and opens that address in the
 * system browser; otherwise it shows the update text, trimmed for the running version, with the
 * rights notice. Ok runs the program update and Cancel only closes; closing by any path resets
 * WebPageMode.
 */
#include "online/ui/frm_obnova.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>

#include "core/app_state.h"
#include "core/desktop.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_about.h"
#include "core/ui/frm_main.h"
#include "online/online_seams.h"
#include "online/update.h"

namespace kv::online {

using kv::core::App;

namespace {

// Converts twips to pixels at the widget's horizontal DPI, at 1440 twips to the inch, falling back
// to 96 DPI when the reported value is not positive. The result is truncated: at 96 DPI, 855 twips
// gives 57 pixels.
int Px(const QWidget& w, int twips) {
    const int dpi = w.logicalDpiX();
    return int(twips * (dpi > 0 ? dpi : 96) / 1440.0);
}

}  // namespace

FrmObnova::FrmObnova(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmObnova"));
    setWindowTitle(QStringLiteral("Информация об обновлениях"));
    setWindowIcon(kv::core::ProgramIcon());
    Cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Ok = new QPushButton(QStringLiteral("Обновить"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Ok->setDefault(true);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Server text is shown as it is: no script runs and no link is followed from here.
    WebBrowser1->setOpenLinks(false);
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    QFont bold = Text2->font();
    bold.setBold(true);
    Text2->setFont(bold);
    Text2->setBackgroundRole(QPalette::Button);
    // The height is fixed here because resizeEvent subtracts Text2's height from the window height
    // to size the browser.
    Text2->setFixedHeight(Px(*this, 855));
    Text2->hide();
    for (QPushButton* b : {Cancel, Ok})
        b->setFixedSize(std::max(Px(*this, 1215), b->sizeHint().width()), Px(*this, 315) + 6);
    setTabOrder(Cancel, Ok);
    connect(Ok, &QPushButton::clicked, this, [this] { Ok_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    // With setOpenLinks off, the browser loads nothing when a link is clicked; the address is
    // handed to the system's handler instead.
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { kv::core::OpenUrl(url); });
    resize(Px(*this, 8000), Px(*this, 6030));
}

FrmObnova* FrmObnova::Open() {
    auto* window = new FrmObnova;
    window->Form_Load();
    kv::core::frmMain* main = kv::core::frmMain::Instance();
    // A missing main window or MDI area falls back to a top-level window that deletes itself when
    // closed.
    if (QMdiArea* area = main ? main->mdiArea() : nullptr) {
        kv::core::ShowChildWindow(*area, window);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    window->Cancel->setFocus();
    return window;
}

void FrmObnova::Form_Load() {
    webMode_ = App().WebPageMode;
    // The mode is captured once here, so resizeEvent keeps the layout of the mode the window
    // opened in, even if App().WebPageMode changes later.
    if (webMode_) {
        // The maker's pages need a full web browser: the system's shows them, and this window
        // keeps the address at hand.
        setWindowTitle(QStringLiteral("Удаленный доступ"));
        Ok->hide();
        const QUrl url(App().WebPageUrl);
        // The href uses the fully encoded URL and the visible text uses the raw address, both
        // HTML-escaped, so characters in the address cannot form markup.
        WebBrowser1->setHtml(QStringLiteral("<p>Страница открыта в браузере:</p><p><a href=\"") +
                             url.toString(QUrl::FullyEncoded).toHtmlEscaped() +
                             QStringLiteral("\">") + App().WebPageUrl.toHtmlEscaped() +
                             QStringLiteral("</a></p>"));
        kv::core::OpenUrl(url);
        return;
    }
    // PrepareUpdateInfo keeps only the entries newer than the running version and turns links into
    // plain text; its result replaces the stored App().UpdateInfoText.
    App().UpdateInfoText = PrepareUpdateInfo(App().UpdateInfoText, RunningVersion());
    WebBrowser1->setHtml(App().UpdateInfoText);
    Text2->setPlainText(UpdateRightsNotice());
    Text2->show();
}

void FrmObnova::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int gap = Px(*this, 50);
    // Example at 96 DPI for a 600-px-high window in update mode: 250 twips is 16 px, Text2 is 57
    // px, the buttons are 27 px and 20 twips is 1 px, so the browser gets 600-16-57-27-1 = 499 px.
    const int browserHeight =
        webMode_ ? h - Px(*this, 250) - Ok->height() - Px(*this, 10)
                 : h - Px(*this, 250) - Text2->height() - Ok->height() - Px(*this, 20);
    // A very small window keeps the last layout that fitted.
    if (browserHeight <= 0 || w <= Px(*this, 200)) return;
    WebBrowser1->setGeometry(0, Px(*this, 5), w, browserHeight);
    // gap is 50 twips, 3 px at 96 DPI. In web mode the buttons sit directly below the browser
    // because Text2 is hidden.
    int buttonsTop = browserHeight + gap;
    if (!webMode_) {
        Text2->setGeometry(gap, browserHeight + gap, std::max(1, w - 2 * gap), Text2->height());
        buttonsTop = Text2->y() + Text2->height() + gap;
    }
    // Cancel sits 150 twips from the right edge and Ok 100 twips to its left; Ok is still
    // positioned in web mode, where it is hidden.
    Cancel->move(w - Px(*this, 150) - Cancel->width(), buttonsTop);
    Ok->move(Cancel->x() - Px(*this, 100) - Ok->width(), buttonsTop);
}

void FrmObnova::Ok_Click() {
    RunProgramUpdate();
    // Ok_Click sets RefreshAfterSave to -1 and Cancel_Click sets it to 0; closing with the close
    // box leaves it as it was.
    App().RefreshAfterSave = -1;
    CloseWindow();
}

void FrmObnova::Cancel_Click() {
    App().RefreshAfterSave = 0;
    CloseWindow();
    SetStatus(QStringLiteral("Отменено пользователем."));
}

// Inside the MDI area this widget's parent is a QMdiSubWindow, and closing that closes the whole
// frame, which closing only the inner widget would not do.
void FrmObnova::CloseWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void FrmObnova::closeEvent(QCloseEvent* event) {
    // The reset happens here so that every way of closing, the close box included, makes the next
    // Open start in update mode.
    App().WebPageMode = false;
    WebBrowser1->clear();
    event->accept();
}

}  // namespace kv::online
