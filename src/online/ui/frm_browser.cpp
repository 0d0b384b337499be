/*
 * A child window of the main window's MDI area that shows the local assistant pages, with a check
 * box for opening it at start. ShowAssistant reuses an open instance or creates one, places it
 * from stored twip coordinates, and runs Form_Load, which fails when the start page is missing.
 * Every link, the start page included, passes through WebBrowser1_BeforeNavigate2. There
 * RouteAssistantLink decides whether to load the page, run a main-window command, show a notice,
 * open an external address or stay. closeEvent writes the frame's place and state back in twips.
 */
#include "online/ui/frm_browser.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBrowser>

#include "core/app_state.h"
#include "core/desktop.h"
#include "core/log.h"
#include "core/manual.h"
#include "core/setting_keys.h"
#include "core/ui/frm_about.h"
#include "core/ui/frm_main.h"
#include "core/ui/placement.h"
#include "online/assistant.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"

namespace kv::online {

namespace {

// Twips per pixel come from the horizontal logical DPI: 96 dpi gives 1440 / 96 = 15, and a
// non-positive DPI falls back to 15.
double TwipsPerPixel(const QWidget& w) {
    const int dpi = w.logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

QMdiSubWindow* SubWindowOf(const QWidget* w) {
    // Inside an MDI area the form's parent is its QMdiSubWindow; outside one this gives null.
    return qobject_cast<QMdiSubWindow*>(w->parentWidget());
}

}  // namespace

frmBrowser::frmBrowser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("Ваш Помощник"));
    setWindowIcon(kv::core::ProgramIcon());
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Every link passes through the routing below; the control follows none on its own.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    Check1 = new QCheckBox(QStringLiteral("Открывать Помощник при запуске программы"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Relative links are resolved against the page shown, so the router always receives an
        // absolute address.
        WebBrowser1_BeforeNavigate2(WebBrowser1->source().resolved(url));
    });
    // A click only: setting the box while loading shows no notice.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
}

// Returns null when the start page cannot be loaded; the frame is then closed, and with
// WA_DeleteOnClose it is deleted.
frmBrowser* frmBrowser::ShowAssistant() {
    kv::core::frmMain* main = kv::core::frmMain::Instance();
    QMdiArea* area = main ? main->mdiArea() : nullptr;
    if (area) {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            // At most one assistant is kept in the area: an open one is restored from minimized
            // and activated instead of creating another.
            if (auto* open = qobject_cast<frmBrowser*>(sub->widget())) {
                if (sub->isMinimized()) sub->showNormal();
                area->setActiveSubWindow(sub);
                return open;
            }
        }
    }
    auto* window = new frmBrowser;
    QMdiSubWindow* sub = nullptr;
    if (area) {
        sub = area->addSubWindow(window);
        // The sub-window is deleted on close and takes the form, its child, with it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        kv::core::PrepareChildWindow(*sub);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Placement within the main window's client area, in twips.
    const double tpp = TwipsPerPixel(*window);
    // Without an MDI area the stored place is read against an assumed client of 800 by 600 pixels.
    const QSize client = area ? area->viewport()->size() : QSize(800, 600);
    const BrowserPlacement p =
        ReadBrowserPlacement(int(client.width() * tpp), int(client.height() * tpp));
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : window;
    // Width and height are at least one pixel, so a stored zero size cannot give an empty frame.
    QRect place(int(p.left / tpp), int(p.top / tpp), std::max(1, int(p.width / tpp)),
                std::max(1, int(p.height / tpp)));
    // The stored place may reach past the frame's edge (a wide window moved right): it is kept
    // wholly inside.
    if (area && area->isVisible()) place = kv::core::FitInside(client, place);
    frame->setGeometry(place);
    // Form_Load runs after placement but before show, so a failed load never shows the window.
    if (!window->Form_Load()) {
        frame->close();
        return nullptr;
    }
    // State 2, saved for a maximized frame in closeEvent, reopens maximized; a saved minimized
    // state 1 opens normal.
    if (p.state == 2)
        frame->showMaximized();
    else
        frame->show();
    if (area && sub) area->setActiveSubWindow(sub);
    return window;
}

bool frmBrowser::Form_Load() {
    // Cleared before the start page is routed, so each load begins from the same state.
    StartPageLoaded = false;
    const QString page = QDir::fromNativeSeparators(kv::core::AssistantStartPage());
    if (!kv::files::FileExists(page)) return false;
    const QUrl start = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
    // The start page is routed like any link; any route other than loading it counts as failure.
    if (WebBrowser1_BeforeNavigate2(start)) return false;
    const bool on = kv::core::AssistantAtStartSetting();
    Check1->setChecked(on);
    return true;
}

// Returns false only when the page is loaded into the browser, and true when the link is handled
// elsewhere or ignored.
bool frmBrowser::WebBrowser1_BeforeNavigate2(const QUrl& url) {
    // The page counts as local when nothing is shown yet or the current source is a local file.
    const bool local = WebBrowser1->source().isEmpty() || WebBrowser1->source().isLocalFile();
    const LinkRoute route =
        RouteAssistantLink(url, kv::core::AssistantStartPage(), StartPageLoaded, local);
    switch (route.action) {
        case LinkRoute::LoadPage:
            WebBrowser1->setSource(url);
            return false;
        case LinkRoute::RunCommand:
            // A command that throws std::exception is written to the log rather than leaving the
            // link handler.
            try {
                if (kv::core::frmMain* main = kv::core::frmMain::Instance())
                    main->RunPublicCommand(route.command);
            } catch (const std::exception& e) {
                kv::core::WriteLog(QStringLiteral("Ошибка команды ") + route.command +
                                   QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
            return true;
        case LinkRoute::Notice:
            kv::messages::Show(LinkNoticeText(), kv::messages::Icon::Information);
            return true;
        case LinkRoute::OpenExternal:
            // External addresses open outside the window, and the browser keeps its current page.
            kv::core::OpenUrl(url);
            return true;
        case LinkRoute::Stay:
            break;
    }
    return true;
}

void frmBrowser::Check1_Click() {
    // The notice shows only when the box is being cleared; the choice is saved on every click.
    if (!Check1->isChecked())
        kv::messages::Show(AssistantOffNoticeText(), kv::messages::Icon::Information);
    kv::settings::SaveSetting(kv::core::kUserSection, QStringLiteral("IsOurHelp"),
                              Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The check box takes 300 twips along the bottom edge, the pages the rest.
    const double tpp = TwipsPerPixel(*this);
    // At 15 twips per pixel the strip is 20 pixels high and the box starts 8 pixels from the left
    // edge.
    const int strip = int(300 / tpp);
    // Heights are clamped at zero so a window shorter than the strip gets no negative size.
    WebBrowser1->setGeometry(0, 0, width(), std::max(0, height() - strip));
    Check1->move(int(120 / tpp), std::max(0, height() - strip));
    Check1->resize(Check1->sizeHint().width(), strip);
}

void frmBrowser::closeEvent(QCloseEvent* event) {
    // The saved place is that of the sub-window frame when there is one, which is what
    // ShowAssistant sets when it restores.
    const QWidget* frame = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : this;
    const double tpp = TwipsPerPixel(*this);
    BrowserPlacement p;
    p.state = frame->isMinimized() ? 1 : frame->isMaximized() ? 2 : 0;
    // For a minimized or maximized frame the normal geometry is saved, so reopening gets the size
    // the frame had before.
    const QRect g =
        frame->isMaximized() || frame->isMinimized() ? frame->normalGeometry() : frame->geometry();
    // Pixels become twips: x = 40 at 15 twips per pixel is saved as 600.
    p.left = int(g.x() * tpp);
    p.top = int(g.y() * tpp);
    p.width = int(g.width() * tpp);
    p.height = int(g.height() * tpp);
    SaveBrowserPlacement(p);
    // Closing is never refused; the place is saved on every close.
    event->accept();
}

}  // namespace kv::online
