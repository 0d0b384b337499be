/*
 * Opens the window of the register currently chosen in the application state, or brings forward
 * the windows already showing it. Factories registered per WindowKind build new windows, and an
 * optional MDI area hosts them. The area is held by QPointer, so it reads as null once destroyed.
 * Existing windows are matched by caption against the register's title. Only when none match is a
 * factory asked for a new window. Without an area, the new window opens as a top-level one. Both
 * the factory and the area must be set before opening, or the open does nothing or falls back to a
 * separate window.
 */
#include "core/dispatcher.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <map>

#include "core/app_state.h"
#include "core/log.h"

namespace kv::core {

namespace {

std::map<WindowKind, RegisterWindowFactory>& Factories() {
    static std::map<WindowKind, RegisterWindowFactory> factories;
    return factories;
}

QPointer<QMdiArea>& Area() {
    static QPointer<QMdiArea> area;
    return area;
}

// A sub-window is matched by the caption of the widget it holds, because the frame's own title may
// be decorated.
QString CaptionOf(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->widget())
        return sub->widget()->windowTitle();
    return w->windowTitle();
}

// Shows and activates a window: a sub-window is restored if minimized and made the area's active
// one; a top-level window is raised.
void BringForward(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        if (sub->isMinimized()) sub->showNormal();
        sub->show();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        if (sub->widget()) sub->widget()->setFocus();
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
    w->setFocus();
}

}  // namespace

void SetRegisterWindowFactory(WindowKind kind, RegisterWindowFactory factory) {
    // An empty factory removes the kind, so later opens of that kind do nothing.
    if (factory)
        Factories()[kind] = std::move(factory);
    else
        Factories().erase(kind);
}

void SetRegisterWindowArea(QMdiArea* area) {
    Area() = area;
}

QMdiArea* RegisterWindowArea() {
    return Area().data();
}

void OpenRegisterWindow() {
    const RegisterCode code = App().CurrentRegisterCode;
    const QString title = RegisterTitles(code);  // throws for a code outside the catalogue
    WriteLog(QStringLiteral("Открытие окна ") + title + QStringLiteral(" (") +
             QString::number(code) + QStringLiteral(")"));

    // Every loaded window counts: top-level ones (the main window, modal windows) first, then
    // the frame's child windows in the order they were opened.
    QList<QWidget*> loaded;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Menus and tool tips are no windows of the program, whatever their titles.
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) continue;
        // Sub-windows are added from the area below, in creation order, so none is counted twice.
        if (!qobject_cast<QMdiSubWindow*>(w)) loaded << w;
    }
    if (QMdiArea* area = Area()) {
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
            loaded << sub;
    }
    bool found = false;
    for (QWidget* w : loaded) {
        // An empty title matches nothing, so such a register always gets a new window. Every
        // window with the title is brought forward, and the last one ends up active.
        if (!title.isEmpty() && CaptionOf(w) == title) {
            BringForward(w);
            found = true;
        }
    }
    if (found) return;

    WindowKind kind = RegisterWindowKind(code);
    if (kind == WindowKind::None) return;
    // A register without a window kind of its own is shown as a list.
    if (kind == WindowKind::NoWindow) kind = WindowKind::List;
    auto it = Factories().find(kind);
    if (it == Factories().end() || !it->second) return;
    QWidget* window = it->second(code);
    if (!window) return;
    // A factory that set no title gets the register's title, so the next open finds this window by
    // caption.
    if (window->windowTitle().isEmpty()) window->setWindowTitle(title);
    if (QMdiArea* area = Area()) {
        QMdiSubWindow* sub = area->addSubWindow(window);
        // Closing the sub-window deletes it and the widget it holds.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
        window->setFocus();
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
}

}  // namespace kv::core
