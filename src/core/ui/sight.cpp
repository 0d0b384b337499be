#include "core/ui/sight.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include "core/placement.h"
#include "core/ui/frm_main.h"
#include "platform/ui/question_keys.h"
#include "platform/ui/window_shown.h"

namespace kv::core {

namespace {

// Whether the top-level window `other` lies over `window` whatever she did last: a window it
// owns stays over its owner, and one that stays on top over one that does not. Other windows
// lie under the window that has her keys.
bool StaysOver(const QWidget& other, const QWidget& window) {
    for (const QWidget* owner = other.parentWidget(); owner; owner = owner->parentWidget())
        if (owner->window() == &window) return true;
    return (other.windowFlags() & Qt::WindowStaysOnTopHint) &&
           !(window.windowFlags() & Qt::WindowStaysOnTopHint);
}

}  // namespace

QRegion SeenPart(const QWidget& widget, const QRect& rect) {
    const QWidget* window = widget.window();
    if (!widget.isVisible() || window->isMinimized() ||
        !kv::platform::ShownByWindowManager(*window))
        return {};
    QRegion seen(rect & widget.rect());
    for (const QWidget* w = &widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* holder = w->parentWidget();
        seen.translate(w->pos());
        seen &= holder->rect();
        // A holder paints its children in their order: the ones after it lie over it.
        const QObjectList& children = holder->children();
        for (qsizetype i = children.indexOf(const_cast<QWidget*>(w)) + 1; i < children.size();
             ++i) {
            const auto* over = qobject_cast<const QWidget*>(children.at(i));
            if (over && !over->isWindow() && over->isVisible()) seen -= over->geometry();
        }
    }
    seen.translate(window->mapToGlobal(QPoint(0, 0)));
    // Past the screen's edge, where she may drag the frame, the frame still holds it.
    QRegion screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens += screen->geometry();
    seen &= screens;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->isMinimized()) continue;
        // A menu or a tip takes the keys itself while it is open, or shows for a moment.
        const Qt::WindowType type = other->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) continue;
        if (StaysOver(*other, *window)) seen -= other->frameGeometry();
    }
    return seen;
}

void BringIntoSight(QWidget& widget) {
    QMdiSubWindow* sub = nullptr;
    for (QWidget* w = &widget; w && !sub; w = w->isWindow() ? nullptr : w->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(w);
    if (QMdiArea* area = sub ? sub->mdiArea() : nullptr) {
        if (!sub->isMaximized() && !sub->isMinimized())
            sub->setGeometry(FitInside(area->viewport()->size(), sub->geometry()));
        if (area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
        sub->raise();
    }
    // The frame dragged past the screen's edge comes back onto the screen's work area, as its
    // child window into its room.
    QWidget* window = widget.window();
    const QScreen* screen = window->screen();
    if (screen && !(window->windowState() &
                    (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        const QRect room = screen->availableGeometry(), frame = window->frameGeometry();
        const QRect fitted =
            FitInside(room.size(), frame.translated(-room.topLeft())).translated(room.topLeft());
        if (fitted.size() != frame.size())
            window->resize(fitted.size() - (frame.size() - window->size()));
        if (fitted.topLeft() != frame.topLeft()) window->move(fitted.topLeft());
    }
    window->raise();
}

bool InSightForKey(QAbstractItemView& view, const QModelIndex& index, bool inView) {
    if (!index.isValid()) return false;
    // A key or click she began before the table came into sight, or just after it came (as a
    // card or a question over it closed), was not for the cell it would act on.
    if (kv::keys::ActHeld()) {
        if (auto* main = frmMain::Instance())
            main->SetStatusText(QStringLiteral(
                "Клавиша не выполнена: таблица только что показалась. Нажмите ее еще раз."));
        return false;
    }
    if (inView && Seen(*view.viewport(), view.visualRect(index))) return true;
    // Bringing the window forward may build its rows again.
    const QPersistentModelIndex cell(index);
    BringIntoSight(view);
    if (cell.isValid()) view.scrollTo(cell);
    const bool seen = cell.isValid() && Seen(*view.viewport(), view.visualRect(cell));
    // Her next key acts only once she could have seen the cell come out; the rest of the keys
    // she was pressing are not taken.
    kv::keys::MarkSightChanged();
    kv::keys::RefuseStream();
    if (auto* main = frmMain::Instance())
        main->SetStatusText(
            seen ? QStringLiteral("Выбранная клетка была не видна целиком. Теперь она на виду: "
                                  "нажмите еще раз.")
                 : QStringLiteral("Выбранная клетка не видна: ее закрывает другое окно, или она "
                                  "за краем экрана. Клавиша не выполнена."));
    return false;
}

}  // namespace kv::core
