#include "core/ui/box_hint.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace kv::core {

namespace {

const char* const kHintName = "kvBoxHint";
// A marked box's own colours and tip, kept while the mark stands.
const char* const kOwnPalette = "kvUnmarkedPalette";
const char* const kOwnTip = "kvUnmarkedTip";
const char* const kUnmarkName = "kvUnmarkWhenEmptiedOff";

QLabel* HintOf(const QWidget& box) {
    return box.findChild<QLabel*>(QLatin1String(kHintName), Qt::FindDirectChildrenOnly);
}

// Whether `rect` (on the screen) lies over a box of `box`'s window she may work in: a text,
// number, date or list box, a text area or a button, shown and enabled, other than `box` and
// what it is made of.
bool CoversAnotherBox(const QWidget& box, const QRect& rect) {
    for (const QWidget* w : box.window()->findChildren<QWidget*>()) {
        if (w == &box || w->isWindow() || box.isAncestorOf(w) || w->isAncestorOf(&box) ||
            !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (!qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QAbstractSpinBox*>(w) &&
            !qobject_cast<const QComboBox*>(w) && !qobject_cast<const QAbstractButton*>(w) &&
            !qobject_cast<const QPlainTextEdit*>(w) && !qobject_cast<const QTextEdit*>(w))
            continue;
        if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(rect)) return true;
    }
    return false;
}

// Hides the hint at her next key or click, where it had to lie over a box of hers.
class HideAtNextPress : public QObject {
  public:
    explicit HideAtNextPress(QLabel* hint) : QObject(hint), hint_(hint) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress) {
            hint_->hide();
            deleteLater();
        }
        return false;
    }

  private:
    QLabel* hint_;
};

// Gives a marked box that is switched off emptied its own colours back: it holds nothing
// refused any more.
class UnmarkWhenEmptiedOff : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QWidget*>(watched);
        if (box && event->type() == QEvent::EnabledChange && !box->isEnabled()) {
            const auto* edit = qobject_cast<const QLineEdit*>(box);
            if (!edit) edit = box->findChild<QLineEdit*>();
            if (edit && edit->text().trimmed().isEmpty()) UnmarkRefused(*box);
        }
        return false;
    }
};

}  // namespace

void ShowBoxHint(QWidget& box, const QString& text, int msec, const QWidget* keepClear) {
    QLabel* hint = HintOf(box);
    if (!hint) {
        // A window of its own, which goes with the box.
        hint = new QLabel(&box, Qt::ToolTip | Qt::FramelessWindowHint);
        hint->setObjectName(QLatin1String(kHintName));
        hint->setAttribute(Qt::WA_ShowWithoutActivating);
        hint->setForegroundRole(QPalette::ToolTipText);
        hint->setBackgroundRole(QPalette::ToolTipBase);
        hint->setPalette(QToolTip::palette());
        hint->setFont(QToolTip::font());
        hint->setMargin(4);
        hint->setFrameStyle(QFrame::Box | QFrame::Plain);
        hint->setWordWrap(true);
        auto* timer = new QTimer(hint);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, hint, &QWidget::hide);
    }
    hint->setText(text);
    hint->setFixedWidth(std::max(box.width(), 320));
    hint->adjustSize();
    for (QObject* old : hint->children())
        if (auto* press = dynamic_cast<HideAtNextPress*>(old)) press->deleteLater();
    // Under the box, else above it, else beside it, where it lies over no other box of hers
    // (the box she went to among them) and stays on the screen; where every place would, it
    // stands under the box until her next key or click.
    const QPoint places[] = {box.mapToGlobal(QPoint(0, box.height())),
                             box.mapToGlobal(QPoint(0, -hint->height())),
                             box.mapToGlobal(QPoint(box.width() + 4, 0))};
    const QScreen* screen = box.screen();
    const auto clear = [&](const QPoint& at) {
        const QRect rect(at, hint->size());
        if (screen && !screen->availableGeometry().contains(rect)) return false;
        if (keepClear &&
            QRect(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size()).intersects(rect))
            return false;
        return !CoversAnotherBox(box, rect);
    };
    const QPoint* at = std::find_if(std::begin(places), std::end(places), clear);
    const bool covers = at == std::end(places);
    hint->move(covers ? places[0] : *at);
    hint->show();
    hint->findChild<QTimer*>()->start(msec);
    if (covers) new HideAtNextPress(hint);
}

void HideBoxHint(QWidget& box) {
    if (QLabel* hint = HintOf(box)) hint->hide();
}

QString BoxHintShown(const QWidget& box) {
    const QLabel* hint = HintOf(box);
    return hint && hint->isVisible() ? hint->text() : QString();
}

QPalette RefusedPalette(QPalette own) {
    own.setColor(QPalette::Base, QColor(255, 196, 196));
    return own;
}

void MarkRefused(QWidget& box, const QString& why, bool leaving) {
    if (!IsMarkedRefused(box)) {
        box.setProperty(kOwnPalette, QVariant::fromValue(box.palette()));
        box.setProperty(kOwnTip, box.toolTip());
        box.setPalette(RefusedPalette(box.palette()));
        if (!box.findChild<QObject*>(QLatin1String(kUnmarkName), Qt::FindDirectChildrenOnly)) {
            auto* unmark = new UnmarkWhenEmptiedOff(&box);
            unmark->setObjectName(QLatin1String(kUnmarkName));
            box.installEventFilter(unmark);
        }
    }
    box.setToolTip(why);
    if (!leaving) {
        HideBoxHint(box);
        return;
    }
    QWidget* went = QApplication::focusWidget();
    ShowBoxHint(box, why, 8000, went && went != &box && !box.isAncestorOf(went) ? went : nullptr);
}

void UnmarkRefused(QWidget& box) {
    if (!IsMarkedRefused(box)) return;
    box.setPalette(box.property(kOwnPalette).value<QPalette>());
    box.setToolTip(box.property(kOwnTip).toString());
    box.setProperty(kOwnPalette, QVariant());
    box.setProperty(kOwnTip, QVariant());
    HideBoxHint(box);
}

bool IsMarkedRefused(const QWidget& box) {
    return box.property(kOwnPalette).isValid();
}

}  // namespace kv::core
