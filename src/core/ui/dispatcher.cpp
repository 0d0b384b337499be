#include "core/ui/dispatcher.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <map>
#include <tuple>

#include "core/app_state.h"
#include "core/log.h"
#include "core/ui/placement.h"
#include "platform/messages.h"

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

QPointer<QLabel>& StatusLine() {
    static QPointer<QLabel> line;
    return line;
}

// The program's collection of loaded windows keeps them in the order they were loaded; Qt's
// list of top-level windows has no order. Each window gets a stamp of a running counter when
// it is first shown or polished (a watch on the application sees that), or else when the
// dispatcher first meets it, and the search goes by the stamps.
const char* const kLoadStamp = "kvLoadStamp";

qint64 LoadStamp(QWidget* w) {
    static qint64 counter = 0;
    QVariant stamp = w->property(kLoadStamp);
    if (!stamp.isValid()) {
        stamp = ++counter;
        w->setProperty(kLoadStamp, stamp);
    }
    return stamp.toLongLong();
}

class LoadOrderWatch : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Polish) && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) LoadStamp(w);
        }
        return false;
    }
};

void WatchLoadOrder() {
    static QPointer<LoadOrderWatch> watch;
    if (watch || !QCoreApplication::instance()) return;
    watch = new LoadOrderWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

// A window given the focus passes it on to the control it last had active (its list, its grid),
// as a form does: the window itself takes no keys, so focusing it alone would leave the keys
// nowhere.
void FocusWindow(QWidget* w) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && w->isAncestorOf(focus)) return;
    QWidget* remembered = w->focusWidget();
    if (remembered && remembered != w && w->isAncestorOf(remembered) &&
        remembered->isVisibleTo(w)) {
        remembered->setFocus();
        return;
    }
    w->setFocus();
}

void BringForward(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        if (sub->isMinimized()) sub->showNormal();
        sub->show();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        if (sub->widget()) FocusWindow(sub->widget());
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
    FocusWindow(w);
}

}  // namespace

QString CaptionOf(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->widget())
        return sub->widget()->windowTitle();
    return w->windowTitle();
}

void SetRegisterWindowFactory(WindowKind kind, RegisterWindowFactory factory) {
    if (factory)
        Factories()[kind] = std::move(factory);
    else
        Factories().erase(kind);
}

void SetRegisterWindowArea(QMdiArea* area) {
    Area() = area;
    WatchLoadOrder();
}

QMdiArea* RegisterWindowArea() {
    return Area().data();
}

void SetRegisterStatusLine(QLabel* line) {
    StatusLine() = line;
}

QLabel* RegisterStatusLine() {
    return StatusLine().data();
}

QMdiSubWindow* ShowChildWindow(QMdiArea& area, QWidget* window) {
    std::optional<QSize> designed;
    if (window->testAttribute(Qt::WA_Resized)) designed = window->size();
    // The control the window chose for the keys as it loaded (its list, its grid): the move
    // into the frame forgets it, and the frame's maximising and restoring on the way pass the
    // focus from control to control.
    const QPointer<QWidget> keys = window->focusWidget();
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    PrepareChildWindow(*sub);
    sub->setProperty(kBeingPlaced, true);
    sub->show();
    PlaceNewChildWindow(area, *sub, designed);
    area.setActiveSubWindow(sub);
    sub->setProperty(kBeingPlaced, false);
    if (keys && keys != window && window->isAncestorOf(keys) && keys->isVisibleTo(window))
        keys->setFocus(Qt::OtherFocusReason);
    return sub;
}

void OpenRegisterWindow() {
    const RegisterCode code = App().CurrentRegisterCode;
    const QString title = RegisterTitles(code);  // throws for a code outside the catalogue
    WriteLog(QStringLiteral("Открытие окна ") + title + QStringLiteral(" (") +
             QString::number(code) + QStringLiteral(")"));

    // Every loaded window counts, the main window, modal windows and the frame's child windows,
    // in the order they were loaded.
    WatchLoadOrder();
    QList<QWidget*> loaded;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Menus and tool tips are no windows of the program, whatever their titles.
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) continue;
        if (!qobject_cast<QMdiSubWindow*>(w)) loaded << w;
    }
    if (QMdiArea* area = Area()) {
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
            loaded << sub;
    }
    // Windows never stamped yet are stamped here: the top-level ones, then the child windows
    // in the order they were opened.
    for (QWidget* w : loaded)
        LoadStamp(w);
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](QWidget* a, QWidget* b) { return LoadStamp(a) < LoadStamp(b); });
    bool found = false;
    for (QWidget* w : loaded) {
        if (!title.isEmpty() && CaptionOf(w) == title) {
            BringForward(w);
            found = true;
        }
    }
    if (found) return;

    WindowKind kind = RegisterWindowKind(code);
    if (kind == WindowKind::None) return;
    if (kind == WindowKind::NoWindow) kind = WindowKind::List;
    auto it = Factories().find(kind);
    if (it == Factories().end() || !it->second) return;
    QWidget* window = it->second(code);
    if (!window) return;
    if (window->windowTitle().isEmpty()) window->setWindowTitle(title);
    if (QMdiArea* area = Area()) {
        ShowChildWindow(*area, window);
        FocusWindow(window);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
}

bool ShowRegisterWindowModal(RegisterCode code, const RegisterPlace& place) {
    if (RegisterWindowKind(code) != WindowKind::List) return false;
    auto it = Factories().find(WindowKind::List);
    if (it == Factories().end() || !it->second) return false;
    // What the entry window handed over and reads again is its own: the book's commands use the
    // same variables.
    AppState& app = App();
    const auto handOver = [&app] {
        return std::tie(app.CurrentRegisterCode, app.CurrentRecordId, app.CopyMode,
                        app.CopySourceId, app.ParentRecordId, app.SecondRecordId, app.FirstFilterId,
                        app.SecondFilterId, app.CurrentLineId, app.DocumentDate,
                        app.RefreshAfterSave, app.CancelledFlag, app.FilterListIndex0,
                        app.FilterListIndex1, app.PresetRowId, app.PresetFridgeId, app.PresetDate,
                        app.AttendanceEditDate, app.PeriodFrom, app.PeriodTo,
                        app.ShowRemovedSwitch);
    };
    const auto kept = std::apply([](auto&... v) { return std::make_tuple(v...); }, handOver());
    // The book's row figures are of no window once it has closed: the line says again what it
    // said of the window she returns to.
    const QPointer<QLabel> line = StatusLine();
    const QString status = line ? line->text() : QString();
    app.CurrentRegisterCode = code;
    QDialog dialog(kv::messages::DialogParent());
    dialog.setObjectName(QStringLiteral("RegisterWindowModal"));
    if (QWidget* window = it->second(code)) {
        WriteLog(QStringLiteral("Открытие окна ") + RegisterTitles(code) + QStringLiteral(" (") +
                 QString::number(code) + QStringLiteral(")"));
        dialog.setWindowTitle(RegisterTitles(code));
        auto* layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        dialog.resize(window->size());
        if (place.firstFilter || place.upperRow)
            if (RegisterChild* child = AsRegisterChild(window)) child->ShowPlace(place);
        kv::messages::Exec(dialog);
    }
    handOver() = kept;
    if (line && line == StatusLine()) line->setText(status);
    return true;
}

}  // namespace kv::core
