// The generated edit table of the date and time boxes: every such box of the program, edited at
// random as a hand edits a text box (clicks anywhere, double-clicks, drags, Home, End and the
// arrows with and without Shift, runs of Backspace and Delete, their word forms, Ctrl+A, Ctrl+X,
// digits, separators and refused keys of both layouts, pastes, whole values typed) and left by
// Tab, every event sent as the platform sends a hand's. A plain text model makes the same edits:
// after every act the box shows the model's text, cursor and selection and holds the value its
// reading follows; once left, it holds the model's text read whole, or has refused it without a
// message, keeping her text and the value from before, marked with a tip naming it. KV_EDIT_SEED
// (one seed or "first:last"), KV_EDIT_SEQUENCES (sequences a box and seed; the bare boxes take
// fifty times as many) and KV_EDIT_VERBOSE=1 (every sequence's acts) give another table or a longer
// one.

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <optional>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/registers.h"
#include "core/setting_keys.h"
#include "core/typed_value.h"
#include "core/ui/date_field.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_splash.h"
#include "database/create.h"
#include "field_window.h"
#include "online/online_seams.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/ui/move_date_dialog.h"
#include "registers/list/ui/frm_sprav.h"
#include "reports/ui/report_commands.h"
#include "stock/document_kinds.h"
#include "testsupport.h"
#include "vaccination/group_entry/entry_screens.h"
#include "walk_fixture.h"

using kv::core::App;
using kv::core::FieldKind;
using kv::core::RegisterCode;
using kv::core::TypedValue;
using kv::core::ValueKind;
using kv::test::KeyboardLayout;
using namespace Qt::StringLiterals;

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Characters the toolkit's text box takes words apart at.
bool WordSeparator(QChar c) {
    return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(c);
}

// The key of a separator puts in the box's own; ";" with Shift is a slip off "4".
bool SeparatorKey(QChar c, bool shifted) {
    return QStringView(u".,/-\\ :;юбжЮБЖ").contains(c) && !(c == u';' && shifted);
}

// The characters typed with Shift held on each layout, besides the capitals.
QStringView Shifted(KeyboardLayout layout) {
    return layout == KeyboardLayout::Ru ? QStringView(u"!\"№;%:?*()_+/,")
                                        : QStringView(u"~!@#$%^&*()_+{}|:\"<>?");
}

QString OwnText(ValueKind kind, const TypedValue& v, bool allowEmpty) {
    if (v.is != TypedValue::Is::Value) return allowEmpty ? u" "_s : QString();
    return kind == ValueKind::Date ? v.date.toString(u"dd.MM.yyyy") : v.time.toString(u"H:mm");
}

QString Shown(ValueKind kind, const TypedValue& v) {
    if (v.is == TypedValue::Is::Empty) return u"empty"_s;
    if (v.is == TypedValue::Is::Nothing) return u"nothing"_s;
    return kind == ValueKind::Date ? v.date.toString(u"dd.MM.yyyy") : v.time.toString(u"H:mm");
}

bool Same(const TypedValue& a, const TypedValue& b) {
    return a.is == b.is && a.date == b.date && a.time == b.time;
}

// A plain text box in insert mode, edited as the toolkit's line edit edits its text: the text,
// the cursor and the other end of the selection. Its value is the box's: it follows the text
// wherever the text reads, is taken at the last digit typed at the end and when she leaves, and
// a text that is no value leaves the value from before, and stays hers as she left it.
struct Model {
    ValueKind kind = ValueKind::Date;
    bool allowEmpty = false;
    QString text;
    int cursor = 0;
    int mark = 0;
    // Her edits since she last placed the cursor went into `anchor` at [anchorFrom, anchorTo).
    bool placed = true;
    QString anchor;
    int anchorFrom = 0;
    int anchorTo = 0;
    bool hers = false;
    TypedValue value;
    TypedValue before;

    QChar separator() const { return kind == ValueKind::Date ? u'.' : u':'; }
    int from() const { return std::min(cursor, mark); }
    int to() const { return std::max(cursor, mark); }
    bool selected() const { return cursor != mark; }
    int size() const { return int(text.size()); }

    void Start(const TypedValue& v) {
        value = before = v;
        text = OwnText(kind, v, allowEmpty);
        cursor = mark = 0;
        hers = false;
        placed = true;
    }
    TypedValue Reading() const {
        return kv::core::ReadTyped(kind, text,
                                   kv::core::Insertion(anchor, anchorFrom, anchorTo, text));
    }
    bool Valid(const TypedValue& v) const {
        return v.is == TypedValue::Is::Value || (v.is == TypedValue::Is::Empty && allowEmpty);
    }
    // `s` in place of the selection, the cursor after it.
    void Put(const QString& s) {
        const int at = from();
        text = text.left(at) + s + text.mid(to());
        cursor = mark = at + int(s.size());
    }
    // An act on the text; one that leaves it as it was places the cursor.
    void Edit(const std::function<void()>& act) {
        const QString was = text;
        const int f = from(), t = to();
        act();
        if (text == was) {
            placed = true;
            return;
        }
        if (!hers) before = value;
        hers = true;
        if (placed) {
            anchor = was;
            anchorFrom = f;
            anchorTo = t;
        }
        placed = false;
        const TypedValue read = Reading();
        if (Valid(read)) value = read;
        if (read.full && !selected() && cursor == size()) before = read;
    }
    void Move(int to, bool shift) {
        cursor = std::clamp(to, 0, size());
        if (!shift) mark = cursor;
        placed = true;
    }
    void Select(int anchorAt, int cursorAt) {
        mark = std::clamp(anchorAt, 0, size());
        cursor = std::clamp(cursorAt, 0, size());
        placed = true;
    }
    // The part under a double-click: the run between separators the position touches first.
    void SelectPart(int at) {
        int begin = 0;
        QStringList parts{QString()};
        for (const QChar c : text) {
            if (kv::core::IsValueSeparator(c))
                parts.append(QString());
            else
                parts.last() += c;
        }
        for (const QString& part : parts) {
            if (at <= begin + part.size()) {
                Select(begin, begin + int(part.size()));
                return;
            }
            begin += int(part.size()) + 1;
        }
        Select(at, at);
    }
    int WordBack(int p) const {
        while (p > 0 && text.at(p - 1).isSpace())
            --p;
        if (p > 0 && WordSeparator(text.at(p - 1))) {
            while (p > 0 && WordSeparator(text.at(p - 1)))
                --p;
        } else {
            while (p > 0 && !text.at(p - 1).isSpace() && !WordSeparator(text.at(p - 1)))
                --p;
        }
        return p;
    }
    int WordForward(int p) const {
        if (p < size() && WordSeparator(text.at(p))) {
            while (p < size() && WordSeparator(text.at(p)))
                ++p;
        } else {
            while (p < size() && !text.at(p).isSpace() && !WordSeparator(text.at(p)))
                ++p;
        }
        while (p < size() && text.at(p).isSpace())
            ++p;
        return p;
    }
    void Erase(int count, bool back) {
        for (int i = 0; i < count; ++i)
            Edit([&] {
                if (!selected() && back && cursor > 0) mark = cursor - 1;
                if (!selected() && !back && cursor < size()) mark = cursor + 1;
                if (selected()) Put({});
            });
    }
    // The word's end extends the selection from its other end, and what it selects is erased;
    // forward, a selection that closes so erases the character after the cursor.
    void EraseWord(bool back) {
        Edit([&] {
            cursor = back ? WordBack(cursor) : WordForward(cursor);
            if (!selected() && !back && cursor < size()) mark = cursor + 1;
            if (selected())
                Put({});
            else
                mark = cursor;
        });
    }
    void Cut(QString& clipboard) {
        Edit([&] {
            if (!selected()) return;
            clipboard = text.mid(from(), to() - from());
            Put({});
        });
    }
    void Type(QChar c) {
        Edit([&] { Put(IsDigit(c) ? QString(c) : QString(separator())); });
    }
    void Paste(const QString& typed) {
        Edit([&] { Put(typed); });
    }
    // Leaves the box: false when the text is refused.
    bool Leave() {
        placed = true;
        if (hers && !Valid(Reading())) {
            value = before;
            return false;
        }
        if (hers) value = Reading();
        hers = false;
        text = OwnText(kind, value, allowEmpty);
        return true;
    }
};

// A box of a window, as the table finds it.
struct Box {
    QPointer<QDateTimeEdit> edit;
    QString where;
    // The other end of a list's period: the two ends are put in order as she leaves one.
    QPointer<QDateTimeEdit> partner;
};

TypedValue ValueOf(QDateTimeEdit* box) {
    if (auto* date = qobject_cast<kv::core::DateField*>(box))
        return date->isEmpty() ? TypedValue{TypedValue::Is::Empty, {}, {}, false}
                               : TypedValue{TypedValue::Is::Value, date->value(), {}, false};
    if (box->displayFormat() == u"H:mm"_s) return {TypedValue::Is::Value, {}, box->time(), false};
    return {TypedValue::Is::Value, box->date(), {}, false};
}

ValueKind KindOf(QDateTimeEdit* box) {
    return box->displayFormat() == u"H:mm"_s ? ValueKind::Time : ValueKind::Date;
}

// What the message seam was told by a box: a text that is no value or a paste refused.
bool BoxMessage(const QString& text) {
    for (const QString& start :
         {u"Даты «"_s, u"Времени «"_s, u"Дата не может"_s, u"Время не может"_s, u"Текст «"_s})
        if (text.startsWith(start)) return true;
    return false;
}

// The hand: keys to the window, which gives them to the box in its focus, and the mouse to the
// window at a point of the box's text.
class Hand {
  public:
    Hand(QDateTimeEdit& box, KeyboardLayout layout)
        : box_(box), edit_(*box.findChild<QLineEdit*>()), layout_(layout) {}

    QWindow* window() const { return box_.window()->windowHandle(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {}) {
        // Shift and Ctrl are pressed as keys of their own around it.
        QTest::sendKeyEvent(QTest::Click, window(), key, text, modifiers);
        QCoreApplication::processEvents();
    }
    void Type(QChar c) {
        const bool shift = c.isUpper() || Shifted(layout_).contains(c);
        const auto key = c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key(c.unicode());
        Key(key, shift ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
    bool Shifts(QChar c) const { return c.isUpper() || Shifted(layout_).contains(c); }
    // The positions of the text a click reaches, and where.
    std::map<int, QPoint> Positions() const {
        std::map<int, std::vector<int>> xs;
        const int y = edit_.height() / 2;
        for (int x = 1; x < edit_.width() - 1; ++x)
            xs[edit_.cursorPositionAt({x, y})].push_back(x);
        std::map<int, QPoint> at;
        for (const auto& [position, all] : xs)
            at[position] = edit_.mapTo(box_.window(), QPoint(all[all.size() / 2], y));
        return at;
    }
    void Click(QPoint at) { QTest::mouseClick(window(), Qt::LeftButton, {}, at); }
    void DoubleClick(QPoint at) { QTest::mouseDClick(window(), Qt::LeftButton, {}, at); }
    void Press(QPoint at) { QTest::mousePress(window(), Qt::LeftButton, {}, at); }
    void DragTo(QPoint at) {
        QTest::mouseMove(window(), at);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at);
    }

  private:
    QDateTimeEdit& box_;
    QLineEdit& edit_;
    KeyboardLayout layout_;
};

// A value she may mean, in one of the forms she types or pastes it.
QString Form(ValueKind kind, QRandomGenerator& random, const QString& separators) {
    const auto coin = [&] { return random.bounded(2) == 1; };
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    const QChar sep = separators.at(random.bounded(int(separators.size())));
    if (kind == ValueKind::Time) {
        const int h = random.bounded(24), m = random.bounded(60);
        switch (random.bounded(4)) {
            case 0:
                return (coin() ? two(h) : QString::number(h)) + sep + two(m);
            case 1:
                return two(h) + two(m);
            case 2:
                return (h >= 3 ? QString::number(h) : two(h)) + two(m);
            default:
                return QString::number(h);
        }
    }
    const QDate d = QDate(1930, 1, 1).addDays(random.bounded(42000));
    const QString year = coin() ? QString::number(d.year()) : two(d.year() % 100);
    switch (random.bounded(4)) {
        case 3:
            // From the year, as a date copied from elsewhere is written.
            return QString::number(d.year()) + sep + two(d.month()) + sep +
                   (coin() ? two(d.day()) : QString::number(d.day()));
        case 0:
            return (coin() ? two(d.day()) : QString::number(d.day())) + sep +
                   (coin() ? two(d.month()) : QString::number(d.month())) + sep + year;
        case 1:
            return two(d.day()) + two(d.month()) + year;
        default:
            return (d.day() >= 4 ? QString::number(d.day()) : two(d.day())) +
                   (d.month() >= 2 ? QString::number(d.month()) : two(d.month())) +
                   QString::number(d.year());
    }
}

// How one table run went.
struct Tally {
    int boxes = 0;
    int sequences = 0;
    int acts = 0;
    int wrongValues = 0;   // left, the box held another value than the model's
    int otherwise = 0;     // the value right, but a refusal or a sign of a refused key not
    int textDiffered = 0;  // all right once left, but meanwhile another text or value shown
    QStringList failures;  // the first few, in full
    void note(const QString& failure) {
        if (failures.size() < 12) failures << failure;
    }
};

// Runs the table's sequences over one box.
class Table {
  public:
    Table(quint32 seed, Tally& tally) : random_(seed), tally_(tally) {}

    // `calendarTable`: the whole table of what she may type in the calendar, run over one date
    // box of each window.
    void Run(const Box& box, int sequences, bool calendarTable) {
        ++tally_.boxes;
        calendarTable_ = calendarTable;
        openKeys(box);
        for (int n = 0; n < sequences && box.edit; ++n)
            sequence(box, n);
    }

  private:
    // F4 and Alt+↓ in the box, come into by Tab: a date box opens its calendar on its date, a
    // time box opens nothing; neither steps the value, and Esc closes the calendar. A day typed
    // in the calendar is one of the month it shows.
    void openKeys(const Box& box) {
        QDateTimeEdit* edit = box.edit;
        QWidget* elsewhere = edit ? Elsewhere(edit) : nullptr;
        if (!elsewhere) return;
        // A text an earlier run left refused goes with a value the program shows.
        if (auto* typing = dynamic_cast<kv::core::BoxTyping*>(edit);
            typing && typing->isRefused()) {
            if (KindOf(edit) == ValueKind::Time)
                edit->setTime(edit->time().addSecs(60));
            else
                edit->setDate(QDate(2023, 4, edit->date() == QDate(2023, 4, 11) ? 12 : 11));
        }
        QApplication::setActiveWindow(edit->window());
        elsewhere->setFocus(Qt::OtherFocusReason);
        edit->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != edit) return;
        const bool date = qobject_cast<kv::core::DateField*>(edit) != nullptr;
        kv::messages::ScriptedAnswerer answers;
        for (const bool f4 : {true, false}) {
            const TypedValue before = ValueOf(edit);
            kv::test::PressOpenKey(*edit, f4);
            QCoreApplication::processEvents();
            const bool opened = kv::test::OpenCalendar() != nullptr;
            if (QWidget* popup = QApplication::activePopupWidget()) {
                QTest::keyClick(popup, Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
            QStringList wrong;
            if (opened != date) wrong << (date ? u"no calendar opened"_s : u"a calendar opened"_s);
            if (!Same(ValueOf(edit), before))
                wrong << u"holds %1 instead of %2"_s.arg(Shown(KindOf(edit), ValueOf(edit)),
                                                         Shown(KindOf(edit), before));
            if (QApplication::activePopupWidget()) wrong << u"the calendar stays open"_s;
            if (!answers.messages().isEmpty()) wrong << answers.messages().last().text;
            if (!wrong.isEmpty()) {
                ++tally_.wrongValues;
                tally_.note(u"%1: %2 → %3"_s.arg(box.where, f4 ? u"F4"_s : u"Alt+↓"_s,
                                                 wrong.join(u"; "_s)));
            }
            if (!edit) return;
        }
        if (date) calendarTyping(box);
        if (date && calendarTable_) calendarTable(box);
    }

    // What she may type over the calendar, in every date box: a day, a day and a month, a whole
    // date with dots, with other separators, with a year of two digits, a whole date typed
    // slowly (each key after the toolkit's own wait, its timer cut short), a text that is no
    // date, a day typed after the year box was used, and a day typed before she showed another
    // month by its arrow (on ru, the day closed by its comma) or the wheel, which Enter picks in
    // the month shown. The box ends holding exactly the date she typed, or its date as it was
    // and a refusal naming her text; never another day. The calendar of a box that may be empty
    // opens, empty, on today.
    void calendarTable(const Box& box) {
        // Another month shown after her keys: by the arrow of the next one, or the wheel turned
        // a notch away from her, to the month before.
        enum class Browse { None, NextArrow, WheelBack };
        struct Case {
            const char* what;
            // Her keys and the date they give, from the day the calendar opens on; no date
            // for a text refused.
            std::function<std::pair<QString, QDate>(QDate)> typed;
            bool slowly = false;
            bool year = false;
            bool empty = false;
            Browse browse = Browse::None;
            KeyboardLayout layout = KeyboardLayout::Us;
        };
        const auto two = [](int n) { return u"%1"_s.arg(n, 2, 10, QChar(u'0')); };
        const Case cases[] = {
            {"a day",
             [&](QDate d) {
                 const QDate other = d.addDays(d.day() > 1 ? -1 : 1);
                 return std::pair{two(other.day()), other};
             }},
            {"a day and a month",
             [](QDate d) {
                 const QDate other(d.year(), d.month() % 12 + 1, std::min(d.day(), 28));
                 return std::pair{u"%1.%2"_s.arg(other.day()).arg(other.month()), other};
             }},
            {"a whole date",
             [](QDate) {
                 return std::pair{u"03.07.2019"_s, QDate(2019, 7, 3)};
             }},
            {"other separators",
             [](QDate) {
                 return std::pair{u"3/7/2019"_s, QDate(2019, 7, 3)};
             }},
            {"a year of two digits",
             [](QDate) {
                 return std::pair{u"17-3-20"_s, QDate(kv::convert::FullYear(20), 3, 17)};
             }},
            {"slowly",
             [](QDate) {
                 return std::pair{u"17.03.2020"_s, QDate(2020, 3, 17)};
             },
             true},
            {"no date",
             [](QDate) {
                 return std::pair{u"45.13"_s, QDate()};
             }},
            {"after the year box",
             [](QDate d) {
                 return std::pair{u"5"_s, QDate(2021, d.month(), 5)};
             },
             false, true},
            {"an empty box",
             [](QDate) {
                 const QDate today = QDate::currentDate();
                 return std::pair{u"15"_s, QDate(today.year(), today.month(), 15)};
             },
             false, false, true},
            {"a day, then the next month by its arrow",
             [&](QDate d) {
                 const QDate other = d.addDays(d.day() > 1 ? -1 : 1);
                 return std::pair{two(other.day()) + u',', other.addMonths(1)};
             },
             false, false, false, Browse::NextArrow, KeyboardLayout::Ru},
            {"a day, then the wheel",
             [&](QDate d) {
                 const QDate other = d.addDays(d.day() > 1 ? -1 : 1);
                 return std::pair{two(other.day()), other.addMonths(-1)};
             },
             false, false, false, Browse::WheelBack},
        };
        auto* field = qobject_cast<kv::core::DateField*>(box.edit.data());
        for (const Case& c : cases) {
            QDateTimeEdit* edit = box.edit;
            if (!edit || !field) return;
            if (c.empty && (!field->allowEmpty() || box.partner)) continue;
            kv::messages::ScriptedAnswerer answers;
            if (QApplication::focusWidget() != edit)
                kv::test::ClickOver(edit, QPoint(4, edit->height() / 2));
            if (c.empty)
                field->setValue({});
            else if (field->isEmpty())
                field->setValue(QDate(2023, 4, 11));
            const TypedValue before = ValueOf(edit);
            const TypedValue partnerBefore = box.partner ? ValueOf(box.partner) : TypedValue();
            kv::test::PressOpenKey(*edit, true);
            QCoreApplication::processEvents();
            QStringList wrong;
            QCalendarWidget* calendar = kv::test::OpenCalendar();
            QWidget* popup = QApplication::activePopupWidget();
            QDate expected;
            QString typed;
            if (!calendar || !popup) {
                wrong << u"no calendar opened"_s;
            } else {
                const QDate opened = calendar->selectedDate();
                if (c.empty &&
                    (opened != QDate::currentDate() || calendar->yearShown() != opened.year() ||
                     calendar->monthShown() != opened.month()))
                    wrong << u"opens on %1 of %2.%3"_s.arg(kv::convert::FormatDate(opened))
                                 .arg(calendar->monthShown())
                                 .arg(calendar->yearShown());
                if (c.year) {
                    if (QWidget* year = calendar->findChild<QWidget*>(u"qt_calendar_yearbutton"_s))
                        kv::test::ClickOver(year, year->rect().center());
                    kv::test::TypeToWindow(popup->windowHandle(), u"2021\n"_s);
                }
                std::tie(typed, expected) = c.typed(opened);
                if (c.slowly) calendar->setDateEditAcceptDelay(1);
                kv::test::TypeToWindow(popup->windowHandle(), typed, c.layout, [&] {
                    if (c.slowly) QTest::qWait(5);
                });
                if (c.browse == Browse::NextArrow) {
                    if (auto* next = calendar->findChild<QWidget*>(u"qt_calendar_nextmonth"_s))
                        kv::test::ClickOver(next, next->rect().center());
                } else if (c.browse == Browse::WheelBack) {
                    kv::test::WheelOver(calendar->findChild<QAbstractItemView*>(), 1);
                }
                kv::test::TypeToWindow(popup->windowHandle(), u"\n"_s, c.layout);
                QCoreApplication::processEvents();
                if (QWidget* open = QApplication::activePopupWidget()) {
                    wrong << u"the calendar stays open"_s;
                    kv::test::KeyToWindow(open->windowHandle(), Qt::Key_Escape);
                    QCoreApplication::processEvents();
                }
            }
            if (!box.edit) return;
            const TypedValue now = ValueOf(edit);
            if (wrong.isEmpty() && expected.isValid()) {
                const bool held = box.partner
                                      ? std::minmax(now.date, ValueOf(box.partner).date) ==
                                            std::minmax(expected, partnerBefore.date)
                                      : now.is == TypedValue::Is::Value && now.date == expected;
                if (!held)
                    wrong << u"holds %1 instead of %2"_s.arg(Shown(KindOf(edit), now),
                                                             kv::convert::FormatDate(expected));
            } else if (wrong.isEmpty()) {
                if (!Same(now, before))
                    wrong << u"holds %1 instead of %2"_s.arg(Shown(KindOf(edit), now),
                                                             Shown(KindOf(edit), before));
                const bool told = std::any_of(
                    answers.messages().begin(), answers.messages().end(), [&](const auto& m) {
                        return m.text.startsWith(u"Даты «%1» нет."_s.arg(typed));
                    });
                if (!told) wrong << u"no refusal naming «%1»"_s.arg(typed);
            }
            if (!wrong.isEmpty()) {
                ++tally_.wrongValues;
                tally_.note(u"%1: %2 «%3» typed in the calendar, Enter → %4"_s.arg(
                    box.where, QString::fromLatin1(c.what), typed, wrong.join(u"; "_s)));
                return;
            }
        }
    }

    // A day typed over the calendar, then Enter: first another day of the box's month in a
    // calendar opened afresh, then the box's own day back in one opened again after she browsed
    // six months back and dropped them by Esc. Each time the calendar takes the keys, closes,
    // and the box holds the day typed of the month the calendar shows, the box's.
    void calendarTyping(const Box& box) {
        QDateTimeEdit* edit = box.edit;
        const TypedValue before = ValueOf(edit);
        if (before.is != TypedValue::Is::Value) return;
        // A window may speak of its other fields once a day is picked: the value is the point.
        kv::messages::ScriptedAnswerer answers;
        const QDate own = before.date;
        const QDate other = own.addDays(own.day() > 1 ? -1 : 1);
        for (const bool browsed : {false, true}) {
            if (browsed) {
                // A window may move on from a picked day (a group entry to its list): she comes
                // back into the box by a click.
                if (QApplication::focusWidget() != edit)
                    kv::test::ClickOver(edit, QPoint(4, edit->height() / 2));
                kv::test::PressOpenKey(*edit, true);
                QCoreApplication::processEvents();
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    for (int k = 0; k < 6; ++k)
                        kv::test::KeyToWindow(popup->windowHandle(), Qt::Key_Up);
                    kv::test::KeyToWindow(popup->windowHandle(), Qt::Key_Escape);
                    QCoreApplication::processEvents();
                }
            }
            const QDate typed = browsed ? own : other;
            const QString day = u"%1"_s.arg(typed.day(), 2, 10, QChar(u'0'));
            kv::test::PressOpenKey(*edit, true);
            QCoreApplication::processEvents();
            QStringList wrong;
            if (QWidget* popup = QApplication::activePopupWidget()) {
                for (const QChar c : day)
                    kv::test::KeyToWindow(popup->windowHandle(), c.toLatin1());
                kv::test::KeyToWindow(popup->windowHandle(), Qt::Key_Return);
                QCoreApplication::processEvents();
                if (!edit) return;
                const TypedValue now = ValueOf(edit);
                if (now.is != TypedValue::Is::Value || now.date != typed)
                    wrong << u"holds %1 instead of %2"_s.arg(Shown(KindOf(edit), now),
                                                             kv::convert::FormatDate(typed));
                if (QWidget* open = QApplication::activePopupWidget()) {
                    wrong << u"the calendar stays open"_s;
                    kv::test::KeyToWindow(open->windowHandle(), Qt::Key_Escape);
                    QCoreApplication::processEvents();
                }
            } else {
                wrong << u"no calendar opened"_s;
            }
            if (!wrong.isEmpty()) {
                ++tally_.wrongValues;
                tally_.note(u"%1: «%2» typed in the calendar%3, Enter → %4"_s.arg(
                    box.where, day, browsed ? u" after a browse dropped"_s : QString(),
                    wrong.join(u"; "_s)));
                return;
            }
        }
    }

    // Another focusable widget of the window, to come into the box from.
    static QWidget* Elsewhere(QDateTimeEdit* box) {
        for (QWidget* w : box->window()->findChildren<QWidget*>())
            if (w != box && !box->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus) && w->window() == box->window() &&
                !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QLineEdit*>(w->parent()))
                return w;
        return nullptr;
    }

    void sequence(const Box& box, int number) {
        QDateTimeEdit* edit = box.edit;
        QLineEdit* line = edit->findChild<QLineEdit*>();
        auto* typing = dynamic_cast<kv::core::BoxTyping*>(edit);
        const KeyboardLayout layout = random_.bounded(2) ? KeyboardLayout::Ru : KeyboardLayout::Us;
        const QString separators =
            layout == KeyboardLayout::Ru ? u"юбжЮБЖ.,/-\\ :"_s : u".,/-\\ :;"_s;
        const QString refused = layout == KeyboardLayout::Ru ? u"ъйхэяЙЁ;?№\"%*()_+=!"_s
                                                             : u"qazQ$@?^%&*()_+=<>|~!#[]'\""_s;
        Model m;
        m.kind = KindOf(edit);
        auto* date = qobject_cast<kv::core::DateField*>(edit);
        m.allowEmpty = date && date->allowEmpty();
        QApplication::setActiveWindow(edit->window());
        QWidget* elsewhere = Elsewhere(edit);
        if (!elsewhere) return;
        elsewhere->setFocus(Qt::OtherFocusReason);
        // The value she finds: the program's, where the window is not a list's period.
        if (!box.partner) {
            if (m.allowEmpty && random_.bounded(5) == 0)
                date->setValue({});
            else if (m.kind == ValueKind::Date)
                edit->setDate(QDate(1930, 1, 1).addDays(random_.bounded(42000)));
            else
                edit->setTime(QTime(0, 0).addSecs(60 * random_.bounded(24 * 60)));
        }
        // She sees the box as it now shows, scrolled to its text, before she points into it.
        QCoreApplication::processEvents();
        const TypedValue partnerBefore = box.partner ? ValueOf(box.partner) : TypedValue();
        // A period's end she left refused holds her text still: she comes back to it.
        if (refused_ && typing && typing->isRefused() && line->text() == refused_->text)
            m = *refused_;
        else
            m.Start(ValueOf(edit));
        refused_.reset();
        Hand hand(*edit, layout);
        kv::messages::ScriptedAnswerer answers;
        QStringList acts;
        const int signs = typing ? typing->refusalsShown() : 0;
        int modelSigns = 0, modelMessages = 0;
        QString clipboard, differed;
        const auto random = [&](int n) { return int(random_.bounded(n)); };
        const auto position = [&]() -> std::pair<int, QPoint> {
            const std::map<int, QPoint> at = hand.Positions();
            auto it = at.begin();
            std::advance(it, random(int(at.size())));
            return *it;
        };
        // Reaching the box: Tab, a click, a double-click or a drag.
        switch (random(6)) {
            case 0:
            case 1: {
                edit->setFocus(Qt::TabFocusReason);
                m.Select(m.size(), 0);
                acts << u"Tab"_s;
                break;
            }
            default:
                act(hand, m, acts, clipboard, modelSigns, modelMessages, separators, refused,
                    position, 1 + random(3));
        }
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != edit) return;
        const int count = 1 + random(8);
        for (int i = 0; i < count && edit; ++i) {
            act(hand, m, acts, clipboard, modelSigns, modelMessages, separators, refused, position,
                random(16));
            ++tally_.acts;
            if (differed.isEmpty()) differed = differs(edit, line, m);
        }
        if (!edit) return;
        ++tally_.sequences;
        // Leaving by Tab.
        const QString left = m.text.trimmed();
        const bool valid = m.Leave();
        acts << u"Tab"_s;
        hand.Key(Qt::Key_Tab);
        QCoreApplication::processEvents();
        QStringList wrong;
        const TypedValue got = ValueOf(edit);
        if (box.partner) {
            // The ends of the period in order: hers and the other one.
            const TypedValue other = ValueOf(box.partner);
            QDate low = m.value.date, high = partnerBefore.date;
            if (low > high) std::swap(low, high);
            if (std::minmax(got.date, other.date) != std::minmax(low, high))
                wrong << u"the period %1–%2 instead of %3–%4"_s.arg(
                    got.date.toString(u"dd.MM.yyyy"), other.date.toString(u"dd.MM.yyyy"),
                    low.toString(u"dd.MM.yyyy"), high.toString(u"dd.MM.yyyy"));
        } else if (!Same(got, m.value)) {
            wrong << u"holds %1 instead of %2"_s.arg(Shown(m.kind, got), Shown(m.kind, m.value));
        }
        const bool valueWrong = !wrong.isEmpty();
        int told = 0;
        QStringList texts;
        for (const auto& message : answers.messages()) {
            if (!BoxMessage(message.text)) continue;
            ++told;
            texts << message.text;
        }
        // Leaving says nothing: a refusal is the box's mark.
        if (told != modelMessages)
            wrong << u"%1 messages instead of %2 (%3)"_s.arg(told)
                         .arg(modelMessages)
                         .arg(texts.join(u" | "_s));
        // A refusal keeps her text, marked, its tip naming it or saying that the box may not be
        // empty; unless the period was put in order by a date she completed before (its end
        // shows the other end's date then, and her text went with it).
        const bool reordered = box.partner && !Same(got, m.value);
        if (typing && !reordered && typing->isRefused() == valid)
            wrong << (valid ? u"marked refused"_s : u"not marked refused"_s);
        if (!valid && !reordered && line->text() != m.text)
            wrong << u"shows «%1» instead of her «%2»"_s.arg(line->text(), m.text);
        if (!valid && !reordered &&
            !edit->toolTip().contains(left.isEmpty() ? u"не может быть пуст"_s
                                                     : u'«' + left + u'»'))
            wrong << u"the refusal «%1» names another text than «%2»"_s.arg(edit->toolTip(), left);
        if (typing && typing->refusalsShown() - signs != modelSigns)
            wrong << u"%1 refused keys shown instead of %2"_s.arg(typing->refusalsShown() - signs)
                         .arg(modelSigns);
        const QString name =
            u"%1, sequence %2: %3"_s.arg(box.where).arg(number).arg(acts.join(u", "_s));
        if (!wrong.isEmpty()) {
            ++(valueWrong ? tally_.wrongValues : tally_.otherwise);
            tally_.note(name + u" → "_s + wrong.join(u"; "_s) +
                        (differed.isEmpty() ? QString() : u" (while typing: "_s + differed + u')'));
        } else if (!differed.isEmpty()) {
            ++tally_.textDiffered;
            tally_.note(name + u" → while typing: "_s + differed);
        }
        if (qEnvironmentVariableIntValue("KV_EDIT_VERBOSE"))
            qInfo("%s → %s", qPrintable(name), qPrintable(Shown(m.kind, got)));
        if (!valid) refused_ = m;
        QCoreApplication::processEvents();
    }

    // What the box shows otherwise than the model: text, cursor, selection or value.
    static QString differs(QDateTimeEdit* box, QLineEdit* line, const Model& m) {
        const int from = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        const int to = line->hasSelectedText() ? line->selectionEnd() : line->cursorPosition();
        if (line->text() != m.text || line->cursorPosition() != m.cursor || from != m.from() ||
            to != m.to())
            return u"«%1» cursor %2 [%3, %4) instead of «%5» cursor %6 [%7, %8)"_s.arg(line->text())
                .arg(line->cursorPosition())
                .arg(from)
                .arg(to)
                .arg(m.text)
                .arg(m.cursor)
                .arg(m.from())
                .arg(m.to());
        if (const TypedValue v = ValueOf(box); !Same(v, m.value))
            return u"«%1» holds %2 instead of %3"_s.arg(m.text, Shown(m.kind, v),
                                                        Shown(m.kind, m.value));
        return {};
    }

    // One act of the hand, on the box and on the model alike.
    template <typename Position>
    void act(Hand& hand, Model& m, QStringList& acts, QString& clipboard, int& signs, int& messages,
             const QString& separators, const QString& refused, const Position& position,
             int kind) {
        const auto random = [&](int n) { return int(random_.bounded(n)); };
        switch (kind) {
            case 1: {
                const auto [p, at] = position();
                hand.Click(at);
                m.Select(p, p);
                acts << u"click %1"_s.arg(p);
                break;
            }
            case 2: {
                const auto [p, at] = position();
                hand.DoubleClick(at);
                m.SelectPart(p);
                acts << u"double-click %1"_s.arg(p);
                break;
            }
            case 3: {
                const auto [p, at] = position();
                hand.Press(at);
                // Where the text lies once the press placed the cursor.
                const auto [q, to] = position();
                hand.DragTo(to);
                m.Select(p, q);
                acts << u"drag %1→%2"_s.arg(p).arg(q);
                break;
            }
            case 4: {
                const Qt::Key keys[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
                const Qt::Key key = keys[random(4)];
                const bool shift = random(2);
                hand.Key(key, shift ? Qt::ShiftModifier : Qt::NoModifier);
                m.Move(key == Qt::Key_Home   ? 0
                       : key == Qt::Key_End  ? m.size()
                       : key == Qt::Key_Left ? m.cursor - 1
                                             : m.cursor + 1,
                       shift);
                acts << QString(shift ? u"⇧"_s : QString()) + (key == Qt::Key_Home   ? u"Home"_s
                                                               : key == Qt::Key_End  ? u"End"_s
                                                               : key == Qt::Key_Left ? u"←"_s
                                                                                     : u"→"_s);
                break;
            }
            case 5:
            case 6: {
                const bool back = kind == 5;
                const int n = 1 + random(5);
                for (int i = 0; i < n; ++i)
                    hand.Key(back ? Qt::Key_Backspace : Qt::Key_Delete);
                m.Erase(n, back);
                acts << (back ? u"⌫×%1"_s : u"⌦×%1"_s).arg(n);
                break;
            }
            case 7: {
                const bool back = random(2);
                hand.Key(back ? Qt::Key_Backspace : Qt::Key_Delete, Qt::ControlModifier);
                m.EraseWord(back);
                acts << (back ? u"Ctrl+⌫"_s : u"Ctrl+⌦"_s);
                break;
            }
            case 8: {
                if (random(3) == 0) {
                    hand.Key(Qt::Key_A, Qt::ControlModifier);
                    m.Select(0, m.size());
                    acts << u"Ctrl+A"_s;
                } else {
                    hand.Key(Qt::Key_X, Qt::ControlModifier);
                    m.Cut(clipboard);
                    acts << u"Ctrl+X"_s;
                }
                break;
            }
            case 9:
            case 10: {
                QString digits;
                for (int i = 1 + random(4); i > 0; --i)
                    digits += QChar(u'0' + random(10));
                typeKeys(hand, m, digits, signs);
                acts << u"«%1»"_s.arg(digits);
                break;
            }
            case 11: {
                const QChar c = separators.at(random(int(separators.size())));
                typeKeys(hand, m, QString(c), signs);
                acts << u"«%1»"_s.arg(c);
                break;
            }
            case 12: {
                const QChar c = refused.at(random(int(refused.size())));
                typeKeys(hand, m, QString(c), signs);
                acts << u"«%1»"_s.arg(c);
                break;
            }
            case 13: {
                // A value in any form, what she cut, or a text with a letter in it.
                QString text = random(4) == 0 && !clipboard.isEmpty()
                                   ? clipboard
                                   : Form(m.kind, random_, u"./-: ,\\"_s);
                if (random(5) == 0) text.insert(random(int(text.size()) + 1), u'г');
                if (random(4) == 0) text = u' ' + text + u'\n';
                QGuiApplication::clipboard()->setText(text);
                if (random(2))
                    hand.Key(Qt::Key_V, Qt::ControlModifier);
                else
                    hand.Key(Qt::Key_Insert, Qt::ShiftModifier);
                const QString pasted = text.simplified();
                // Her text goes in as she wrote it; three parts whose year is written with
                // neither two digits nor four are refused.
                QStringList parts{QString()};
                for (const QChar c : pasted) {
                    if (SeparatorKey(c, false))
                        parts.append(QString());
                    else
                        parts.last() += c;
                }
                const bool yearAsWritten = m.kind != ValueKind::Date || parts.size() != 3 ||
                                           parts[0].size() == 4 || parts[2].size() == 2 ||
                                           parts[2].size() == 4;
                if (yearAsWritten && std::all_of(pasted.begin(), pasted.end(), [](QChar c) {
                        return IsDigit(c) || SeparatorKey(c, false);
                    })) {
                    if (!pasted.isEmpty()) m.Paste(pasted);
                } else {
                    ++messages;
                }
                acts << u"paste «%1»"_s.arg(QString(text).replace(u'\n', u'⏎'));
                break;
            }
            default: {
                // A whole value typed.
                const QString typed = Form(m.kind, random_, separators);
                typeKeys(hand, m, typed, signs);
                acts << u"«%1»"_s.arg(typed);
                break;
            }
        }
    }

    void typeKeys(Hand& hand, Model& m, const QString& keys, int& signs) {
        for (const QChar c : keys) {
            hand.Type(c);
            if (IsDigit(c) || SeparatorKey(c, hand.Shifts(c)))
                m.Type(c);
            else
                ++signs;
        }
    }

    QRandomGenerator random_;
    Tally& tally_;
    bool calendarTable_ = false;
    // The model of the text she last left refused.
    std::optional<Model> refused_;
};

// A number of a text that is the same in every run.
quint32 Stable(const QString& text) {
    quint32 n = 0;
    for (const QChar c : text)
        n = n * 31u + c.unicode();
    return n;
}

// The seeds of the run: KV_EDIT_SEED, one or "first:last".
std::vector<quint32> Seeds() {
    const QString given = qEnvironmentVariable("KV_EDIT_SEED");
    if (given.isEmpty()) return {20261210u};
    const QStringList ends = given.split(u':');
    std::vector<quint32> seeds;
    for (quint32 s = ends[0].toUInt(); s <= ends.value(1, ends[0]).toUInt(); ++s)
        seeds.push_back(s);
    return seeds;
}

int SequencesPerBox() {
    return qEnvironmentVariableIsSet("KV_EDIT_SEQUENCES")
               ? qEnvironmentVariableIntValue("KV_EDIT_SEQUENCES")
               : 2;
}

// The date and time boxes a window shows, enabled and open to typing.
std::vector<Box> BoxesOf(QWidget& window, const QString& where) {
    std::vector<Box> boxes;
    for (QDateTimeEdit* edit : window.findChildren<QDateTimeEdit*>())
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
            boxes.push_back({edit, u"%1 «%2»"_s.arg(where, edit->objectName()), nullptr});
    return boxes;
}

}  // namespace

class TestEditTable : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    Tally tally_;

    kv::core::frmMain* main() const { return kv::core::frmMain::Instance(); }

    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the table over the boxes of a window under every seed.
    void runOver(const std::vector<Box>& boxes, int sequences, bool calendarTable = true) {
        // The calendar's whole table once a window: in its first date box, and in its first
        // that may be empty.
        const auto first = [&](bool mayBeEmpty) {
            return std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) {
                const auto* date = qobject_cast<kv::core::DateField*>(b.edit.data());
                return date && (!mayBeEmpty || date->allowEmpty());
            });
        };
        const auto firstDate = first(false), firstEmpty = first(true);
        for (const quint32 seed : Seeds())
            for (size_t k = 0; k < boxes.size(); ++k) {
                Table table(seed * 7919u + quint32(k) * 131u + Stable(boxes[k].where), tally_);
                const auto at = boxes.begin() + ptrdiff_t(k);
                table.Run(boxes[k], sequences,
                          calendarTable && seed == Seeds().front() &&
                              (at == firstDate || at == firstEmpty));
            }
    }

    void report(const char* what) {
        qInfo(
            "%s: %d boxes, %d sequences, %d acts; %d wrong values, %d right but a refusal or "
            "a refused key's sign not, %d right but another text or value shown while typing",
            what, tally_.boxes, tally_.sequences, tally_.acts, tally_.wrongValues, tally_.otherwise,
            tally_.textDiffered);
        const Tally done = std::exchange(tally_, Tally());
        QVERIFY2(done.failures.isEmpty(), qPrintable(done.failures.join(u"\n"_s)));
        QVERIFY(done.sequences > 0);
    }

    // Opens a field window, runs the table over its boxes and closes it.
    void overFieldWindow(const QString& which) {
        kv::messages::ScriptedAnswerer quiet;
        kv::test::FieldWindow w = kv::test::OpenFieldWindow(which);
        if (!w.dialog) return;
        // Boxes that open once their tick is given («Выполнено»): every tick given.
        for (QCheckBox* tick : w.dialog->findChildren<QCheckBox*>())
            if (tick->isVisible() && tick->isEnabled() && !tick->isChecked()) tick->click();
        runOver(BoxesOf(*w.dialog, which), SequencesPerBox());
        kv::test::Discard(w);
        settle();
    }

  private slots:
    void initTestCase() {
        // The headless platform says at each hint of a refused key that it cannot raise a window.
        static QtMessageHandler passOn = nullptr;
        passOn = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (!text.contains(u"does not support raise()"_s)) passOn(type, context, text);
            });
        App().Reset();
        const QString path = env_.path(u"edits.mdb"_s);
        {
            kv::messages::ScriptedAnswerer quiet;
            QVERIFY(kv::database::CreateDatabaseFile(path, false));
            kv::test::CreateWalkFixture(*App().AppDb);
            App().AppDb.reset();
        }
        kv::settings::SaveSetting(u"User"_s, u"DB"_s, path);
        kv::messages::ScriptedAnswerer start;
        QVERIFY(kv::app::Main({}));
        kv::online::Online().StartDetached = [](const QString&, const QStringList&,
                                                const QStringList&) { return false; };
        QVERIFY(main());
        main()->resize(1280, 900);
        main()->show();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<kv::core::frmSplash*>(w)) w->close();
        settle();
        QVERIFY(App().DbOpen);
    }

    // A date box, one that may be empty and a time box in a window of their own.
    void bareBoxes() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        auto* date = new kv::core::DateField(&window);
        auto* empty = new kv::core::DateField(&window);
        empty->setAllowEmpty(true);
        auto* time = new kv::core::TimeField(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{other, date, empty, time})
            layout->addWidget(w);
        QVERIFY(kv::test::ShowActive(window, false));
        runOver({{date, u"date box"_s, nullptr},
                 {empty, u"date box that may be empty"_s, nullptr},
                 {time, u"time box"_s, nullptr}},
                50 * SequencesPerBox());
        report("bare boxes");
    }

    // Every record editor with a date or a time, for a new record.
    void recordEditors() {
        for (const RegisterCode code : kv::registers::editor::ScreenCodes()) {
            bool dated = false;
            for (const bool stock : {false, true})
                for (const auto& f : kv::registers::editor::ScreenFields(code, stock))
                    dated = dated || f.kind == FieldKind::Date || f.kind == FieldKind::Time;
            if (dated) overFieldWindow(u"editor %1"_s.arg(code));
        }
        report("record editors");
    }

    // The documents, the vaccination card and the group entries.
    void documentsCardAndEntries() {
        for (const auto& kind : kv::stock::DocumentKinds())
            overFieldWindow(u"documents %1"_s.arg(kind.code));
        overFieldWindow(u"card"_s);
        for (RegisterCode code = 0; code < kv::core::RegisterTableSize; ++code) {
            if (!kv::vaccination::group_entry::FindEntryRegister(code)) continue;
            overFieldWindow(u"entry %1"_s.arg(code));
            if (code == kv::core::RegVaccinationRegister)
                overFieldWindow(u"entry %1 fact"_s.arg(code));
        }
        // The day of a child's move to another group.
        kv::registers::editor::MoveQuestion question;
        question.child = u"Иванов Петя"_s;
        question.fromGroup = u"Солнышко"_s;
        question.toGroup = u"Теремок"_s;
        question.proposed = QDate::currentDate();
        kv::registers::editor::ui::MoveDateDialog move(question, main());
        QVERIFY(kv::test::ShowActive(move, false));
        runOver(BoxesOf(move, u"move date"_s), SequencesPerBox() * 10);
        // What the window keeps on OK is the day the box holds, the one left checked above; a
        // text it refused is refused again, the box given the focus with her text selected for
        // the day she types over it.
        const QDate held = move.Date->value();
        if (move.Date->isRefused()) {
            kv::messages::ScriptedAnswerer told;
            const QString text = move.Date->text().trimmed();
            kv::test::ClickOver(move.Ok, move.Ok->rect().center());
            QCOMPARE(move.result(), int(QDialog::Rejected));
            QCOMPARE(told.messages().size(), 1);
            QCOMPARE(told.messages()[0].text, move.Date->toolTip());
            QCOMPARE(QApplication::focusWidget(), move.Date);
            QCOMPARE(move.Date->findChild<QLineEdit*>()->selectedText().trimmed(), text);
            kv::test::WaitTillKeysTaken();
            kv::test::TypeToWindow(move.windowHandle(), kv::convert::FormatDate(held));
        }
        kv::test::ClickOver(move.Ok, move.Ok->rect().center());
        QCOMPARE(move.result(), int(QDialog::Accepted));
        QCOMPARE(move.Chosen(), held);
        report("documents, card, entries");
    }

    // The period of every list window, and whatever date or time box a month grid has.
    void listsAndGrids() {
        // The month grids choose their month by a list and a year box: no date box so far.
        int grids = 0, gridBoxes = 0;
        bool listCalendarTable = false;
        for (RegisterCode code = 0; code < kv::core::RegisterTableSize; ++code) {
            if (kv::core::RegisterTitles(code).isEmpty()) continue;
            const auto kind = kv::core::RegisterWindowKind(code);
            if (kind != kv::core::WindowKind::List && kind != kv::core::WindowKind::Grid) continue;
            kv::messages::ScriptedAnswerer quiet;
            QApplication::setActiveWindow(main());
            App().CurrentRegisterCode = code;
            kv::core::OpenRegisterWindow();
            settle();
            QMdiSubWindow* sub = main()->mdiArea()->activeSubWindow();
            if (!sub || !sub->widget()) continue;
            if (auto* list = qobject_cast<kv::registers::ui::frmSprav*>(sub->widget()))
                list->FinishFill();
            std::vector<Box> boxes =
                BoxesOf(*sub->widget(),
                        u"%1 %2"_s.arg(kind == kv::core::WindowKind::Grid ? u"grid"_s : u"list"_s)
                            .arg(code));
            if (kind == kv::core::WindowKind::Grid) {
                ++grids;
                gridBoxes += int(boxes.size());
            }
            // A list that shows one day (its start alone) holds the day she gives it.
            if (auto* list = qobject_cast<kv::registers::ui::frmSprav*>(sub->widget()))
                for (Box& b : boxes) {
                    QDateEdit* other =
                        b.edit.data() == list->DTPicker2() ? list->DTPicker3() : list->DTPicker2();
                    if (other->isVisible()) b.partner = other;
                }
            // The list windows' periods are one window's: the calendar's table in the first.
            const bool table = !boxes.empty() && !listCalendarTable;
            listCalendarTable = listCalendarTable || table;
            runOver(boxes, SequencesPerBox(), table);
            main()->mdiArea()->closeAllSubWindows();
            settle();
        }
        qInfo("%d month grids, %d date or time boxes in them", grids, gridBoxes);
        QVERIFY(grids > 0);
        report("lists and grids");
    }

    // The captions of the main menu's commands.
    QStringList menuTitles() const {
        QStringList titles;
        std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& all) {
            for (QAction* a : all) {
                if (a->menu())
                    collect(a->menu()->actions());
                else if (!a->text().isEmpty())
                    titles << a->text();
            }
        };
        collect(main()->menuBar()->actions());
        return titles;
    }

    // The parameters window of every report the main menu starts.
    void reportParameters() {
        for (const QString& title : menuTitles()) {
            kv::messages::ScriptedAnswerer answers;
            answers.onDialog([&](QDialog& d) {
                auto* input = qobject_cast<kv::reports::ui::frmInput*>(&d);
                if (!input) return int(QDialog::Rejected);
                input->show();
                QApplication::setActiveWindow(input);
                if (!QTest::qWaitForWindowActive(input)) return int(QDialog::Rejected);
                runOver(BoxesOf(*input, u"report «%1»"_s.arg(title)), SequencesPerBox());
                input->hide();
                return int(QDialog::Rejected);
            });
            kv::reports::ui::StartReport(title, -1);
            settle();
        }
        report("report parameters");
    }

    // A list's period start and a report's end mended as text, as the hand does it: the list
    // takes the start she made, and the report's period check judges the end she made.
    void periodAndReportEndMendedAsText() {
        kv::messages::ScriptedAnswerer answers;
        QApplication::setActiveWindow(main());
        App().CurrentRegisterCode = 52;
        kv::core::OpenRegisterWindow();
        settle();
        QMdiSubWindow* sub = main()->mdiArea()->activeSubWindow();
        auto* list = sub ? qobject_cast<kv::registers::ui::frmSprav*>(sub->widget()) : nullptr;
        QVERIFY(list);
        list->FinishFill();
        // 01.11.2026, the day's «0» selected and «1» typed over it.
        list->SetPeriod(QDate(2026, 11, 1), QDate(2026, 11, 30), false, false);
        {
            Hand hand(*list->DTPicker2(), KeyboardLayout::Us);
            hand.Click(hand.Positions().at(0));
            hand.Key(Qt::Key_Right, Qt::ShiftModifier);
            hand.Type(u'1');
            hand.Key(Qt::Key_Tab);
        }
        QCOMPARE(list->DTPicker2()->date(), QDate(2026, 11, 11));
        QCOMPARE(list->DTPicker3()->date(), QDate(2026, 11, 30));
        QCOMPARE(kv::settings::FindSetting(QString(kv::core::kUserSection), u"DTP52_1"_s),
                 std::optional<QString>("2026-11-11"));
        QVERIFY(answers.messages().isEmpty());
        main()->mdiArea()->closeAllSubWindows();
        settle();

        int reports = 0;
        for (const QString& title : menuTitles()) {
            kv::messages::ScriptedAnswerer told;
            told.onDialog([&](QDialog& d) {
                auto* input = qobject_cast<kv::reports::ui::frmInput*>(&d);
                if (!input) return int(QDialog::Rejected);
                QDateEdit *start = nullptr, *end = nullptr;
                for (size_t i = 0; i < input->Fields.size(); ++i) {
                    if (input->Fields[i].Caption() == u"Начало"_s) start = input->DT1[i];
                    if (input->Fields[i].Caption() == u"Конец"_s) end = input->DT1[i];
                }
                if (!start || !end || reports > 0) return int(QDialog::Rejected);
                ++reports;
                input->show();
                QApplication::setActiveWindow(input);
                if (!QTest::qWaitForWindowActive(input)) return int(QDialog::Rejected);
                start->setDate(QDate(2026, 11, 15));
                end->setDate(QDate(2026, 12, 31));
                Hand hand(*end, KeyboardLayout::Ru);
                // A click right of the text, Backspace and «7»: 31.12.2027.
                hand.Click(hand.Positions().rbegin()->second);
                hand.Key(Qt::Key_Backspace);
                hand.Type(u'7');
                hand.Key(Qt::Key_Tab);
                [&] { QCOMPARE(end->date(), QDate(2027, 12, 31)); }();
                // The month double-clicked, cut and «01» typed: 31.01.2026, before the start,
                // which the period check names.
                end->setDate(QDate(2026, 12, 31));
                hand.DoubleClick(hand.Positions().at(4));
                hand.Key(Qt::Key_X, Qt::ControlModifier);
                hand.Type(u'0');
                hand.Type(u'1');
                hand.Key(Qt::Key_Tab);
                [&] { QCOMPARE(end->date(), QDate(2026, 1, 31)); }();
                [&] { QVERIFY(told.messages().isEmpty()); }();
                kv::test::ClickOver(input->bPrint, input->bPrint->rect().center());
                [&] {
                    QCOMPARE(told.messages().size(), 1);
                    QVERIFY2(told.messages()[0].text.contains(u"(31.01.2026)"_s),
                             qPrintable(told.messages()[0].text));
                }();
                input->hide();
                return int(QDialog::Rejected);
            });
            kv::reports::ui::StartReport(title, -1);
            settle();
            if (reports > 0) break;
        }
        QCOMPARE(reports, 1);
    }

    void cleanupTestCase() {
        if (main()) {
            main()->mdiArea()->closeAllSubWindows();
            settle();
        }
    }
};

QTEST_MAIN(TestEditTable)
#include "test_edit_table.moc"
