// Walks nobody scripted. On a stored row of every register's editor, document and card, opened
// from its list as she opens it, a seeded random run of acts that choose nothing: the wheel
// turned or pressed over a box without the focus, clicks into boxes, Tab and Shift+Tab, letters
// in a list box followed by a letter that starts no entry or taken back by Backspace, keys in a
// text, date, time or number box taken back before she leaves it, Home, End and the arrows, a
// drop-down list opened and closed with Esc, on both keyboard layouts with Shift as a key; before
// the opening, list commands given up in another window. Then a random way of closing with «Да».
// The whole database must be as it was, and the row still in its list, selected. A second walk
// types one chosen value into one box: only that field of that row may change.
//
// KV_WALK_SEEDS=first:count runs other seeds than the fixed list (each seed walks every window);
// KV_WALK_VERBOSE=1 prints every act of every walk.

#include <sqlite3.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <map>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/child_history.h"
#include "core/desktop.h"
#include "core/illness_attendance.h"
#include "core/lookup_lists.h"
#include "core/ui/date_field.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_splash.h"
#include "core/ui/lookup_lists.h"
#include "database/batch_uses.h"
#include "database/create.h"
#include "online/online_seams.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/print_preview.h"
#include "program_walk.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/editor/ui/move_date_dialog.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/ui/frm_hpos.h"
#include "registers/list/list_query.h"
#include "registers/list/ui/frm_sprav.h"
#include "reports/health_reports.h"
#include "reports/report.h"
#include "reports/ui/report_commands.h"
#include "stock/ui/frm_pfsch.h"
#include "testsupport.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "vaccination/group_entry/ui/frm_priv.h"
#include "walk_fixture.h"

using kv::core::App;
using kv::core::RegisterCode;
using kv::messages::Answer;
using kv::registers::ListPart;
using kv::registers::ListRowView;
using kv::registers::ui::frmSprav;
using kv::test::KeyboardLayout;

namespace {

bool Verbose() {
    static const bool verbose = qEnvironmentVariableIsSet("KV_WALK_VERBOSE");
    return verbose;
}

// KV_WALK_STOP=1: once a walk has failed, the walks after it are skipped (the mutation check
// needs only the first).
bool StopAfterFault() {
    static const bool stop = qEnvironmentVariableIsSet("KV_WALK_STOP");
    return stop;
}

// The seeds CI walks (tests/app/CMakeLists.txt and scripts/mutations.sh name them too);
// KV_WALK_SEEDS=first:count walks others.
QList<quint32> Seeds() {
    const QByteArray wanted = qgetenv("KV_WALK_SEEDS");
    if (!wanted.isEmpty()) {
        const QList<QByteArray> parts = wanted.split(':');
        const quint32 first = parts.value(0).toUInt();
        const int count = parts.size() > 1 ? parts.at(1).toInt() : 1;
        QList<quint32> seeds;
        for (int i = 0; i < count; ++i)
            seeds << first + quint32(i);
        return seeds;
    }
    return {11, 2027, 90210};
}

// Where `seed` stands among the seeds of the run: the walks that take another part of a
// list each seed take it by that place, so that the CI's seeds take every part.
int SeedPosition(quint32 seed) {
    return int(std::max<qsizetype>(0, Seeds().indexOf(seed)));
}

// The whole database as text, table by table, row by row in stored order.
using Snapshot = std::map<QString, QStringList>;

// The rows of one table in stored order, each as its columns' names and values.
QStringList TableRows(sqlite3* handle, const QString& table) {
    QStringList rows;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(statement, c));
            const bool null = sqlite3_column_type(statement, c) == SQLITE_NULL;
            const QString value =
                null ? QStringLiteral("NULL")
                     : (sqlite3_column_type(statement, c) == SQLITE_TEXT ? QStringLiteral("'")
                                                                         : QString()) +
                           QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
            row << name + u'=' + value;
        }
        rows << row.join(u'|');
    }
    sqlite3_finalize(statement);
    return rows;
}

Snapshot TakeSnapshot(kv::dao::Database& db) {
    Snapshot snapshot;
    for (const QString& table : db.TableNames())
        snapshot[table] = TableRows(db.Handle(), table);
    return snapshot;
}

// A row's first field, its key in every table of the database: "name=value".
QString RowKey(const QString& row) {
    return row.section(u'|', 0, 0);
}

// The value a row keeps in `column` as TakeSnapshot writes it ("NULL", "'text", a number); a
// null string where the row has no such column.
QString Field(const QString& row, const QString& column) {
    for (const QString& field : row.split(u'|')) {
        const qsizetype at = field.indexOf(u'=');
        if (field.left(at).compare(column, Qt::CaseInsensitive) == 0) return field.mid(at + 1);
    }
    return {};
}

// A kept value read back: Null, a text, or a number.
QVariant Parsed(const QString& kept) {
    if (kept.isNull() || kept == QStringLiteral("NULL")) return {};
    if (kept.startsWith(u'\'')) return kept.mid(1);
    return kept.toDouble();
}

// One row added, removed or changed between two snapshots, as TakeSnapshot keeps it.
struct Change {
    enum Kind { Added, Removed, Changed };
    Kind kind;
    QString table;
    QString before, after;
    bool in(const char* name) const {
        return table.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
    }
    bool in(const QString& name) const { return table.compare(name, Qt::CaseInsensitive) == 0; }
    // The row's key, as it stood before (or as it is, for a row added).
    QString key() const { return RowKey(kind == Added ? after : before).section(u'=', 1); }
    // A column's value before and after the change.
    QString was(const QString& column) const { return Field(before, column); }
    QString now(const QString& column) const { return Field(after, column); }
    // The row as it stands (as it stood, for a row removed).
    QString row() const { return kind == Removed ? before : after; }
    // The columns whose values differ.
    QStringList columns() const {
        QStringList out;
        const QStringList a = before.split(u'|'), b = after.split(u'|');
        for (qsizetype c = 0; c < std::max(a.size(), b.size()); ++c)
            if (a.value(c) != b.value(c))
                out << (a.value(c).isEmpty() ? b : a).value(c).section(u'=', 0, 0);
        return out;
    }
    // "table row key: a -> b, …", "table added: row", "table removed: row".
    QString line() const {
        if (kind == Added) return table + QStringLiteral(" added: ") + after;
        if (kind == Removed) return table + QStringLiteral(" removed: ") + before;
        const QStringList a = before.split(u'|'), b = after.split(u'|');
        QStringList changed;
        for (qsizetype c = 0; c < std::max(a.size(), b.size()); ++c)
            if (a.value(c) != b.value(c))
                changed << a.value(c) + QStringLiteral(" -> ") + b.value(c);
        return table + QStringLiteral(" row ") + a.value(0) + QStringLiteral(": ") +
               changed.join(QStringLiteral(", "));
    }
};

// What differs between two snapshots, one change per changed, added or removed row: rows
// matched by their key where it is unique in the table; in a table without a unique first
// field, a row that is not there as it was is removed and one that was not there is added.
QList<Change> Changes(const Snapshot& before, const Snapshot& after) {
    QList<Change> out;
    for (const auto& [table, rows] : after) {
        const QStringList old = before.count(table) ? before.at(table) : QStringList();
        QMap<QString, QString> a, b;
        for (const QString& r : old)
            a.insert(RowKey(r), r);
        for (const QString& r : rows)
            b.insert(RowKey(r), r);
        if (a.size() == old.size() && b.size() == rows.size()) {
            for (const QString& r : old) {
                const auto now = b.constFind(RowKey(r));
                if (now == b.constEnd())
                    out << Change{Change::Removed, table, r, {}};
                else if (*now != r)
                    out << Change{Change::Changed, table, r, *now};
            }
            for (const QString& r : rows)
                if (!a.contains(RowKey(r))) out << Change{Change::Added, table, {}, r};
            continue;
        }
        QStringList left = rows;
        for (const QString& r : old)
            if (!left.removeOne(r)) out << Change{Change::Removed, table, r, {}};
        QStringList gone = old;
        for (const QString& r : rows)
            if (!gone.removeOne(r)) out << Change{Change::Added, table, {}, r};
    }
    return out;
}

QStringList Lines(const QList<Change>& changes) {
    QStringList out;
    for (const Change& c : changes)
        out << c.line();
    return out;
}

// What differs between two snapshots, one line per changed, added or removed row.
QStringList Differences(const Snapshot& before, const Snapshot& after) {
    return Lines(Changes(before, after));
}

// The columns of a table, as the file declares them.
QStringList ColumnsOf(kv::dao::Database& db, const QString& table) {
    QStringList columns;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8();
    if (sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return columns;
    while (sqlite3_step(statement) == SQLITE_ROW)
        columns << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    return columns;
}

// The records that draw on a batch dated before the batch came into the stock, one line each:
// such a record could not have been, and the receipt it draws on could not be saved again.
QStringList DrawnBeforeDelivery(kv::dao::Database& db) {
    QStringList found;
    kv::dao::Recordset batches = db.OpenRecordset(QStringLiteral("select id from storage"));
    for (; !batches.Eof(); batches.MoveNext()) {
        const qint32 batch = qint32(batches.Int(0));
        const auto use = kv::database::EarliestUseOfBatch(db, batch);
        const kv::core::BatchDelivery delivery = kv::core::DeliveryOfBatch(db, batch);
        if (use && use->date.isValid() && delivery.date.isValid() && use->date < delivery.date)
            found << use->use.where + QStringLiteral(" drawn on batch %1, ").arg(batch) +
                         delivery.text;
    }
    return found;
}

// Whether a stored value is the one she gave: a date, a time to the minute, a tick, a number
// or a list's key, a text.
bool SameValue(const QVariant& stored, const QVariant& expected) {
    if (stored.isNull()) return false;
    switch (expected.typeId()) {
        case QMetaType::QDate:
            return stored.toDate() == expected.toDate();
        case QMetaType::QTime: {
            const QTime t = stored.toTime();
            return t.hour() == expected.toTime().hour() && t.minute() == expected.toTime().minute();
        }
        case QMetaType::Bool:
            return (stored.toInt() != 0) == expected.toBool();
        case QMetaType::QString:
            return stored.toString() == expected.toString();
        default:
            // A number kept in a text column («Сухие», «Живые») is kept as she typed it, with
            // its comma.
            if (stored.typeId() == QMetaType::QString) {
                bool read = false;
                const double n = QString(stored.toString()).replace(u',', u'.').toDouble(&read);
                return read && n == expected.toDouble();
            }
            return stored.toDouble() == expected.toDouble();
    }
}

// The name a list of `kind` shows for the row `key` of its table, read from that table (or, for
// a list of fixed entries, from the entries written out here), never from the list box: the
// text an entry naming that row begins with. `known` is false for a list this does not know.
QString NameOfEntry(kv::dao::Database& db, int kind, std::span<const kv::core::ListItem> items,
                    qint32 key, bool& known) {
    known = true;
    for (const kv::core::ListItem& item : items)
        if (item.key == key) return QString::fromUtf8(item.text);
    if (!items.empty()) return {};
    struct Fixed {
        int kind;
        qint32 key;
        const char* text;
    };
    static const Fixed fixed[] = {{0, 0, "Детский сад"},  {0, -1, "Ясли"},
                                  {4, 0, "жен"},          {4, -1, "муж"},
                                  {7, 0, "не выпущен"},   {7, -1, "выпущен"},
                                  {12, 0, "Медикаменты"}, {12, 1, "Дезинфицирующие средства"},
                                  {12, 2, "Вакцины"},     {19, 1, "час."},
                                  {19, 2, "сут."},        {19, 3, "нед."},
                                  {19, 4, "мес."},        {19, 5, "г."}};
    bool isFixed = false;
    for (const Fixed& f : fixed)
        if (f.kind == kind) {
            isFixed = true;
            if (f.key == key) return QString::fromUtf8(f.text);
        }
    if (isFixed) return {};
    static const char* months[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                   "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    if (kind == 26) return key >= 1 && key <= 12 ? QString::fromUtf8(months[key - 1]) : QString();
    struct Source {
        std::initializer_list<int> kinds;
        const char* sql;
    };
    static const Source sources[] = {
        {{2, 52}, "SELECT tgname FROM type_group WHERE IDTG = ?"},
        {{3, 34}, "SELECT gname FROM groupp WHERE IDG = ?"},
        {{5}, "SELECT chname FROM clinic WHERE IDC = ?"},
        {{6, 46}, "SELECT iname FROM ill WHERE IDI = ?"},
        {{8}, "SELECT wname FROM work WHERE IDW = ?"},
        {{9}, "SELECT tiname FROM type_ill WHERE IDTI = ?"},
        {{10}, "SELECT cpwname FROM category_prof_work WHERE IDCPW = ?"},
        {{11, 25, 36, 37, 39, 42, 59}, "SELECT mname FROM meds WHERE IDM = ?"},
        {{14}, "SELECT rname FROM room WHERE IDR = ?"},
        {{15}, "SELECT rwname FROM room_work WHERE IDRW = ?"},
        {{16}, "SELECT pname FROM personal WHERE IDP = ?"},
        {{18}, "SELECT zshname FROM zavod WHERE IDZ = ?"},
        {{20}, "SELECT sname FROM supplier WHERE IDS = ?"},
        {{21, 27, 44, 45, 51}, "SELECT fam FROM child WHERE IDCH = ?"},
        {{22}, "SELECT seria FROM storage WHERE id = ?"},
        {{23},
         "SELECT mname & iif(trim(seria & '') <> '', ', серия ' & seria, '') FROM storage s, "
         "meds m WHERE s.IDM = m.IDM AND s.id = ?"},
        {{24, 35, 38}, "SELECT pname FROM priviv WHERE IDPR = ?"},
        {{32}, "SELECT name FROM FRIDGE WHERE IDFRG = ?"},
        {{33}, "SELECT name FROM infect_agents WHERE IDIAG = ?"},
        {{50}, "SELECT shname FROM SOKR_ZNACH WHERE IDZNACH = ?"},
    };
    for (const Source& source : sources)
        if (std::find(source.kinds.begin(), source.kinds.end(), kind) != source.kinds.end()) {
            const kv::dao::Recordset rs = db.OpenRecordset(QString::fromUtf8(source.sql), {key});
            return rs.Eof() ? QString() : rs.Value(0).toString().trimmed();
        }
    known = false;
    return {};
}

// Whether the text a list box shows names `name`: the name itself, or the name followed by
// what tells namesakes apart or what the list adds to it.
bool Names(const QString& shown, const QString& name) {
    const QString text = shown.trimmed();
    if (name.isEmpty()) return false;
    if (text.compare(name, Qt::CaseInsensitive) == 0) return true;
    return text.startsWith(name, Qt::CaseInsensitive) && !text.at(name.size()).isLetterOrNumber();
}

// Where an act of the walk happens and what it did, for the report of a failed walk.
struct Trace {
    QStringList acts;
    void add(const QString& act) {
        acts << act;
        if (Verbose()) qInfo("  %s", qPrintable(act));
    }
};

QString NameOf(const QWidget* w) {
    if (!w) return QStringLiteral("(none)");
    QString name = w->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// The boxes of a window she may point at: lists, spin and date boxes, single- and multi-line
// texts and check boxes, shown and enabled; a text inside a list or a spin box counts as that
// box.
QList<QWidget*> Boxes(QWidget& window) {
    QList<QWidget*> boxes;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != &window) continue;
        const bool box =
            qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<QCheckBox*>(w) ||
            (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
             !qobject_cast<QAbstractSpinBox*>(w->parentWidget()));
        if (box) boxes << w;
    }
    return boxes;
}

// The box that holds `w`: the list or spin box around its text, else `w`.
QWidget* BoxOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) return p;
    return w;
}

bool Typeable(QWidget* w) {
    // An editable list box holds the focus for the text inside it.
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->isEditable() && c->lineEdit();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return !s->isReadOnly();
    return false;
}

void SendKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = {}) {
    if (!target) return;
    QTest::sendKeyEvent(QTest::Click, target, key, text, mods);
}

QWidget* Focus() {
    return QApplication::focusWidget();
}

// A key with a modifier held, the modifier pressed and released as keys of their own.
// Where a key goes: the widget with the focus, else the active window itself, as the platform
// sends it.
QWidget* KeyTarget() {
    return Focus() ? Focus() : QApplication::activeWindow();
}

void Chord(Qt::Key modifierKey, Qt::KeyboardModifier modifier, Qt::Key key,
           const QString& text = {}) {
    if (!KeyTarget()) return;
    QTest::sendKeyEvent(QTest::Press, KeyTarget(), modifierKey, QString(), modifier);
    if (!KeyTarget()) return;
    QTest::sendKeyEvent(QTest::Click, KeyTarget(), key, text, modifier);
    if (!KeyTarget()) return;
    QTest::sendKeyEvent(QTest::Release, KeyTarget(), modifierKey, QString(), Qt::NoModifier);
}

// Closes an open drop-down list with Esc. The headless platform leaves the list the active
// window after it closes, where a desktop gives the activation back to the window under it,
// and with it the keys to her box.
void CloseOpenPopup(QWidget& window, Trace& trace) {
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    if (QApplication::activePopupWidget()) trace.add(QStringLiteral("a list stayed open"));
    const QWidget* modal = QApplication::activeModalWidget();
    if (window.isVisible() && QApplication::activeWindow() != &window &&
        (!modal || modal == &window))
        QApplication::setActiveWindow(&window);
}

// Letters that begin no entry of `list` on the layout given: the Russian hard sign, or the
// Latin "q".
QString StrayLetter(KeyboardLayout layout) {
    return layout == KeyboardLayout::Ru ? QStringLiteral("ъ") : QStringLiteral("q");
}

// The window's buttons by their texts.
QPushButton* Button(QWidget& window, std::initializer_list<const char*> texts) {
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        for (const char* t : texts)
            if (b->text().remove(u'&') == QString::fromUtf8(t)) return b;
    }
    return nullptr;
}

// Answers the walk's boxes: «Да» to the question about saving, the default to any other, and
// every box that is not that question is kept as something the walk made her see.
class WalkAnswers : public kv::messages::ScriptedAnswerer {
  public:
    QStringList seen;
    // What the next modal window is handed to; taken by it, so a window that never opens leaves
    // nothing for a later one.
    std::function<int(QDialog&)> next;
    // The walked document is approved (executed): the approval question keeps it so.
    bool approved = false;
    // A command given up: «Нет» to saving.
    bool givingUp = false;
    // «Да» to the illness's question about the attendance journal.
    bool attendanceYes = false;
    // The day a child moved to another group is in it, as the question of a save gives it:
    // the day it proposes, confirmed by Enter as she confirms it; null when she gave the move up.
    QDate moveDay;
    int dialog(QDialog& d) override {
        if (next) {
            onDialog(std::exchange(next, {}));
        } else if (qobject_cast<kv::registers::editor::ui::MoveDateDialog*>(&d)) {
            onDialog([this](QDialog& d) {
                auto& move = static_cast<kv::registers::editor::ui::MoveDateDialog&>(d);
                QApplication::setActiveWindow(&move);
                move.Date->setFocus(Qt::TabFocusReason);
                QTest::keyClick(move.Date, Qt::Key_Return);
                moveDay = move.Chosen();
                return move.isVisible() ? int(QDialog::Rejected) : move.result();
            });
        }
        return ScriptedAnswerer::dialog(d);
    }
    // The questions about a day an illness marks, each answered «Нет».
    QStringList illnessDayQuestions;
    Answer illnessDayAnswer = Answer::No;
    // The answer to a question about deleting, and the questions asked.
    std::optional<Answer> deleting;
    QStringList deleteQuestions;
    Answer message(const kv::messages::Message& m) override {
        if (deleting && m.text.startsWith(QStringLiteral("Удалить"))) {
            deleteQuestions << m.text;
            answer(*deleting);
            return ScriptedAnswerer::message(m);
        }
        if (m.text == QStringLiteral("Сохранить изменения?") ||
            m.text.startsWith(QStringLiteral("Были внесены изменения"))) {
            answer(givingUp ? Answer::No : Answer::Yes);
        } else if (m.text.startsWith(QStringLiteral("Внести изменения в журнал посещаемости"))) {
            // Marks an illness offers to put into the attendance journal: taken, so that they
            // follow her illness (where nothing would change, nothing is asked).
            answer(attendanceYes ? Answer::Yes : Answer::No);
        } else if (m.text.contains(QStringLiteral("входит в период болезни"))) {
            // Her act on a day an illness marks: asked, and «Нет».
            illnessDayQuestions << m.text;
            answer(illnessDayAnswer);
        } else if (m.text.startsWith(QStringLiteral("Заполнить выбранный день (")) &&
                   m.text.endsWith(QStringLiteral(") по умолчанию?"))) {
            answer(Answer::Ok);
        } else if (m.text.startsWith(QStringLiteral("Список \"")) &&
                   m.text.contains(QStringLiteral("\" пуст: "))) {
            // A list she enters empty says why: a batch list on a day nothing was in stock (her
            // date may be one of a walk's values), a vaccine list of a kind no vaccine is given
            // for (an earlier walk may have left it so). Hers to read; the offer to open the
            // book is declined.
            if (m.text.contains(QStringLiteral("Открыть справочник"))) answer(Answer::No);
        } else if (m.text.startsWith(QStringLiteral("Дата рождения не введена: предложена"))) {
            // A new record's birth date left as the window proposed it: stored as shown.
            answer(Answer::Yes);
        } else if (m.text.contains(QStringLiteral("сохранить как черновик"))) {
            // The document keeps its state: approving or taking back an approval is her choice.
            answer(approved ? Answer::Yes : Answer::No);
        } else {
            seen << m.text;
        }
        return ScriptedAnswerer::message(m);
    }
};

}  // namespace

class TestWalks : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    sqlite3* fixture = nullptr;
    WalkAnswers* answers = nullptr;
    // A list whose stored rows open in an entry window.
    struct Target {
        RegisterCode code;
        ListPart part;
        bool toolbar = true;  // its rows open by «Изменить» too
    };
    QList<Target> targets;
    // Every list window with stored rows, those whose rows open in no window too.
    QList<RegisterCode> listed;
    QStringList faults;
    int walks = 0;
    // The warnings the walked card may give of a disease chosen twice (HeldDiseaseWarnings).
    QStringList heldDiseases;
    // The date boxes the walked record opened with a day after today in (DatesAfterToday).
    QStringList storedAfterToday;
    bool failedBefore = false;  // a walk has failed in this run

    kv::core::frmMain* main() const { return kv::core::frmMain::Instance(); }

    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A window still open given up as she closes it (its question answered «Нет»), or ended.
    void giveUp(QDialog& d) {
        if (!d.isVisible()) return;
        answers->givingUp = true;
        d.close();
        answers->givingUp = false;
        if (d.isVisible()) d.done(QDialog::Rejected);
    }

    // The group entries walk the fixture's rolls (a group's children on a day): the walks
    // before them store her values, a child moved or a group renamed among them, so these
    // start from the fixture again.
    void restoreFixture() {
        closeLists();
        settle();
        QVERIFY(fixture && kv::test::CopyDatabase(fixture, App().AppDb->Handle()));
    }

    // The list of `code` opens on its first entries again: the choices of its filters that
    // the settings keep are forgotten.
    static void forgetListChoices(RegisterCode code) {
        for (const char* key : {"DG%1", "DG%1_0", "DG%1_1", "DGK%1_0", "DGK%1_1"})
            kv::settings::DeleteSetting(QStringLiteral("User"), QString::fromLatin1(key).arg(code));
    }

    frmSprav* openList(RegisterCode code) {
        QApplication::setActiveWindow(main());
        App().CurrentRegisterCode = code;
        kv::core::OpenRegisterWindow();
        settle();
        for (QMdiSubWindow* sub : main()->mdiArea()->subWindowList()) {
            auto* list = qobject_cast<frmSprav*>(sub->widget());
            if (!list || list->WindowRegisterCode() != code) continue;
            list->FinishFill();
            return list;
        }
        return nullptr;
    }

    void closeLists() {
        main()->mdiArea()->closeAllSubWindows();
        settle();
    }

    // The box she entered herself, by a click into it or Tab: the one box the wheel and the
    // pressed wheel may change. Any other focus (the window's own at opening, after a message)
    // is not hers.
    QPointer<QWidget> herBox;

    // The box she is in after an act that may have moved the focus by her hand.
    void enteredByHer() { herBox = Focus() ? BoxOf(Focus()) : nullptr; }

    // After an act: the focus the program moved elsewhere is not hers.
    void keepHerBox() {
        if (!Focus() || BoxOf(Focus()) != herBox) herBox = nullptr;
    }

    // Keys taken back in the box she is in, which therefore shows what it showed: letters in a
    // list box followed by a letter that starts no entry, taken back by Backspace, or Delete
    // then a stray letter, or a text pasted that names no entry; in a text, date, time or
    // number box keys, Delete or a paste taken back by Ctrl+Z or Backspace.
    void keysTakenBack(QWidget& window, QRandomGenerator& rng, KeyboardLayout layout, Trace& trace,
                       bool stepBack = false) {
        QWidget* focus = Focus() ? BoxOf(Focus()) : nullptr;
        if (!focus || !Typeable(Focus()) || Focus()->window() != &window) return;
        if (auto* combo = qobject_cast<QComboBox*>(focus)) {
            if (!combo->isEditable() || combo->count() == 0) return;
            const int how = stepBack ? 5 : int(rng.bounded(6));
            if (how == 5) {  // a step to the next entry and back with the arrow keys
                // From the entry the box shows as held: after letters that start no entry the
                // arrows step from the type-ahead's offer, a choice of hers.
                const int at = combo->currentIndex();
                if (at < 0 || combo->count() < 2 || combo->currentText() != combo->itemText(at))
                    return;
                const bool last = at == combo->count() - 1;
                SendKey(Focus(), last ? Qt::Key_Up : Qt::Key_Down);
                SendKey(Focus(), last ? Qt::Key_Down : Qt::Key_Up);
                trace.add(QStringLiteral("%1 in %2")
                              .arg(last ? QStringLiteral("Up, Down") : QStringLiteral("Down, Up"),
                                   NameOf(focus)));
                if (combo->currentIndex() != at)
                    report(QStringLiteral("the arrows back left %1 for %2 in %3")
                               .arg(combo->currentIndex())
                               .arg(at)
                               .arg(NameOf(focus)),
                           trace, {});
                return;
            }
            if (how == 2) {  // Delete over what she selected, then a stray letter
                SendKey(Focus(), Qt::Key_Delete);
                kv::test::TypeAsKeyboard(Focus(), StrayLetter(layout), layout);
                trace.add(
                    QStringLiteral("Delete, «%1» in %2").arg(StrayLetter(layout), NameOf(focus)));
                return;
            }
            if (how == 3) {  // a paste that names no entry
                QGuiApplication::clipboard()->setText(StrayLetter(layout) + StrayLetter(layout));
                Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_V);
                trace.add(QStringLiteral("Ctrl+V «%1» in %2")
                              .arg(StrayLetter(layout) + StrayLetter(layout), NameOf(focus)));
                return;
            }
            const QString entry = combo->itemText(int(rng.bounded(combo->count()))).trimmed();
            const bool cyrillic =
                !entry.isEmpty() && entry.at(0).script() == QChar::Script_Cyrillic;
            if (entry.isEmpty() || !entry.at(0).isLetter() ||
                cyrillic != (layout == KeyboardLayout::Ru))
                return;
            QString typed = entry.left(1 + int(rng.bounded(2)));
            if (rng.bounded(2)) typed = typed.toLower();
            kv::test::TypeAsKeyboard(Focus(), typed, layout);
            if (how == 4) {
                Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Z);
                trace.add(QStringLiteral("typed «%1», Ctrl+Z in %2").arg(typed, NameOf(focus)));
            } else if (how == 0) {
                kv::test::TypeAsKeyboard(Focus(), StrayLetter(layout), layout);
                trace.add(QStringLiteral("typed «%1» and «%2» in %3")
                              .arg(typed, StrayLetter(layout), NameOf(focus)));
            } else {
                // Backspace over her letters, then one that starts no entry: a box emptied and
                // typed into again gives back the entry it held (one left empty is emptied).
                kv::test::TypeAsKeyboard(Focus(), QString(typed.size(), u'\b'), layout);
                kv::test::TypeAsKeyboard(Focus(), StrayLetter(layout), layout);
                trace.add(QStringLiteral("typed «%1», Backspace ×%2, «%3» in %4")
                              .arg(typed)
                              .arg(typed.size())
                              .arg(StrayLetter(layout), NameOf(focus)));
            }
            return;
        }
        const bool spin = qobject_cast<QAbstractSpinBox*>(focus);
        const bool dated = qobject_cast<QDateTimeEdit*>(focus);
        // A spin, date or time box holds the focus for the text inside it.
        auto* line = spin ? focus->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(Focus());
        auto* memo = qobject_cast<QPlainTextEdit*>(Focus());
        const auto shown = [&] {
            return line ? line->text() : memo ? memo->toPlainText() : QString();
        };
        const QString before = shown();
        // A plain text box's own undo would take back her earlier typing with these keys: there
        // they are taken back key by key, from a cursor with nothing selected.
        const bool plain = (line || memo) && !spin && !dated;
        if (plain &&
            ((line && line->hasSelectedText()) || (memo && memo->textCursor().hasSelection())))
            SendKey(Focus(), Qt::Key_End);
        switch (rng.bounded(3)) {
            case 0: {  // a paste, taken back
                if (spin && !dated) return;
                QString pasted = layout == KeyboardLayout::Ru ? QStringLiteral("Вставка")
                                                              : QStringLiteral("paste");
                if (dated)
                    pasted = qobject_cast<QTimeEdit*>(focus) ? QStringLiteral("9:15")
                                                             : QStringLiteral("01.03.2021");
                QGuiApplication::clipboard()->setText(pasted);
                const QString was = shown();
                Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_V);
                if (dated && shown() == was) {
                    trace.add(
                        QStringLiteral("Ctrl+V «%1», refused in %2").arg(pasted, NameOf(focus)));
                } else if (dated) {
                    Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Z);
                    trace.add(
                        QStringLiteral("Ctrl+V «%1», Ctrl+Z in %2").arg(pasted, NameOf(focus)));
                } else {
                    const qsizetype added = std::max<qsizetype>(0, shown().size() - was.size());
                    kv::test::TypeAsKeyboard(Focus(), QString(added, u'\b'), layout);
                    trace.add(QStringLiteral("Ctrl+V «%1», Backspace ×%2 in %3")
                                  .arg(pasted)
                                  .arg(added)
                                  .arg(NameOf(focus)));
                }
                break;
            }
            case 1: {  // Delete at the start, the character typed again
                if (!plain) return;
                // The start of the whole text: of a text of several lines, Ctrl+Home.
                if (memo)
                    Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Home);
                else
                    SendKey(Focus(), Qt::Key_Home);
                const QString text = shown();
                if (text.isEmpty()) break;
                const QChar c = text.at(0);
                if (!c.isLetterOrNumber()) break;
                SendKey(Focus(), Qt::Key_Delete);
                kv::test::TypeAsKeyboard(
                    Focus(), QString(c),
                    c.script() == QChar::Script_Cyrillic ? KeyboardLayout::Ru : KeyboardLayout::Us);
                trace.add(QStringLiteral("Home, Delete, «%1» in %2").arg(c).arg(NameOf(focus)));
                break;
            }
            default: {  // keys, then each taken back
                const QString keys = spin && !dated ? QString::number(rng.bounded(1, 10))
                                     : layout == KeyboardLayout::Ru ? QStringLiteral("ж5Ю")
                                                                    : QStringLiteral("x7Q");
                const QString typed = keys.left(1 + int(rng.bounded(keys.size())));
                const QString was = shown();
                kv::test::TypeAsKeyboard(Focus(), typed, layout);
                if (!plain && shown() == was) {
                    // Keys the box refused changed nothing: Ctrl+Z would take back her earlier
                    // typing, which she does not mean.
                    trace.add(
                        QStringLiteral("typed «%1», refused in %2").arg(typed, NameOf(focus)));
                } else if (!plain) {
                    Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Z);
                    trace.add(QStringLiteral("typed «%1», Ctrl+Z in %2").arg(typed, NameOf(focus)));
                } else {
                    const qsizetype added = std::max<qsizetype>(0, shown().size() - was.size());
                    kv::test::TypeAsKeyboard(Focus(), QString(added, u'\b'), layout);
                    trace.add(QStringLiteral("typed «%1», Backspace ×%2 in %3")
                                  .arg(typed)
                                  .arg(added)
                                  .arg(NameOf(focus)));
                }
                break;
            }
        }
        if (shown() != before)
            report(QStringLiteral("keys taken back left «%1» for «%2»").arg(shown(), before), trace,
                   {});
    }

    // The wheel over the date, time or number box she is in, one notch, then one notch back
    // with Ctrl held, or the other way round: Ctrl steps as the wheel alone does, and the box
    // shows what it showed.
    void wheelTakenBack(QWidget& window, QWidget* box, QPoint at, QRandomGenerator& rng,
                        Trace& trace) {
        auto* spin = qobject_cast<QAbstractSpinBox*>(box);
        if (!spin || spin->isReadOnly() || box->window() != &window) return;
        QLineEdit* edit = box->findChild<QLineEdit*>();
        if (!edit) return;
        const QString before = edit->text();
        const int first = rng.bounded(2) ? 1 : -1;
        const bool ctrlFirst = rng.bounded(2);
        // A step from an empty date starts at today: no notch takes that back.
        if (before.trimmed().isEmpty()) return;
        kv::test::WheelOver(box, first, at, ctrlFirst ? Qt::ControlModifier : Qt::NoModifier);
        settle();
        // At the end of its range (the first of a month in the day part) the first notch moves
        // nothing: there is nothing to take back, and a notch the other way would be a step of
        // her own.
        const bool moved = edit->text() != before;
        if (!moved) {
            trace.add(QStringLiteral("wheel %1%2 over her %3, at the end of its range")
                          .arg(first)
                          .arg(ctrlFirst ? QStringLiteral(" with Ctrl") : QString())
                          .arg(NameOf(box)));
            return;
        }
        kv::test::WheelOver(box, -first, at, ctrlFirst ? Qt::NoModifier : Qt::ControlModifier);
        settle();
        trace.add(
            QStringLiteral("wheel %1 over her %2, then %3%4")
                .arg(first)
                .arg(NameOf(box))
                .arg(-first)
                .arg(ctrlFirst ? QStringLiteral(" (Ctrl first)") : QStringLiteral(" with Ctrl")));
        if (edit->text() != before)
            report(QStringLiteral("a notch and a notch back left «%1» for «%2»")
                       .arg(edit->text(), before),
                   trace, {});
    }

    // The acts of one walk in an entry window that choose nothing, sent as the platform sends a
    // hand's: the mouse to the window at a point, which hands it to the widget under it; keys
    // to the focus.
    void walkWindow(QDialog& window, QRandomGenerator& rng, Trace& trace) {
        const int acts = 12 + int(rng.bounded(24));
        keepHerBox();
        for (int i = 0; i < acts && window.isVisible(); ++i) {
            const QList<QWidget*> boxes = Boxes(window);
            if (boxes.isEmpty()) return;
            QWidget* box = boxes.at(int(rng.bounded(boxes.size())));
            const KeyboardLayout layout = rng.bounded(2) ? KeyboardLayout::Ru : KeyboardLayout::Us;
            // A point of the box she may point at: anywhere on it but its list's arrow.
            const QRect r = box->rect();
            const QPoint at(2 + int(rng.bounded(std::max(1, r.width() - 24))),
                            std::max(1, r.height() / 2));
            switch (rng.bounded(11)) {
                case 10: {  // a list box clicked into, a step to the next entry and back
                    auto* combo = qobject_cast<QComboBox*>(box);
                    if (!combo || !combo->isEditable() || combo->currentIndex() < 0) break;
                    kv::test::ClickOver(combo, at);
                    CloseOpenPopup(window, trace);
                    if (!Focus() || BoxOf(Focus()) != combo) break;
                    herBox = combo;
                    trace.add(QStringLiteral("click into %1 at %2").arg(NameOf(box)).arg(at.x()));
                    keysTakenBack(window, rng, layout, trace, true);
                    break;
                }
                case 0:
                case 1: {  // the wheel over a box she has not entered, a modifier held or not
                    if (box == herBox) {
                        wheelTakenBack(window, box, at, rng, trace);
                        break;
                    }
                    static const Qt::KeyboardModifiers held[] = {
                        Qt::NoModifier, Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier};
                    const Qt::KeyboardModifiers mods = held[rng.bounded(4)];
                    const int notches = rng.bounded(2) ? 1 : -1;
                    kv::test::WheelOver(box, notches, at, mods);
                    trace.add(QStringLiteral("wheel %1%2 over %3")
                                  .arg(notches)
                                  .arg(mods == Qt::ControlModifier ? QStringLiteral(" with Ctrl")
                                       : mods == Qt::ShiftModifier ? QStringLiteral(" with Shift")
                                                                   : QString())
                                  .arg(NameOf(box)));
                    break;
                }
                case 2: {  // the wheel pressed over a box she has not entered
                    if (box == herBox) break;
                    const bool held = rng.bounded(2);
                    if (QGuiApplication::clipboard()->supportsSelection())
                        QGuiApplication::clipboard()->setText(
                            held ? QStringLiteral("Ягодка") : QString(), QClipboard::Selection);
                    QWidget* before = Focus();
                    kv::test::MiddleClickOver(box, at);
                    trace.add(QStringLiteral("middle click over %1%2")
                                  .arg(NameOf(box),
                                       held ? QStringLiteral(" (selection held)") : QString()));
                    // Nothing at all in a list, number, date, time or text box: no paste, and no
                    // focus either (a tick box takes the focus, and nothing else).
                    if (Focus() != before && !qobject_cast<QCheckBox*>(box))
                        report(QStringLiteral("a middle click took the focus to %1")
                                   .arg(NameOf(BoxOf(Focus()))),
                               trace, {});
                    break;
                }
                case 3: {  // a click into a box (a check box would change: it is left alone)
                    if (qobject_cast<QCheckBox*>(box)) break;
                    kv::test::ClickOver(box, at);
                    CloseOpenPopup(window, trace);
                    if (Focus() && BoxOf(Focus()) == box) herBox = box;
                    trace.add(QStringLiteral("click into %1 at %2").arg(NameOf(box)).arg(at.x()));
                    // In a text box the click puts the cursor where she clicked: a letter typed
                    // there and taken back by Backspace leaves the text as it was.
                    auto* line = qobject_cast<QLineEdit*>(Focus());
                    auto* memo = qobject_cast<QPlainTextEdit*>(Focus());
                    if (herBox != box || BoxOf(Focus()) != Focus() || !Typeable(Focus()) ||
                        (!line && !memo) || rng.bounded(2))
                        break;
                    // A box filled to its length takes no letter, and Backspace would take hers.
                    if (line && line->text().size() >= line->maxLength()) break;
                    settle();
                    const auto shown = [&] { return line ? line->text() : memo->toPlainText(); };
                    const QString before = shown();
                    kv::test::TypeAsKeyboard(Focus(), StrayLetter(layout) + u'\b', layout);
                    trace.add(QStringLiteral("«%1», Backspace in %2")
                                  .arg(StrayLetter(layout), NameOf(box)));
                    if (shown() != before)
                        report(QStringLiteral("a letter typed after a click and taken back left "
                                              "«%1» for «%2»")
                                   .arg(shown(), before),
                               trace, {});
                    break;
                }
                case 4: {  // Tab or Shift+Tab
                    if (rng.bounded(2)) {
                        SendKey(KeyTarget(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                        trace.add(QStringLiteral("Tab"));
                    } else {
                        Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_Backtab);
                        trace.add(QStringLiteral("Shift+Tab"));
                    }
                    enteredByHer();
                    break;
                }
                case 5:
                case 6:  // keys taken back in the box that has the focus
                    keysTakenBack(window, rng, layout, trace);
                    break;
                case 7: {  // Home, End, Left, Right; PageUp, PageDown in a date or time box
                    static const Qt::Key keys[] = {Qt::Key_Home,  Qt::Key_End,    Qt::Key_Left,
                                                   Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown};
                    static const char* names[] = {"Home",  "End",    "Left",
                                                  "Right", "PageUp", "PageDown"};
                    const bool dated = Focus() && qobject_cast<QDateTimeEdit*>(BoxOf(Focus()));
                    const int k = int(rng.bounded(dated ? 6 : 4));
                    SendKey(KeyTarget(), keys[k]);
                    trace.add(QString::fromLatin1(names[k]));
                    break;
                }
                case 8: {  // a drop-down list opened and closed with Esc
                    auto* combo = qobject_cast<QComboBox*>(box);
                    if (!combo) break;
                    QStyleOptionComboBox option;
                    option.initFrom(combo);
                    option.editable = combo->isEditable();
                    const QRect arrow = combo->style()->subControlRect(
                        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
                    const int at = combo->currentIndex();
                    kv::test::ClickOver(combo, arrow.center());
                    // Enter on the entry the open list points at, the one the box shows: the
                    // list closes, and nothing else happens.
                    if (QWidget* popup = QApplication::activePopupWidget();
                        popup && at >= 0 && rng.bounded(2)) {
                        // Ctrl held or not: the window's Ctrl+Enter waits until she has seen
                        // her choice.
                        const bool ctrl = rng.bounded(2);
                        QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup;
                        if (ctrl)
                            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_Control, QString(),
                                                Qt::ControlModifier);
                        SendKey(target, Qt::Key_Return, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                                QStringLiteral("\r"));
                        if (ctrl && KeyTarget())
                            QTest::sendKeyEvent(QTest::Release, KeyTarget(), Qt::Key_Control,
                                                QString(), Qt::NoModifier);
                        settle();
                        trace.add(QStringLiteral("list of %1 opened, %2")
                                      .arg(NameOf(box), ctrl ? QStringLiteral("Ctrl+Enter")
                                                             : QStringLiteral("Enter")));
                        if (!window.isVisible()) {
                            report(QStringLiteral("Enter in an open list closed the window"), trace,
                                   {});
                            return;
                        }
                    } else {
                        trace.add(QStringLiteral("list of %1 opened, Esc").arg(NameOf(box)));
                    }
                    CloseOpenPopup(window, trace);
                    if (Focus() && BoxOf(Focus()) == combo) herBox = combo;
                    break;
                }
                case 9: {  // a modifier alone, on the way to a key she did not press
                    static const Qt::Key keys[] = {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt};
                    const Qt::Key key = keys[rng.bounded(3)];
                    if (Focus()) QTest::keyClick(Focus(), key);
                    trace.add(QStringLiteral("modifier key alone"));
                    break;
                }
            }
            settle();
            keepHerBox();
            if (window.isVisible() && !QApplication::activePopupWidget() &&
                QApplication::activeWindow() == &window && Focus() && Focus()->window() != &window)
                report(QStringLiteral("the keys go to another window than the one she works in"),
                       trace, {NameOf(Focus())});
            if (Verbose()) {
                auto* e = qobject_cast<QLineEdit*>(Focus());
                QStringList lists;
                for (QComboBox* c : window.findChildren<QComboBox*>())
                    if (c->isVisible()) lists << NameOf(c) + u'=' + c->currentText();
                qInfo("    lists %s", qPrintable(lists.join(u' ')));
                qInfo("    focus %s shows «%s», active %s, hers %s",
                      qPrintable(NameOf(BoxOf(Focus()))), e ? qPrintable(e->text()) : "",
                      qPrintable(NameOf(QApplication::activeWindow())), qPrintable(NameOf(herBox)));
            }
        }
    }

    // Every list box of the window she may change stepped to the next entry and back with the
    // arrow keys, after a click into it: each shows the entry it showed, and what followed from
    // the step is taken back with it.
    void everyChoiceTakenBack(QDialog& window, Trace& trace) {
        for (QComboBox* combo : window.findChildren<QComboBox*>()) {
            if (!window.isVisible() || !combo->isVisible() || !combo->isEnabled() ||
                !combo->isEditable() || combo->count() < 2 || combo->window() != &window)
                continue;
            const int at = combo->currentIndex();
            if (at < 0 || combo->currentText() != combo->itemText(at)) continue;
            kv::test::ClickOver(combo, QPoint(10, combo->height() / 2));
            CloseOpenPopup(window, trace);
            if (!Focus() || BoxOf(Focus()) != combo) continue;
            herBox = combo;
            const bool last = at == combo->count() - 1;
            SendKey(Focus(), last ? Qt::Key_Up : Qt::Key_Down);
            settle();
            if (Focus() && BoxOf(Focus()) == combo)
                SendKey(Focus(), last ? Qt::Key_Down : Qt::Key_Up);
            settle();
            CloseOpenPopup(window, trace);
            trace.add(QStringLiteral("%1 in %2")
                          .arg(last ? QStringLiteral("Up, Down") : QStringLiteral("Down, Up"),
                               NameOf(combo)));
            if (combo->currentIndex() != at)
                report(QStringLiteral("the arrows back left %1 for %2 in %3")
                           .arg(combo->currentIndex())
                           .arg(at)
                           .arg(NameOf(combo)),
                       trace, answers->seen);
        }
        keepHerBox();
    }

    // A click into one of the window's list boxes she may type into, and a letter that starts
    // no entry typed after its text. False when the window has none.
    bool strayLetterInAList(QDialog& window, QRandomGenerator& rng, Trace& trace) {
        QList<QComboBox*> lists;
        for (QComboBox* combo : window.findChildren<QComboBox*>())
            if (combo->isVisible() && combo->isEnabled() && combo->isEditable() &&
                combo->window() == &window && combo->currentIndex() >= 0)
                lists << combo;
        if (lists.isEmpty()) return false;
        QComboBox* combo = lists.at(int(rng.bounded(lists.size())));
        kv::test::ClickOver(combo, QPoint(10, combo->height() / 2));
        CloseOpenPopup(window, trace);
        if (!Focus() || BoxOf(Focus()) != combo) return false;
        herBox = combo;
        const KeyboardLayout layout = rng.bounded(2) ? KeyboardLayout::Ru : KeyboardLayout::Us;
        SendKey(Focus(), Qt::Key_End);
        kv::test::TypeAsKeyboard(Focus(), StrayLetter(layout), layout);
        trace.add(
            QStringLiteral("click into %1, End, «%2»").arg(NameOf(combo), StrayLetter(layout)));
        return true;
    }

    // Closes the window a random way, with «Да» to the question about saving; `givingUp`: a
    // way that asks, answered «Нет»; `asking`: a way that asks, answered «Да».
    void closeWindow(QDialog& window, QRandomGenerator& rng, Trace& trace, bool givingUp = false,
                     bool asking = false) {
        CloseOpenPopup(window, trace);
        const QString answer = givingUp ? QStringLiteral("«Нет»") : QStringLiteral("«Да»");
        QPushButton* ok = Button(window, {"OK", "ОК", "Сохранить прививку"});
        QPushButton* cancel = Button(window, {"Отмена"});
        // The vaccination card takes neither Ctrl+Enter nor Esc, and its save keeps it open:
        // saved or not, it closes by its close box.
        if (qobject_cast<kv::vaccination::card::ui::FrmSprav2*>(&window)) {
            if (ok && !givingUp && rng.bounded(2)) {
                trace.add(QStringLiteral("close: «Сохранить прививку», ×, «Да»"));
                kv::test::ClickOver(ok, ok->rect().center());
            } else {
                trace.add(QStringLiteral("close: ×, ") + answer);
            }
            window.close();
            settle();
            return;
        }
        switch (givingUp || asking ? 2 + rng.bounded(3) : rng.bounded(5)) {
            case 0:
                if (ok) {
                    trace.add(QStringLiteral("close: OK"));
                    kv::test::ClickOver(ok, ok->rect().center());
                    break;
                }
                [[fallthrough]];
            case 1:
                // The documents window closes by its default button; Ctrl+Enter is no key of
                // its.
                if (qobject_cast<kv::stock::ui::frmPFSch*>(&window)) {
                    trace.add(QStringLiteral("close: Enter"));
                    if (ok) ok->setFocus();
                    SendKey(KeyTarget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                    break;
                }
                trace.add(QStringLiteral("close: Ctrl+Enter"));
                if (QApplication::activeWindow() != &window) QApplication::setActiveWindow(&window);
                Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Return, QStringLiteral("\r"));
                break;
            case 2:
                trace.add(QStringLiteral("close: Esc, ") + answer);
                if (QApplication::activeWindow() != &window) QApplication::setActiveWindow(&window);
                SendKey(KeyTarget(), Qt::Key_Escape);
                break;
            case 3:
                if (cancel) {
                    trace.add(QStringLiteral("close: Отмена, ") + answer);
                    kv::test::ClickOver(cancel, cancel->rect().center());
                    break;
                }
                [[fallthrough]];
            default:
                trace.add(QStringLiteral("close: ×, ") + answer);
                window.close();
                break;
        }
        settle();
    }

    // The lists that another window's commands are given up in before the opening.
    void givenUpElsewhere(RegisterCode code, QRandomGenerator& rng, Trace& trace) {
        const int what = int(rng.bounded(3));
        if (what == 0) return;
        const RegisterCode other = targets.at(int(rng.bounded(targets.size()))).code;
        if (other == code) return;
        // A document's copy is stored as it opens, once she answers about its lines: that is a
        // copy she made, not one given up.
        if (what == 1 && other >= kv::core::RegOrders && other <= kv::core::RegWriteOffs) return;
        frmSprav* list = openList(other);
        if (!list || list->RowCount(ListPart::Upper) == 0) return;
        const QString key = what == 1 ? QStringLiteral("keyCopy") : QStringLiteral("keyAdd");
        QAction* button = kv::core::ToolbarButton(list->Toolbar1(), key);
        if (!button || !button->isEnabled() || !button->isVisible()) return;
        answers->next = [&](QDialog& d) {
            // The new record or the copy walked as a stored one is, then given up.
            QApplication::setActiveWindow(&d);
            trace.add(QStringLiteral("opened «%1»").arg(d.windowTitle()));
            if (rng.bounded(2)) walkWindow(d, rng, trace);
            CloseOpenPopup(d, trace);
            if (!d.isVisible()) return int(QDialog::Rejected);
            if (qobject_cast<kv::vaccination::card::ui::FrmSprav2*>(&d)) {
                // The vaccination card takes no Esc: its close box, and «Нет».
                d.close();
            } else if (what == 1) {
                QTest::keyClick(Focus() && Focus()->window() == &d ? Focus() : &d, Qt::Key_Escape);
            } else if (QPushButton* c = Button(d, {"Отмена"})) {
                kv::test::ClickOver(c, c->rect().center());
            } else {
                // The vaccination card has no «Отмена»: its close box, and «Нет».
                d.close();
            }
            settle();
            if (d.isVisible()) {
                report(QStringLiteral("%1: the given up window stayed open").arg(other), trace,
                       answers->seen);
                d.done(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        };
        trace.add(QStringLiteral("in list %1: %2").arg(other).arg(key));
        answers->givingUp = true;
        button->trigger();
        settle();
        answers->givingUp = false;
        answers->next = {};
    }

    // Opens the stored row at `row` of a list the way `how` says: a double click, Enter, or
    // the toolbar's «Изменить» (the upper list's only).
    void openRow(frmSprav& list, ListPart part, int row, int how, Trace& trace) {
        const bool upper = part == ListPart::Upper;
        QTreeView* view = upper ? list.Спр() : list.Спр2();
        list.SelectRowAt(part, row);
        view->setFocus();
        // Where the selected row stands on screen, whatever the list's sort.
        const QModelIndex at = view->currentIndex();
        view->scrollTo(at);
        settle();
        const QRect r = view->visualRect(at);
        switch (upper ? how : how % 2) {
            case 0:
                trace.add(QStringLiteral("open: double click"));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
                break;
            case 1:
                trace.add(QStringLiteral("open: Enter"));
                QTest::keyClick(view, Qt::Key_Return);
                break;
            default:
                trace.add(QStringLiteral("open: toolbar"));
                kv::core::ToolbarButton(list.Toolbar1(), QStringLiteral("keyEdit"))->trigger();
                break;
        }
    }

    void report(const QString& what, const Trace& trace, const QStringList& details) {
        faults << what + QStringLiteral("\n    acts: ") + trace.acts.join(QStringLiteral("; ")) +
                      QStringLiteral("\n    ") + details.join(QStringLiteral("\n    "));
    }

    // One walk that chooses nothing over one stored row of `code`.
    // The field she typed her one value into.
    struct Chosen {
        QString caption;
        QString table;  // of the record the editor writes
        QString column;
        QVariant expected;      // what the column must hold after the save
        RegisterCode code = 0;  // the editor's register
        bool left = true;       // she left the box before going on
        // A list box: the list, its kind and fixed entries, and the text it showed as she left
        // it (or as she closed the window from inside it), which the stored key must name.
        bool isList = false;
        QPointer<QComboBox> list;
        int listKind = -1;
        std::span<const kv::core::ListItem> items;
        QString shown;
        // The columns of her row that her value switched off (a head box unticked, a status
        // chosen): the save writes them empty.
        QStringList switchedOff;
    };

    // The columns of the fields a status or tick has switched off since the editor's fields
    // stood switched off as `before` says.
    static QStringList SwitchedOffSince(const kv::registers::editor::ui::frmSD1& editor,
                                        const std::vector<bool>& before) {
        QStringList columns;
        const std::vector<bool> now = editor.FieldsSwitchedOff();
        for (size_t k = 0; k < now.size() && k < before.size(); ++k)
            if (now[k] && !before[k]) columns << editor.Fields[k].Column();
        return columns;
    }

    // A column's value as the save writes a field it empties: null, no text, no tick.
    static bool EmptyValue(const QString& value) {
        const QVariant v = Parsed(value);
        return v.isNull() ||
               (v.typeId() == QMetaType::QString ? v.toString().isEmpty() : v.toDouble() == 0);
    }

    // The columns of her own row that the program's rules write from her value in `chosen`:
    // a vaccination's vaccine and batch follow its kind, the batch the vaccine; a medicine's
    // series tick follows its kind; and the others said below.
    static bool FollowsInRow(const Chosen& chosen, const QString& column) {
        const auto is = [](const QString& a, const char* b) {
            return a.compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
        };
        const QString& table = chosen.table;
        // A medicine of the vaccines' kind needs its series and manufacturer.
        if (is(table, "meds") && is(chosen.column, "STATUS")) return is(column, "SERIAZAV");
        // A member no longer dismissed has no dismissal date.
        if (is(table, "personal") && is(chosen.column, "status")) return is(column, "pdate2");
        // Another solution: the sanitation no longer draws on the old one's batch.
        if (is(table, "J_SAN") && is(chosen.column, "IDM")) return is(column, "id_storage");
        // The screening's control examination ticked proposes its day.
        if (is(table, "J_REG_PAR") && is(chosen.column, "kontrol") && is(column, "jdate2"))
            return true;
        // A treatment or control unticked: the save writes empty what the tick hides, its own
        // section and the later ones.
        if (is(table, "J_REG_PAR") && (is(chosen.column, "cure1") || is(chosen.column, "kontrol") ||
                                       is(chosen.column, "cure2")))
            return !is(column, "IDCH") && !is(column, "IDIAG") && !is(column, "jdate1") &&
                   !is(column, "result1");
        const bool vaccination =
            is(table, "j_priviv") || is(table, "J_PRIVIV_PERS") || is(table, "j_priviv_reaction");
        if (!vaccination) return false;
        // Done or not: a vaccination not done is a plan, without what only its execution holds.
        if (is(chosen.column, "DONE"))
            return !is(column, "IDCH") && !is(column, "IDP") && !is(column, "IDPR") &&
                   !is(column, "jpdate1");
        if (is(chosen.column, "IDPR")) return is(column, "IDM") || is(column, "id_storage");
        if (is(chosen.column, "IDM")) return is(column, "id_storage");
        return false;
    }

    // The row of `table` whose key is `key` in a snapshot; empty when there is none.
    static QString RowOf(const Snapshot& snapshot, const QString& table, const QString& key) {
        for (const auto& [name, rows] : snapshot) {
            if (name.compare(table, Qt::CaseInsensitive) != 0) continue;
            for (const QString& row : rows)
                if (RowKey(row).section(u'=', 1) == key) return row;
        }
        return {};
    }

    // A stored date as the snapshot keeps it ("'2024-03-05"), as a date.
    static QDate DayOf(const QString& kept) {
        return QDate::fromString(kept.mid(1).left(10), Qt::ISODate);
    }

    // Whether a change is her one value in `chosen` or what the program's rules write from it:
    // her column and the columns that follow from it in the row she opened (`record`), and in
    // other tables exactly the rows, columns and values its rules name.
    bool herChange(const Chosen& chosen, qint32 record, const Change& c, const Snapshot& before,
                   const Snapshot& after) const {
        const auto is = [](const QString& a, const char* b) {
            return a.compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
        };
        const QString key = QString::number(record);
        if (c.in(chosen.table)) {
            if (c.kind != Change::Changed || c.key() != key) return false;
            for (const QString& column : c.columns())
                if (column.compare(chosen.column, Qt::CaseInsensitive) != 0 &&
                    !FollowsInRow(chosen, column) &&
                    !(chosen.switchedOff.contains(column, Qt::CaseInsensitive) &&
                      EmptyValue(c.now(column))))
                    return false;
            return true;
        }
        // The row she opened as it was and as it is.
        const QString was = RowOf(before, chosen.table, key), now = RowOf(after, chosen.table, key);
        const auto onlyColumns = [&](std::initializer_list<const char*> columns) {
            for (const QString& column : c.columns())
                if (std::none_of(columns.begin(), columns.end(),
                                 [&](const char* allowed) { return is(column, allowed); }))
                    return false;
            return true;
        };
        // A group's age group: its own history says from when, in a row of that group whose
        // age group is hers.
        if (is(chosen.table, "groupp") && is(chosen.column, "IDTG") && c.in("J_TGROUP")) {
            if (Field(c.row(), QStringLiteral("IDG")) != key || c.kind == Change::Removed)
                return false;
            if (c.kind == Change::Added)
                return Field(c.after, QStringLiteral("IDTG2")) ==
                       Field(now, QStringLiteral("IDTG"));
            return onlyColumns({"IDTG2", "jtgdate"}) &&
                   (!c.columns().contains(QStringLiteral("IDTG2"), Qt::CaseInsensitive) ||
                    c.now(QStringLiteral("IDTG2")) == Field(now, QStringLiteral("IDTG")));
        }
        // A child's arrival: the first row of his group history, his arrival in his first
        // group, dated by it.
        if (is(chosen.table, "child") && is(chosen.column, "date_arrival") && c.in("J_GCHILD"))
            return c.kind == Change::Changed && c.was(QStringLiteral("IDCH")) == key &&
                   c.was(QStringLiteral("IDG1")) == QStringLiteral("0") &&
                   onlyColumns({"jgcdate"}) &&
                   c.now(QStringLiteral("jgcdate")) == Field(now, QStringLiteral("date_arrival"));
        // A child's group: his move from the old group to hers, dated by the day she gave. On
        // the day of his last move that move goes to hers instead, or, back to the group it
        // took him from, is undone.
        if (is(chosen.table, "child") && is(chosen.column, "IDG") && c.in("J_GCHILD")) {
            const QString wasGroup = Field(was, QStringLiteral("IDG"));
            const QString nowGroup = Field(now, QStringLiteral("IDG"));
            if (!answers->moveDay.isValid() || Field(c.row(), QStringLiteral("IDCH")) != key ||
                DayOf(Field(c.row(), QStringLiteral("jgcdate"))) != answers->moveDay)
                return false;
            if (c.kind == Change::Added)
                return Field(c.after, QStringLiteral("IDG1")) == wasGroup &&
                       Field(c.after, QStringLiteral("IDG2")) == nowGroup;
            if (c.kind == Change::Removed)
                return Field(c.before, QStringLiteral("IDG1")) == nowGroup &&
                       Field(c.before, QStringLiteral("IDG2")) == wasGroup;
            return onlyColumns({"IDG2"}) && c.was(QStringLiteral("IDG2")) == wasGroup &&
                   c.now(QStringLiteral("IDG2")) == nowGroup;
        }
        // ... and his marks from that day on are in his new group.
        if (is(chosen.table, "child") && is(chosen.column, "IDG") && answers->moveDay.isValid())
            return movedMark(c, key, Field(was, QStringLiteral("IDG")),
                             Field(now, QStringLiteral("IDG")), answers->moveDay);
        // A batch's quantity or price: its receipt's total, the sum of its batches.
        if (is(chosen.table, "storage") &&
            (is(chosen.column, "quantity") || is(chosen.column, "cost")) && c.in("receipt")) {
            if (c.kind != Change::Changed || c.key() != Field(now, QStringLiteral("id_receipt")) ||
                !onlyColumns({"sum"}))
                return false;
            return std::abs(Parsed(c.now(QStringLiteral("sum"))).toDouble() -
                            ReceiptTotal(after, c.key())) < 0.005;
        }
        // An illness's child or days, on her «Да»: the attendance marks of its child on the
        // days of its period (as it was and as it is) follow it. A day of the period holds the
        // illness's mark; a day it leaves loses that mark and keeps any other.
        if (is(chosen.table, "j_ill") && c.in("j_attend")) {
            const QString child = Field(c.row(), QStringLiteral("IDCH"));
            const QDate day = DayOf(Field(c.row(), QStringLiteral("jdate")));
            const auto within = [&](const QString& row) {
                return Field(row, QStringLiteral("IDCH")) == child &&
                       day >= DayOf(Field(row, QStringLiteral("date1"))) &&
                       day <= DayOf(Field(row, QStringLiteral("date2")));
            };
            const bool inNew = within(now), inOld = within(was);
            const bool marked = c.kind != Change::Removed &&
                                Field(c.row(), QStringLiteral("status")) == QStringLiteral("2");
            const bool unmarked = c.kind != Change::Added &&
                                  c.was(QStringLiteral("status")) == QStringLiteral("2") &&
                                  (c.kind == Change::Removed ||
                                   c.now(QStringLiteral("status")) == QStringLiteral("NULL"));
            if (c.kind == Change::Changed && !onlyColumns({"status", "statusUch"})) return false;
            return (inNew && marked) || ((inNew || inOld) && unmarked);
        }
        return false;
    }

    // An examination stored without its next dates opens showing each a year after the date
    // before it, and any save stores what it showed: in the row she opened (`record`) only.
    static bool nextDatesShown(const Change& c, qint32 record, const QString& herColumn) {
        if (!c.in("personal_med") || c.kind != Change::Changed ||
            c.key() != QString::number(record))
            return false;
        for (const QString& column : c.columns()) {
            if (column.compare(herColumn, Qt::CaseInsensitive) == 0) continue;
            const QString upper = column.toUpper();
            if (c.was(column) != QStringLiteral("NULL") ||
                (upper != QStringLiteral("NEXTDATE") && upper != QStringLiteral("NEXTGELDATE") &&
                 upper != QStringLiteral("NEXTSUNDATE")))
                return false;
        }
        return true;
    }

    // Her value read back from the row she opened (`record`): the value she typed, the tick
    // she gave, or for a list box the key of the row whose name the box showed as she left it.
    // A failure to read it fails the walk; a field its table keeps no column for (a line's sum)
    // is shown, never stored.
    void readBack(const Chosen& chosen, qint32 record, const QString& name, Trace& trace) {
        kv::dao::Database& db = *App().AppDb;
        if (!ColumnsOf(db, chosen.table).contains(chosen.column, Qt::CaseInsensitive)) return;
        QVariant stored;
        bool found = false;
        try {
            const kv::dao::Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(chosen.column, chosen.table, kv::core::RegisterKeyFields(chosen.code)),
                {record});
            found = !rs.Eof();
            if (found) stored = rs.Value(0);
        } catch (const kv::Error& e) {
            report(name + QStringLiteral(": her value could not be read back"), trace,
                   {e.description()});
            return;
        }
        if (!found) {
            report(name + QStringLiteral(": the row she saved is gone"), trace,
                   {QStringLiteral("row %1 of %2").arg(record).arg(chosen.table)});
            return;
        }
        if (chosen.isList) {
            bool known = true;
            bool number = false;
            stored.toString().toInt(&number);
            // A list whose text the row keeps in place of a key.
            const QString entry =
                !stored.isNull() && !number
                    ? stored.toString()
                    : NameOfEntry(db, chosen.listKind, chosen.items, stored.toInt(), known);
            if (!known)
                report(name + QStringLiteral(": no table names the entries of list kind %1")
                                  .arg(chosen.listKind),
                       trace, {chosen.caption});
            else if (!Names(chosen.shown, entry))
                report(name + QStringLiteral(": her choice is not stored"), trace,
                       {QStringLiteral("«%1» of row %2 showed «%3»; the row holds %4, «%5»")
                            .arg(chosen.caption)
                            .arg(record)
                            .arg(chosen.shown, stored.toString(), entry)});
            return;
        }
        if (!SameValue(stored, chosen.expected))
            report(name + QStringLiteral(": her value is not stored"), trace,
                   {QStringLiteral("«%1» of row %2 holds «%3» where she gave «%4»")
                        .arg(chosen.caption)
                        .arg(record)
                        .arg(stored.toString(), chosen.expected.toString())});
    }

    // A whole date or time in a form she types it in, on her layout: parts with or without
    // their leading zeros, a year of four digits or two, any of the separators the box takes
    // («ю» and «б» in the places of "." and "," on the Russian layout), or digits alone.
    static QString WholeValueTyped(const QVariant& value, KeyboardLayout layout,
                                   QRandomGenerator& rng) {
        const bool ru = layout == KeyboardLayout::Ru;
        const auto pad = [&rng](int n) {
            return rng.bounded(2) ? QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'))
                                  : QString::number(n);
        };
        if (value.typeId() == QMetaType::QTime) {
            const QTime t = value.toTime();
            const QString minutes = QStringLiteral("%1").arg(t.minute(), 2, 10, QChar(u'0'));
            if (rng.bounded(5) == 0)
                return QStringLiteral("%1").arg(t.hour(), 2, 10, QChar(u'0')) + minutes;
            static const QString us[] = {QStringLiteral(":"), QStringLiteral("."),
                                         QStringLiteral(" "), QStringLiteral("-"),
                                         QStringLiteral(",")};
            static const QString ruKeys[] = {QStringLiteral("ж"), QStringLiteral("ю"),
                                             QStringLiteral("б"), QStringLiteral(" "),
                                             QStringLiteral(":")};
            const QString sep = ru ? ruKeys[rng.bounded(5)] : us[rng.bounded(5)];
            return pad(t.hour()) + sep + minutes;
        }
        const QDate d = value.toDate();
        if (rng.bounded(6) == 0) return d.toString(QStringLiteral("ddMMyyyy"));
        static const QString us[] = {QStringLiteral("."),  QStringLiteral(","),
                                     QStringLiteral("/"),  QStringLiteral("-"),
                                     QStringLiteral("\\"), QStringLiteral(" ")};
        static const QString ruKeys[] = {
            QStringLiteral("ю"), QStringLiteral("б"), QStringLiteral("ю"),  QStringLiteral("б"),
            QStringLiteral("-"), QStringLiteral(" "), QStringLiteral("\\"), QStringLiteral(".")};
        const QString sep = ru ? ruKeys[rng.bounded(8)] : us[rng.bounded(6)];
        const QString year = rng.bounded(3) == 0
                                 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QChar(u'0'))
                                 : QString::number(d.year());
        return pad(d.day()) + sep + pad(d.month()) + sep + year;
    }

    // Her one value in the date or time field `i`: the box entered by Tab (all it shows
    // selected) or by a click at any point of it (left of its text, on a part, right of it,
    // anywhere), then a whole value typed in one of her forms; or a part double-clicked and
    // typed over. The box shows her value as the typing ends, with no key refused but a stray
    // letter. False when the field cannot be entered.
    bool typeWholeValue(kv::registers::editor::ui::frmSD1& editor, int i, QRandomGenerator& rng,
                        KeyboardLayout layout, Trace& trace, Chosen& chosen) {
        using kv::core::FieldKind;
        QWidget* control = editor.GetFieldControl(i);
        auto* box = qobject_cast<QDateTimeEdit*>(control);
        auto* typing = dynamic_cast<kv::core::BoxTyping*>(control);
        QLineEdit* edit = control->findChild<QLineEdit*>();
        if (!box || !edit) return false;
        const bool dated = editor.Fields[size_t(i)].kind == FieldKind::Date;
        const int parts = dated ? 3 : 2;
        const QDate shownDate =
            editor.DateValue(i).isValid() ? editor.DateValue(i) : QDate::currentDate();
        const bool hasValue = dated ? editor.DateValue(i).isValid() : box->time().isValid();
        QString typed, how;
        QVariant expected;
        int stray = 0;
        if (dated && hasValue && rng.bounded(4) == 0) {
            // The day or the month double-clicked and typed over, two digits: the other parts
            // stay.
            const int part = int(rng.bounded(2));
            const QDate date =
                part == 0 ? QDate(shownDate.year(), shownDate.month(), 1 + int(rng.bounded(28)))
                          : QDate(shownDate.year(), 1 + int(rng.bounded(12)), shownDate.day());
            if (!date.isValid()) return false;
            kv::test::ClickOver(edit, kv::test::PointAtPart(*edit, part), true);
            if (!Focus() || BoxOf(Focus()) != control) return false;
            typed = date.toString(part == 0 ? QStringLiteral("dd") : QStringLiteral("MM"));
            how = part == 0 ? QStringLiteral("the day double-clicked")
                            : QStringLiteral("the month double-clicked");
            expected = date;
        } else {
            if (dated) {
                // A few days either way; now and then a day of the month's start, which needs
                // its separators when typed without a zero, or a date months back, before the
                // period its list shows.
                QDate date = shownDate.addDays(rng.bounded(2) ? 1 + int(rng.bounded(5))
                                                              : -1 - int(rng.bounded(5)));
                switch (rng.bounded(5)) {
                    case 0:
                        date = QDate(date.year(), date.month(), 1 + int(rng.bounded(3)));
                        break;
                    case 1:
                        date = shownDate.addMonths(-1 - int(rng.bounded(2)));
                        break;
                    default:
                        break;
                }
                expected = date;
            } else {
                const QTime shown = box->time().isValid() ? box->time() : QTime(10, 0);
                const QTime time = shown.addSecs(60 * (5 + 5 * int(rng.bounded(10))));
                expected = QTime(time.hour(), time.minute());
            }
            typed = WholeValueTyped(expected, layout, rng);
            // Now and then a letter slips in among the digits of the last part, refused, and
            // the digits run on.
            if (rng.bounded(4) == 0 && typed.size() > 2) {
                typed.insert(typed.size() - 1, StrayLetter(layout));
                stray = 1;
            }
            // Where she enters the box: Tab, or a click left of the text, on a part, right of
            // the text, or at any point of the box.
            const int where = int(rng.bounded(parts + 4)) - 1;
            if (where == parts + 2) {
                if (!tabInto(control)) return false;
                how = QStringLiteral("Tab");
            } else {
                const QPoint at = where <= parts
                                      ? kv::test::PointAtPart(*edit, where)
                                      : QPoint(2 + int(rng.bounded(std::max(1, edit->width() - 4))),
                                               edit->height() / 2);
                kv::test::ClickOver(edit, at);
                if (!Focus() || BoxOf(Focus()) != control) return false;
                how = QStringLiteral("a click at %1").arg(at.x());
            }
        }
        const int refusals = typing ? typing->refusalsShown() : 0;
        const auto asked = answers->seen.size();
        kv::test::TypeAsKeyboard(Focus(), typed, layout);
        chosen.expected = expected;
        trace.add(QStringLiteral("one value: %1 into «%2», «%3» typed")
                      .arg(how, editor.Fields[size_t(i)].Caption(), typed));
        // What she typed whole is what the box holds, before she leaves it.
        const bool same = dated ? box->date() == expected.toDate()
                                : box->time().hour() == expected.toTime().hour() &&
                                      box->time().minute() == expected.toTime().minute();
        QStringList wrong;
        if (!same) wrong << QStringLiteral("the box shows «%1»").arg(edit->text());
        if (typing && typing->refusalsShown() - refusals != stray)
            wrong << QStringLiteral("a key refused: %1").arg(typing->lastRefusalShown());
        // The box's own refusals; an editor's rule may refuse her value by its own message.
        for (auto k = asked; k < answers->seen.size(); ++k)
            if (answers->seen.at(k).startsWith(dated ? QStringLiteral("Даты «")
                                                     : QStringLiteral("Времени «")))
                wrong << answers->seen.at(k);
        if (!wrong.isEmpty())
            report(QStringLiteral("%1: her whole value «%2» in «%3» was not taken as typed")
                       .arg(editor.EditorCode)
                       .arg(typed, editor.Fields[size_t(i)].Caption()),
                   trace, wrong);
        return true;
    }

    // Types one chosen value into one field of the editor and leaves it with Tab: a text or a
    // number into a text box, an entry's whole text into a list box. Nothing when the screen
    // has no such field she may change.
    std::optional<Chosen> typeOneValue(kv::registers::editor::ui::frmSD1& editor,
                                       QRandomGenerator& rng, Trace& trace) {
        using kv::core::CheckKind;
        using kv::core::FieldKind;
        const std::vector<bool> offBefore = editor.FieldsSwitchedOff();
        QList<int> fields;
        for (int i = 0; i < int(editor.Fields.size()); ++i) {
            const kv::core::EditorField& f = editor.Fields[size_t(i)];
            QWidget* control = editor.GetFieldControl(i);
            if (f.Column().isEmpty() || f.locked || !control || !control->isVisible() ||
                !control->isEnabled())
                continue;
            switch (f.kind) {
                case FieldKind::List:
                    if (editor.Cm1[size_t(i)] && editor.Cm1[size_t(i)]->count() > 1) fields << i;
                    break;
                case FieldKind::Text:
                case FieldKind::Memo:
                case FieldKind::Date:
                case FieldKind::Time:
                    if (Typeable(control)) fields << i;
                    break;
                case FieldKind::CheckBox:
                    fields << i;
                    break;
                default:
                    break;
            }
        }
        if (fields.isEmpty()) return std::nullopt;
        // A kind of box first, then a box of that kind: the few time boxes are typed into as
        // often as the many texts.
        QList<FieldKind> kinds;
        for (const int f : fields) {
            FieldKind kind = editor.Fields[size_t(f)].kind;
            if (kind == FieldKind::Memo) kind = FieldKind::Text;
            if (!kinds.contains(kind)) kinds << kind;
        }
        const FieldKind kind = kinds.at(int(rng.bounded(kinds.size())));
        fields.removeIf([&](int f) {
            const FieldKind k = editor.Fields[size_t(f)].kind;
            return (k == FieldKind::Memo ? FieldKind::Text : k) != kind;
        });
        const int i = fields.at(int(rng.bounded(fields.size())));
        const kv::core::EditorField& f = editor.Fields[size_t(i)];
        QWidget* control = editor.GetFieldControl(i);
        const KeyboardLayout layout = rng.bounded(2) ? KeyboardLayout::Ru : KeyboardLayout::Us;
        Chosen chosen;
        chosen.caption = f.Caption();
        chosen.table = kv::core::RegisterTables(editor.EditorCode);
        chosen.column = f.Column();
        chosen.code = editor.EditorCode;
        const QRect r = control->rect();
        const QPoint at(2 + int(rng.bounded(std::max(1, r.width() - 24))),
                        std::max(1, r.height() / 2));
        QString typed;
        if (f.kind == FieldKind::CheckBox) {
            // A tick given or taken away by a click on it.
            auto* box = qobject_cast<QCheckBox*>(control);
            chosen.expected = !box->isChecked();
            kv::test::ClickOver(box, QPoint(6, box->height() / 2));
            trace.add(QStringLiteral("one value: «%1» %2")
                          .arg(f.Caption(), box->isChecked() ? QStringLiteral("ticked")
                                                             : QStringLiteral("unticked")));
            if (box->isChecked() != chosen.expected.toBool()) return std::nullopt;
        } else if (f.kind == FieldKind::Date || f.kind == FieldKind::Time) {
            if (!typeWholeValue(editor, i, rng, layout, trace, chosen)) return std::nullopt;
        } else if (f.kind == FieldKind::List) {
            // A click anywhere on a list box selects its text: her whole entry replaces it.
            QComboBox* combo = editor.Cm1[size_t(i)];
            int entry = int(rng.bounded(combo->count()));
            if (entry == combo->currentIndex()) entry = (entry + 1) % combo->count();
            typed = combo->itemText(entry);
            // Letters of one script on one layout: Cyrillic on the Russian one.
            const bool latin = std::any_of(typed.begin(), typed.end(), [](QChar c) {
                return c.isLetter() && c.script() == QChar::Script_Latin;
            });
            if (latin || typed.trimmed().isEmpty()) return std::nullopt;
            // What she chose is judged by the text the box shows as she leaves it, named
            // through the list's own table.
            chosen.isList = true;
            chosen.list = combo;
            chosen.listKind = f.listOrLength;
            chosen.items = f.items;
            if (!combo->isEditable()) return std::nullopt;
            kv::test::ClickOver(combo, at);
            CloseOpenPopup(editor, trace);
            kv::test::TypeAsKeyboard(Focus(), typed, KeyboardLayout::Ru);
        } else {
            // A click anywhere on the box, all it shows selected (Ctrl+A), her value typed.
            if (f.check == CheckKind::WholeNumber) {
                typed = QString::number(rng.bounded(1, 40));
                chosen.expected = typed.toInt();
            } else if (f.check == CheckKind::DecimalNumber) {
                // A decimal with the comma, its sign.
                const int whole = int(rng.bounded(1, 40)), tenths = int(rng.bounded(1, 10));
                typed = QStringLiteral("%1,%2").arg(whole).arg(tenths);
                chosen.expected = whole + tenths / 10.0;
                numbersTyped << typed;
            } else if (f.kind == FieldKind::Memo) {
                // Lines with double blanks inside, blanks at their ends: the outer blanks of
                // the whole text go, nothing else.
                typed = layout == KeyboardLayout::Ru
                            ? QStringLiteral("Осмотр  %1  \n  без  жалоб  ").arg(1000 + walks)
                            : QStringLiteral("Check  %1  \n  no  complaints  ").arg(1000 + walks);
                chosen.expected = typed.trimmed();
            } else {
                typed = layout == KeyboardLayout::Ru ? QStringLiteral("Проба  ")
                                                     : QStringLiteral("Test  ");
                // A number of its own in each walk of the run: a name a reference book holds
                // once is refused when an earlier walk stored it.
                typed += QString::number(1000 + walks);
                if (f.listOrLength > 0)
                    typed = typed.right(std::min<int>(typed.size(), f.listOrLength));
                // Blanks after her text, where the box has room for them: they are not kept.
                if (f.listOrLength == 0 || typed.size() + 2 <= f.listOrLength)
                    typed += QStringLiteral("  ");
                chosen.expected = typed.trimmed();
            }
            kv::test::ClickOver(control, at);
            if (BoxOf(Focus()) != control) return std::nullopt;
            Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A, QStringLiteral("\x01"));
            kv::test::TypeAsKeyboard(Focus(), typed, layout);
        }
        if (!typed.isEmpty())
            trace.add(QStringLiteral("one value: «%1» typed into «%2»").arg(typed, f.Caption()));
        // Mostly she leaves the box with Tab; else she closes the window from inside it.
        chosen.left = rng.bounded(3) != 0;
        if (chosen.left && Focus() && Focus()->window() == &editor)
            SendKey(KeyTarget(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        settle();
        if (chosen.list) chosen.shown = chosen.list->currentText();
        chosen.switchedOff = SwitchedOffSince(editor, offBefore);
        // She clicked or tabbed her way: the box she is in now is one she entered.
        enteredByHer();
        return chosen;
    }

    // Her parameters typed into a report's parameters window, each box entered by a click at
    // any point of it or by Tab and left by Tab: a period that starts before this month and
    // ends about today, a date of the last days, a year of the last three, a list's entry other
    // than the one it shows by its whole text. Gives what she typed; a box that does not show
    // it as she leaves it is reported.
    kv::reports::ui::ReportParameters typeReportParameters(kv::reports::ui::frmInput& w,
                                                           QRandomGenerator& rng,
                                                           const QString& name, Trace& trace) {
        kv::reports::ui::ReportParameters p;
        const QDate today = QDate::currentDate();
        const auto enter = [&](QWidget* box) {
            if (rng.bounded(3) == 0) return tabInto(box);
            QWidget* at = box->findChild<QLineEdit*>() ? box->findChild<QLineEdit*>() : box;
            kv::test::ClickOver(
                at, QPoint(2 + int(rng.bounded(std::max(1, at->width() - 24))), at->height() / 2));
            return Focus() && BoxOf(Focus()) == box;
        };
        for (int i = 0; i < int(w.Fields.size()); ++i) {
            const QString caption = w.Fields[size_t(i)].Caption();
            const KeyboardLayout layout = rng.bounded(2) ? KeyboardLayout::Ru : KeyboardLayout::Us;
            QString typed;
            bool taken = false;
            if (QDateEdit* box = w.DT1[size_t(i)]) {
                const QDate date = caption == QStringLiteral("Начало")
                                       ? kv::test::MonthStart().addDays(-1 - int(rng.bounded(40)))
                                   : caption == QStringLiteral("Конец")
                                       ? today.addDays(int(rng.bounded(3)))
                                       : today.addDays(-int(rng.bounded(10)));
                (caption == QStringLiteral("Начало")  ? p.from
                 : caption == QStringLiteral("Конец") ? p.to
                                                      : p.date) = date;
                typed = WholeValueTyped(date, layout, rng);
                if (enter(box)) kv::test::TypeAsKeyboard(Focus(), typed + u'\t', layout);
                taken = box->date() == date;
            } else if (QSpinBox* box = w.Txt1[size_t(i)]) {
                p.year = today.year() - int(rng.bounded(3));
                typed = QString::number(p.year);
                if (enter(box)) {
                    Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A, QStringLiteral("\x01"));
                    kv::test::TypeAsKeyboard(Focus(), typed + u'\t', layout);
                }
                taken = box->value() == p.year;
            } else if (QComboBox* box = w.Cm1[size_t(i)]) {
                if (box->count() == 0) continue;
                int entry = int(rng.bounded(box->count()));
                if (entry == box->currentIndex() && box->count() > 1)
                    entry = (entry + 1) % box->count();
                typed = box->itemText(entry);
                const qint32 key = box->itemData(entry, kv::core::kItemDataRole).toInt();
                (caption == QStringLiteral("Ребенок") ? p.childId : p.groupId) = key;
                taken = chooseByTyping(w, box, typed, trace) &&
                        box->currentData(kv::core::kItemDataRole).toInt() == key;
                typed.clear();
            }
            if (!typed.isEmpty())
                trace.add(QStringLiteral("«%1» typed into «%2»").arg(typed, caption));
            if (!taken)
                report(name + QStringLiteral(": «%1» does not show what she typed").arg(caption),
                       trace, answers->seen);
        }
        enteredByHer();
        return p;
    }

    // The focus into `box` by Tab from the box before it, as she moves into it.
    bool tabInto(QWidget* box) {
        QWidget* before = box->previousInFocusChain();
        for (int guard = 0; before && guard < 200; ++guard, before = before->previousInFocusChain())
            if (before != box && !box->isAncestorOf(before) &&
                (before->focusPolicy() & Qt::TabFocus) && before->isVisible() &&
                before->isEnabled() && before->window() == box->window())
                break;
        if (!before) return false;
        before->setFocus(Qt::OtherFocusReason);
        SendKey(KeyTarget(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        settle();
        return Focus() && BoxOf(Focus()) == box;
    }

    // Before an opening: another list's command given up, which must store nothing.
    void walkElsewhereFirst(RegisterCode code, const QString& name, QRandomGenerator& rng,
                            Trace& trace) {
        closeLists();
        const Snapshot untouched = TakeSnapshot(*App().AppDb);
        givenUpElsewhere(code, rng, trace);
        if (const QStringList changed = Differences(untouched, TakeSnapshot(*App().AppDb));
            !changed.isEmpty())
            report(name + QStringLiteral(": a command given up elsewhere changed the database"),
                   trace, changed);
    }

    // A child's card warns of a disease chosen twice each time one of its disease lists comes
    // onto the disease another holds: as she steps through a list and back, or opens a card
    // stored with a repeat (the save allows it). The warnings it may give so: one naming each
    // disease the card held as it opened.
    static QStringList HeldDiseaseWarnings(const kv::registers::editor::ui::frmSD1& editor) {
        QStringList warnings;
        if (editor.EditorCode != kv::core::RegChildren || editor.Cm1.size() <= 16) return {};
        for (const size_t i : {14u, 15u, 16u})
            if (editor.Cm1[i] && !editor.Cm1[i]->currentText().isEmpty())
                warnings << kv::registers::editor::RepeatedIllnessMessage(
                    editor.Cm1[i]->currentText());
        return warnings;
    }

    // The captions of the date boxes the record opened with a day after today in, of those the
    // save asks about: it asks again at each save.
    static QStringList DatesAfterToday(const kv::registers::editor::ui::frmSD1& editor) {
        QStringList captions;
        for (int i = 0; i < int(editor.Fields.size()); ++i) {
            const kv::core::EditorField& f = editor.Fields[size_t(i)];
            if (f.kind == kv::core::FieldKind::Date &&
                f.check == kv::core::CheckKind::NotAfterToday &&
                editor.DateValue(i) > QDate::currentDate())
                captions << f.Caption();
        }
        return captions;
    }

    // A stored record opens with the person, batch or entry of each of its lists it was stored
    // with, also one that has left its list since (a dismissed member).
    void storedChoicesShown(kv::registers::editor::ui::frmSD1& editor, const QString& name,
                            Trace& trace) {
        const qint32 record = App().CurrentRecordId;
        if (record <= 0 || App().CopyMode) return;
        const QString table = kv::core::RegisterTables(editor.EditorCode);
        const QString key = kv::core::RegisterKeyFields(editor.EditorCode);
        if (table.isEmpty() || key.isEmpty()) return;
        QStringList wrong;
        for (int i = 0; i < int(editor.Fields.size()); ++i) {
            const kv::core::EditorField& f = editor.Fields[size_t(i)];
            if (f.kind != kv::core::FieldKind::List || !f.Column().startsWith(u"ID") ||
                !editor.Cm1[size_t(i)] || !editor.Cm1[size_t(i)]->isVisible())
                continue;
            // A field of another table than the record's (a document's supplier) is read
            // there.
            if (!ColumnsOf(*App().AppDb, table).contains(f.Column(), Qt::CaseInsensitive)) continue;
            QVariant stored;
            try {
                const kv::dao::Recordset rs = App().AppDb->OpenRecordset(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(f.Column(), table, key),
                    {record});
                if (!rs.Eof()) stored = rs.Value(0);
            } catch (const kv::Error& e) {
                wrong << QStringLiteral("«%1» could not be read: %2")
                             .arg(f.Caption(), e.description());
                continue;
            }
            if (stored.isNull() || stored.toInt() == 0) continue;
            // The entry shown names the stored row, read from the list's own table.
            bool known = true;
            const QString entry =
                NameOfEntry(*App().AppDb, f.listOrLength, f.items, stored.toInt(), known);
            const QString shown = editor.Cm1[size_t(i)]->currentText();
            if (known && !Names(shown, entry))
                wrong << QStringLiteral("«%1»: «%2» shown for %3, «%4»")
                             .arg(f.Caption(), shown)
                             .arg(stored.toInt())
                             .arg(entry);
            else if (!known)
                wrong << QStringLiteral("«%1»: no table names the entries of list kind %2")
                             .arg(f.Caption())
                             .arg(f.listOrLength);
        }
        if (!wrong.isEmpty())
            report(name + QStringLiteral(": a stored record opens without its own entries"), trace,
                   wrong);
    }

    // One walk in the entry window `open` opens: choosing nothing, or (`oneValue`) with one
    // chosen value typed into one box of the record editor. Nothing else may be stored. False
    // when nothing opened.
    bool walkEntry(const QString& name, bool oneValue, QRandomGenerator& rng, Trace& trace,
                   const std::function<void()>& open) {
        const Snapshot before = TakeSnapshot(*App().AppDb);
        bool opened = false;
        std::optional<Chosen> chosen;
        // The refusals of her value: said again each time she leaves its box with it.
        QStringList refusals;
        bool givenUp = false;
        qint32 record = 0;
        answers->seen.clear();
        answers->moveDay = {};
        numbersTyped.clear();
        // «Да»: the marks follow her illness, so that a later walk finds them in step.
        answers->attendanceYes = true;
        answers->next = [&](QDialog& d) {
            opened = true;
            record = App().CurrentRecordId;
            QApplication::setActiveWindow(&d);
            if (!QTest::qWaitForWindowActive(&d))
                report(name + QStringLiteral(": the window is not active"), trace, {});
            trace.add(QStringLiteral("opened «%1»").arg(d.windowTitle()));
            if (auto* editor = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d)) {
                storedChoicesShown(*editor, name, trace);
                heldDiseases = HeldDiseaseWarnings(*editor);
                storedAfterToday = DatesAfterToday(*editor);
            }
            walkWindow(d, rng, trace);
            // Now and then she looks through every list and leaves each as it was.
            if (!oneValue && d.isVisible() && rng.bounded(2)) everyChoiceTakenBack(d, trace);
            if (oneValue && d.isVisible()) {
                if (auto* editor = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d))
                    chosen = typeOneValue(*editor, rng, trace);
                // A message as she leaves the box refuses her value (a disease the card
                // already holds): it is hers to read, not a box shown unasked.
                // A date or a time she typed whole, in a form she uses, that the box did not
                // read is a fault, not a refusal.
                for (const QString& seen : answers->seen)
                    if (chosen && (seen.startsWith(QStringLiteral("Даты «")) ||
                                   seen.startsWith(QStringLiteral("Времени «"))))
                        report(
                            name + QStringLiteral(": her «%1» was not read").arg(chosen->caption),
                            trace, {seen});
                if (const QStringList refused = NumbersRefused(answers->seen); !refused.isEmpty())
                    report(name + QStringLiteral(": her number was refused"), trace, refused);
                if (chosen && !answers->seen.isEmpty()) {
                    trace.add(QStringLiteral("refused: ") + answers->seen.join(u' '));
                    refusals = std::exchange(answers->seen, {});
                }
                if (chosen && chosen->left) walkWindow(d, rng, trace);
                answers->seen.removeIf(
                    [&](const QString& seen) { return refusals.contains(seen); });
                // Now and then she gives up the record she changed: nothing is stored.
                if (chosen && rng.bounded(4) == 0) {
                    givenUp = true;
                    answers->givingUp = true;
                    if (d.isVisible()) closeWindow(d, rng, trace, true);
                    answers->givingUp = false;
                }
            }
            // Now and then, choosing nothing, she closes from inside a list box whose text she
            // left naming no entry, by a way that asks: the save leaves the box first, which
            // gives back the entry it held.
            const bool stray = !oneValue && d.isVisible() && rng.bounded(3) == 0 &&
                               strayLetterInAList(d, rng, trace);
            if (d.isVisible()) closeWindow(d, rng, trace, false, stray);
            if (d.isVisible() && chosen) {
                // The value she chose was refused, or its save asked for more (the day a child
                // moves to his new group) and she gave that up: she gives it up, and nothing is
                // stored.
                trace.add(QStringLiteral("refused, given up: Esc, «Нет»"));
                answers->givingUp = true;
                d.reject();
                answers->givingUp = false;
                chosen.reset();
                answers->seen.clear();
            }
            if (d.isVisible()) {
                report(name + QStringLiteral(": the window stayed open"), trace,
                       answers->seen + QStringList{QStringLiteral("focus: ") + NameOf(Focus()) +
                                                   QStringLiteral(" popup: ") +
                                                   NameOf(QApplication::activePopupWidget()) +
                                                   QStringLiteral(" modal: ") +
                                                   NameOf(QApplication::activeModalWidget())});
                // Given up so that the walks go on.
                d.done(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        };
        open();
        settle();
        answers->next = {};
        answers->attendanceYes = false;
        ++walks;
        if (!opened) {
            report(name + QStringLiteral(": nothing opened"), trace, answers->seen);
            return false;
        }
        const Snapshot after = TakeSnapshot(*App().AppDb);
        const QList<Change> changes = Changes(before, after);
        // The warning of a disease chosen twice is hers to read where it names what the card
        // held or what she chose (closing from inside the list leaves it first).
        // So is the save's question of a day after today in a box that showed one: her day, or
        // the one the record holds.
        if (chosen && chosen->expected.typeId() == QMetaType::QDate &&
            chosen->expected.toDate() > QDate::currentDate())
            storedAfterToday << chosen->caption;
        answers->seen.removeIf([&](const QString& seen) {
            return heldDiseases.contains(seen) ||
                   (chosen && chosen->isList && !chosen->shown.isEmpty() &&
                    seen.startsWith(QStringLiteral("Заболевание \"") + chosen->shown +
                                    QStringLiteral("\"уже добавлено"))) ||
                   std::any_of(
                       storedAfterToday.begin(), storedAfterToday.end(),
                       [&](const QString& caption) {
                           return seen.startsWith(QStringLiteral("Значение поля \"") + caption +
                                                  QStringLiteral("\" больше текущей даты."));
                       });
        });
        heldDiseases.clear();
        storedAfterToday.clear();
        if (chosen && givenUp) chosen.reset();
        if (chosen) readBack(*chosen, record, name, trace);
        // Every change is her one value in its column of the row she opened, or what the
        // program's rules write from it, each stated by its rows, columns and values.
        QStringList changed;
        for (const Change& c : changes)
            if (!(chosen && herChange(*chosen, record, c, before, after)) &&
                !nextDatesShown(c, record, chosen ? chosen->column : QString()))
                changed << c.line();
        if (Verbose())
            for (const QString& line : Lines(changes))
                qInfo("  stored: %s", qPrintable(line));
        if (!changed.isEmpty())
            report(name + QStringLiteral(": the database changed%1")
                              .arg(chosen ? QStringLiteral(" beyond «") + chosen->caption +
                                                QStringLiteral("»")
                                          : QString()),
                   trace, changed + answers->seen);
        if (!answers->seen.isEmpty() && changed.isEmpty())
            report(name + QStringLiteral(": boxes shown"), trace, answers->seen);
        if (const QStringList early = DrawnBeforeDelivery(*App().AppDb); !early.isEmpty())
            report(name + QStringLiteral(": a record dated before its batch came"), trace, early);
        return true;
    }

    // One walk over one stored row of `target`: choosing nothing, or (`oneValue`) with one
    // chosen value typed into one box of the record editor. The row stays listed and selected.
    void walkOnce(const Target& target, quint32 seed, bool oneValue = false) {
        const RegisterCode code = target.code;
        const ListPart part = target.part;
        const bool upper = part == ListPart::Upper;
        QRandomGenerator rng(seed * 977u + quint32(code) * 2u + (upper ? 0u : 1u) +
                             (oneValue ? 7919u : 0u));
        const QString name = QStringLiteral("%1 seed %2").arg(code).arg(seed);
        Trace trace;
        trace.add(QStringLiteral("register %1%2, seed %3%4")
                      .arg(code)
                      .arg(upper ? QString() : QStringLiteral(" (lower list)"))
                      .arg(seed)
                      .arg(oneValue ? QStringLiteral(", one value") : QString()));
        walkElsewhereFirst(code, name, rng, trace);
        frmSprav* list = openList(code);
        if (!list) {
            report(name + QStringLiteral(": no list"), trace, {});
            return;
        }
        // Now and then she lists another group, disease or post first: the rows of every entry
        // of a list's first filter are walked.
        if (QComboBox* filter = list->Cm1(0); filter && filter->isVisible() &&
                                              filter->isEnabled() && filter->isEditable() &&
                                              filter->count() > 1 && rng.bounded(2)) {
            const QString entry = filter->itemText(int(rng.bounded(filter->count())));
            const bool latin = std::any_of(entry.begin(), entry.end(), [](QChar c) {
                return c.isLetter() && c.script() == QChar::Script_Latin;
            });
            if (!latin && !entry.trimmed().isEmpty()) {
                QApplication::setActiveWindow(main());
                kv::test::ClickOver(filter, QPoint(10, filter->height() / 2));
                CloseOpenPopup(*main(), trace);
                kv::test::TypeAsKeyboard(Focus(), entry + u'\t', KeyboardLayout::Ru);
                settle();
                list->FinishFill();
                trace.add(QStringLiteral("filter «%1»").arg(entry));
            }
        }
        if (!upper) list->SelectRowAt(ListPart::Upper, 0);
        const int rows = list->RowCount(part);
        if (rows == 0) return;
        const int row = int(rng.bounded(std::min(rows, 4)));
        list->SelectRowAt(part, row);
        const std::optional<qint32> id = list->CurrentRowKey(part);
        answers->approved = false;
        if (upper && id && code >= kv::core::RegOrders && code <= kv::core::RegWriteOffs) {
            const kv::dao::Recordset rs = App().AppDb->OpenRecordset(
                QStringLiteral("select status from ") + kv::core::RegisterTables(code) +
                    QStringLiteral(" where id=?"),
                {*id});
            answers->approved = !rs.Eof() && rs.Value(0).toInt() == -1;
        }
        const int how = int(rng.bounded(target.toolbar ? 3 : 2));
        if (!walkEntry(name, oneValue, rng, trace, [&] { openRow(*list, part, row, how, trace); }))
            return;
        if (Verbose())
            qInfo("after the window: row %d current, CurrentRecordId %d",
                  list->CurrentRowKey(part).value_or(-1), int(App().CurrentRecordId));
        QApplication::setActiveWindow(main());
        settle();
        if (frmSprav* now = openList(code)) {
            if (!upper) now->SelectRowAt(ListPart::Upper, 0);
            bool listed = false;
            for (const auto& r : now->Rows(part))
                listed = listed || r.key == id;
            const std::optional<qint32> current = now->CurrentRowKey(part);
            if (id && current != id)
                report(name + QStringLiteral(": the row is not selected in its list"), trace,
                       {QStringLiteral("row %1 %2; %3 selected")
                            .arg(*id)
                            .arg(listed ? QStringLiteral("listed") : QStringLiteral("not listed"))
                            .arg(current ? QString::number(*current) : QStringLiteral("none"))});
        }
    }

    // The rows of `table` in a snapshot whose `column` holds `value`, each as "table|row".
    static QStringList RowsWhere(const Snapshot& snapshot, const QString& table,
                                 const QString& column, const QString& value) {
        QStringList out;
        for (const auto& [name, rows] : snapshot) {
            if (name.compare(table, Qt::CaseInsensitive) != 0) continue;
            for (const QString& row : rows)
                if (Field(row, column) == value) out << name.toLower() + u'|' + row;
        }
        return out;
    }

    // What a delete answered «Да» removes: the rows, as the snapshot before it keeps them, and
    // what else its rules write. `known` is false for a list the walk has no rule for.
    struct Deletion {
        QStringList rows;
        std::function<bool(const Change&)> follows;
        bool known = true;
    };

    // The rows a delete of the row `key` of a list's `part` removes, as its register defines
    // them: the record, the rows that belong to it (its history, its lines, its control
    // visits, the vaccines a vaccination allows), and a staff member's vaccinations with his
    // last examination; a batch takes its receipt's total along.
    static Deletion expectedDeletion(RegisterCode code, ListPart part, qint32 key,
                                     std::optional<qint32> upperKey, const Snapshot& before,
                                     const Snapshot& after) {
        using namespace kv::core;
        Deletion out;
        const QString id = QString::number(key);
        if (part == ListPart::Lower) {
            if (code == RegStaffMedicalExams) {
                out.rows = RowsWhere(before, RegisterTables(RegStaffVaccinations),
                                     RegisterKeyFields(RegStaffVaccinations), id);
            } else if (code == RegVaccinations && upperKey) {
                for (const QString& row :
                     RowsWhere(before, QStringLiteral("MED_PRIV"), QStringLiteral("IDM"), id))
                    if (Field(row.section(u'|', 1), QStringLiteral("IDPR")) ==
                        QString::number(*upperKey))
                        out.rows << row;
            } else if (code == RegStock) {
                out.rows = RowsWhere(before, QStringLiteral("storage"), QStringLiteral("id"), id);
                // The receipt's total: the sum of the batches it keeps.
                const QString receipt =
                    Field(out.rows.value(0).section(u'|', 1), QStringLiteral("id_receipt"));
                out.follows = [receipt, &after](const Change& c) {
                    return c.in("receipt") && c.kind == Change::Changed && c.key() == receipt &&
                           c.columns().size() == 1 &&
                           c.columns().first().compare(QStringLiteral("sum"),
                                                       Qt::CaseInsensitive) == 0 &&
                           std::abs(Parsed(c.now(QStringLiteral("sum"))).toDouble() -
                                    ReceiptTotal(after, receipt)) < 0.005;
                };
            } else {
                out.known = false;
            }
            return out;
        }
        const QString table = RegisterTables(code);
        out.rows = RowsWhere(before, table, RegisterKeyFields(code), id);
        // The rows that belong to a record and go with it.
        struct Owned {
            const char* owner;
            const char* table;
            const char* column;
        };
        static const Owned owned[] = {
            {"child", "J_GCHILD", "IDCH"},
            {"child", "FAKT", "IDCH"},
            {"groupp", "J_TGROUP", "IDG"},
            {"J_DISP", "J_DISP_WAS", "IDJD"},
            {"priviv", "MED_PRIV", "IDPR"},
            {"orders", "order_point", "id_orders"},
            {"receipt", "storage", "id_receipt"},
            {"expence_docum", "expense", "id_expence_docum"},
            {"spisanie", "spisanie_point", "id_spisanie"},
        };
        for (const Owned& o : owned)
            if (table.compare(QString::fromLatin1(o.owner), Qt::CaseInsensitive) == 0)
                out.rows += RowsWhere(before, QString::fromLatin1(o.table),
                                      QString::fromLatin1(o.column), id);
        // A staff member's last examination takes his vaccinations along; one of several
        // takes nothing more.
        if (code == RegStaffMedicalExams && !out.rows.isEmpty()) {
            const QString staff = Field(out.rows.first().section(u'|', 1), QStringLiteral("IDP"));
            if (RowsWhere(before, table, QStringLiteral("IDP"), staff).size() == 1)
                out.rows += RowsWhere(before, RegisterTables(RegStaffVaccinations),
                                      QStringLiteral("IDP"), staff);
        }
        return out;
    }

    // A receipt's total as it must stand: the quantities of its batches times their prices.
    static double ReceiptTotal(const Snapshot& snapshot, const QString& receipt) {
        double total = 0;
        for (const auto& [table, rows] : snapshot)
            if (table.compare(QStringLiteral("storage"), Qt::CaseInsensitive) == 0)
                for (const QString& row : rows)
                    if (Field(row, QStringLiteral("id_receipt")) == receipt)
                        total += Parsed(Field(row, QStringLiteral("quantity"))).toDouble() *
                                 Parsed(Field(row, QStringLiteral("cost"))).toDouble();
        return total;
    }

    // One delete in the list of `target`: a row clicked as she clicks it, Delete or «Удалить»
    // answered «Нет», then again answered «Да».
    void deleteOnce(const Target& target, quint32 seed) {
        const RegisterCode code = target.code;
        const ListPart part = target.part;
        const bool upper = part == ListPart::Upper;
        QRandomGenerator rng(seed * 31u + quint32(code) * 2u + (upper ? 0u : 1u));
        const QString name = QStringLiteral("%1 seed %2").arg(code).arg(seed);
        Trace trace;
        trace.add(QStringLiteral("delete in register %1%2, seed %3")
                      .arg(code)
                      .arg(upper ? QString() : QStringLiteral(" (lower list)"))
                      .arg(seed));
        closeLists();
        frmSprav* list = openList(code);
        if (!list) return;
        if (!upper) list->SelectRowAt(ListPart::Upper, 0);
        const int rows = list->RowCount(part);
        if (rows == 0) return;
        QTreeView* view = upper ? list->Спр() : list->Спр2();
        // The row she clicks, as the list shows it under the pointer: each seed of the run
        // another of the first rows, so that the CI's seeds delete each of the first three.
        const int position = SeedPosition(seed);
        list->SelectRowAt(part, (position + code) % std::min(rows, 4));
        const QModelIndex at = view->currentIndex();
        if (upper || rng.bounded(2)) list->SelectRowAt(part, 0);
        view->scrollTo(at);
        settle();
        const QRect r = view->visualRect(at);
        const QString seen = at.siblingAtColumn(0).data().toString();
        kv::test::ClickOver(view->viewport(), r.center());
        settle();
        const std::optional<qint32> key = list->CurrentRowKey(part);
        QString shown;
        for (const ListRowView& row : list->Rows(part))
            if (row.current) shown = row.column1;
        trace.add(QStringLiteral("clicked the row «%1», key %2").arg(seen).arg(key.value_or(-1)));
        if (!key) return;
        if (shown != seen) {
            report(name + QStringLiteral(": the click chose another row than she saw"), trace,
                   {shown});
            return;
        }
        const std::optional<qint32> upperKey = list->CurrentRowKey(ListPart::Upper);
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            const Snapshot before = TakeSnapshot(*App().AppDb);
            answers->seen.clear();
            answers->deleteQuestions.clear();
            answers->deleting = answer;
            const bool byKey = rng.bounded(2);
            QAction* button = kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyDel"));
            if (byKey || !upper || !button || !button->isVisible() || !button->isEnabled()) {
                trace.add(QStringLiteral("Delete"));
                view->setFocus(Qt::MouseFocusReason);
                SendKey(KeyTarget(), Qt::Key_Delete);
            } else {
                trace.add(QStringLiteral("«Удалить»"));
                button->trigger();
            }
            settle();
            answers->deleting.reset();
            trace.add(answer == Answer::Yes ? QStringLiteral("«Да»") : QStringLiteral("«Нет»"));
            const QStringList changed = Differences(before, TakeSnapshot(*App().AppDb));
            const QStringList asked = answers->deleteQuestions;
            if (changed.isEmpty()) {
                // Refused (a row others use) or nothing to delete: said, or not deleted at all.
                if (answer == Answer::Yes && asked.isEmpty() && answers->seen.isEmpty())
                    report(name + QStringLiteral(": «Удалить» did nothing and said nothing"), trace,
                           {});
                if (answer == Answer::Yes) return;
                continue;
            }
            if (asked.isEmpty()) {
                report(name + QStringLiteral(": deleted without a question"), trace, changed);
                return;
            }
            if (answer == Answer::No) {
                report(name + QStringLiteral(": «Нет» changed the database"), trace,
                       asked + changed);
                return;
            }
            // «Да»: exactly the row she clicked and the rows that go with it are removed, in
            // every table; nothing else changes but what the rules of the delete name.
            const Snapshot after = TakeSnapshot(*App().AppDb);
            const Deletion expected = expectedDeletion(code, part, *key, upperKey, before, after);
            QStringList wrong;
            QStringList left = expected.rows;
            for (const Change& c : Changes(before, after)) {
                if (c.kind == Change::Removed &&
                    left.removeOne(c.table.toLower() + u'|' + c.before))
                    continue;
                if (expected.follows && expected.follows(c)) continue;
                wrong << c.line();
            }
            for (const QString& row : left)
                wrong << QStringLiteral("still there: ") + row;
            if (!expected.known)
                wrong << QStringLiteral("the walk knows no rule for deleting in list %1%2")
                             .arg(code)
                             .arg(upper ? QString() : QStringLiteral(" (lower)"));
            if (!wrong.isEmpty())
                report(name + QStringLiteral(": «Да» removed other rows than she chose"), trace,
                       asked + wrong);
        }
    }

    // The month grid of `code` opened on this month, where the fixture's rows are, showing the
    // first age group with a stored cell: a walk before may have chosen another month in it,
    // which the grid keeps, or moved a group or a reading to another age group or time. `cells`
    // gets its stored cells; none, and a report, when it has none.
    kv::registers::grid::ui::frmHPos* gridOnStoredCells(RegisterCode code, const QString& name,
                                                        Trace& trace, QList<QPoint>& cells) {
        kv::registers::grid::ui::frmHPos* grid = nullptr;
        cells.clear();
        for (int ageGroup = 0; ageGroup < 4 && cells.isEmpty(); ++ageGroup) {
            QApplication::setActiveWindow(main());
            for (QMdiSubWindow* sub : main()->mdiArea()->subWindowList())
                if (auto* g = qobject_cast<kv::registers::grid::ui::frmHPos*>(sub->widget());
                    g && g->WindowRegisterCode() == code)
                    delete sub;
            settle();
            kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DG%1").arg(code),
                                      QStringLiteral("-1"));
            kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("KG%1").arg(code),
                                      QString::number(ageGroup));
            App().CurrentRegisterCode = code;
            kv::core::OpenRegisterWindow();
            settle();
            grid = nullptr;
            for (QMdiSubWindow* sub : main()->mdiArea()->subWindowList())
                if (auto* g = qobject_cast<kv::registers::grid::ui::frmHPos*>(sub->widget()))
                    if (g->WindowRegisterCode() == code) grid = g;
            if (!grid) {
                report(name + QStringLiteral(": no grid"), trace, {});
                return nullptr;
            }
            // The cells that show a record of a row's person, fridge or room; of the fridge's
            // first reading time that has one.
            const auto storedCells = [&] {
                const kv::registers::grid::MonthGrid& m = grid->Grid();
                for (int r = 0; r < m.rows; ++r)
                    for (int c = m.fixedCols; c < m.cols; ++c)
                        if (size_t(r) < m.rowKeys.size() && m.rowKeys[size_t(r)] != 0 &&
                            m.DayOfColumn(c) > 0 && !m.text(r, c).trimmed().isEmpty() &&
                            m.at(r, c).background != kv::registers::grid::Background::DayOff &&
                            m.at(r, c).background != kv::registers::grid::Background::Holiday)
                            cells << QPoint(c, r);
            };
            storedCells();
            if (grid->Cm3()->isVisible())
                for (int time = 1; time < grid->Cm3()->count() && cells.isEmpty(); ++time) {
                    grid->Cm3()->setCurrentIndex(time);
                    settle();
                    storedCells();
                }
            if (!grid->Cm2()->isVisible()) break;
        }
        if (cells.isEmpty()) {
            // A walk of an earlier seed may have moved the month's records away (an illness
            // given other days): only the fixture's own rows must show.
            const QString table = kv::core::RegisterTables(code);
            if (fixture && TableRows(fixture, table) != TableRows(App().AppDb->Handle(), table)) {
                qInfo("%s: no stored cell after earlier walks changed %s", qPrintable(name),
                      qPrintable(table));
                return nullptr;
            }
            report(name + QStringLiteral(": no stored cell"), trace, {});
            return nullptr;
        }
        return grid;
    }

    // A stored record of a month grid deleted as she deletes it: its cell clicked, Delete, «Да»
    // (and «Да» to taking an illness's marks along). Exactly its row goes, and with an illness
    // the illness marks of its child on its days.
    void gridDeleteOnce(RegisterCode code, quint32 seed) {
        const QString name = QStringLiteral("grid %1 seed %2, delete").arg(code).arg(seed);
        Trace trace;
        trace.add(name);
        closeLists();
        QList<QPoint> cells;
        kv::registers::grid::ui::frmHPos* grid = gridOnStoredCells(code, name, trace, cells);
        if (!grid) return;
        cells.removeIf(
            [&](const QPoint& p) { return grid->Grid().at(p.y(), p.x()).recordId == 0; });
        if (cells.isEmpty()) return;
        const QPoint cell = cells.at(SeedPosition(seed) % cells.size());
        const qint32 record = grid->Grid().at(cell.y(), cell.x()).recordId;
        QTableWidget* view = grid->HF1();
        QApplication::setActiveWindow(main());
        view->scrollTo(view->model()->index(cell.y(), cell.x()));
        settle();
        kv::test::ClickOver(view->viewport(),
                            view->visualRect(view->model()->index(cell.y(), cell.x())).center());
        settle();
        const Snapshot before = TakeSnapshot(*App().AppDb);
        answers->seen.clear();
        answers->deleteQuestions.clear();
        answers->deleting = Answer::Yes;
        answers->attendanceYes = true;
        SendKey(KeyTarget(), Qt::Key_Delete);
        settle();
        answers->deleting.reset();
        answers->attendanceYes = false;
        trace.add(QStringLiteral("cell of record %1: Delete, «Да»").arg(record));
        if (answers->deleteQuestions.isEmpty())
            report(name + QStringLiteral(": Delete asked nothing"), trace, answers->seen);
        const Snapshot after = TakeSnapshot(*App().AppDb);
        const QString table = kv::core::RegisterTables(code);
        QStringList gone =
            RowsWhere(before, table, kv::core::RegisterKeyFields(code), QString::number(record));
        const QString was = gone.value(0).section(u'|', 1);
        QStringList wrong;
        for (const Change& c : Changes(before, after)) {
            if (c.kind == Change::Removed && gone.removeOne(c.table.toLower() + u'|' + c.before))
                continue;
            // The illness's own marks go with it: on its child's days of its period, a mark
            // «Б» or «НБ» that goes, or its row that holds nothing else.
            if (code == kv::core::RegIllnessRegister && c.in("j_attend") &&
                c.kind != Change::Added) {
                const QDate day = DayOf(c.was(QStringLiteral("jdate")));
                const bool ill =
                    c.was(QStringLiteral("IDCH")) == Field(was, QStringLiteral("IDCH")) &&
                    day >= DayOf(Field(was, QStringLiteral("date1"))) &&
                    day <= DayOf(Field(was, QStringLiteral("date2"))) &&
                    c.was(QStringLiteral("status")) == QStringLiteral("2");
                bool onlyMark = c.kind == Change::Removed ||
                                c.now(QStringLiteral("status")) == QStringLiteral("NULL");
                for (const QString& column :
                     c.kind == Change::Changed ? c.columns() : QStringList())
                    onlyMark =
                        onlyMark &&
                        (column.compare(QStringLiteral("status"), Qt::CaseInsensitive) == 0 ||
                         column.compare(QStringLiteral("statusUch"), Qt::CaseInsensitive) == 0);
                if (ill && onlyMark) continue;
            }
            wrong << c.line();
        }
        for (const QString& row : gone)
            wrong << QStringLiteral("still there: ") + row;
        if (!wrong.isEmpty())
            report(name + QStringLiteral(": «Да» removed other rows than the record she chose"),
                   trace, wrong + answers->seen);
    }

    // One walk over the record of a stored cell of a month grid, opened as she opens it: the
    // attendance day by «Изменить» in the day's panel, any other cell by a double click. The
    // cell shows what it showed after it.
    void walkGridOnce(RegisterCode code, quint32 seed, bool oneValue) {
        QRandomGenerator rng(seed * 977u + quint32(code) * 2u + 3u + (oneValue ? 7919u : 0u));
        const QString name = QStringLiteral("%1 seed %2").arg(code).arg(seed);
        Trace trace;
        trace.add(QStringLiteral("grid %1, seed %2%3")
                      .arg(code)
                      .arg(seed)
                      .arg(oneValue ? QStringLiteral(", one value") : QString()));
        walkElsewhereFirst(code, name, rng, trace);
        QList<QPoint> cells;
        kv::registers::grid::ui::frmHPos* grid = gridOnStoredCells(code, name, trace, cells);
        if (!grid) return;
        const kv::registers::grid::MonthGrid& m = grid->Grid();
        const bool attendance = code == kv::core::RegAttendance;
        QTableWidget* table = grid->HF1();
        table->setFocus();
        // An attendance day opens by «Изменить», which its panel shows on a day the child was
        // present only: the first such cell from a random one on.
        QPushButton* change = nullptr;
        const int first = int(rng.bounded(cells.size()));
        QPoint cell = cells.at(first);
        for (int i = 0; i < cells.size(); ++i) {
            cell = cells.at((first + i) % cells.size());
            table->setCurrentCell(cell.y(), cell.x());
            settle();
            if (!attendance) break;
            change = grid->Frame1()->findChild<QPushButton*>();
            if (change && change->isVisible()) break;
            change = nullptr;
        }
        if (attendance && !change) {
            report(name + QStringLiteral(": no day she can change"), trace, {});
            return;
        }
        // The wheel turned or pressed over the grid's month, year, age group and time boxes,
        // which she has not entered: the grid shows what it showed.
        {
            QApplication::setActiveWindow(main());
            const auto boxesShow = [&] {
                QStringList shown;
                for (QComboBox* box : {grid->Cm1(), grid->Cm2(), grid->Cm3()})
                    shown << (box && box->isVisible() ? box->currentText() : QString());
                shown << grid->Text1()->text();
                return shown;
            };
            const QStringList boxes = boxesShow();
            for (QWidget* box : std::initializer_list<QWidget*>{grid->Cm1(), grid->Cm2(),
                                                                grid->Cm3(), grid->Text1()}) {
                if (!box || !box->isVisible() || rng.bounded(2)) continue;
                if (rng.bounded(3) == 0) {
                    kv::test::MiddleClickOver(box);
                } else {
                    kv::test::WheelOver(box, rng.bounded(2) ? 1 : -1, {},
                                        rng.bounded(2) ? Qt::NoModifier : Qt::ControlModifier);
                }
                trace.add(
                    QStringLiteral("wheel or middle click over the grid's %1").arg(NameOf(box)));
            }
            settle();
            if (boxesShow() != boxes) {
                report(name + QStringLiteral(": the grid's boxes changed"), trace,
                       {boxes.join(u'|'), boxesShow().join(u'|')});
                return;
            }
            table->setCurrentCell(cell.y(), cell.x());
            settle();
        }
        const QString shown = m.text(cell.y(), cell.x());
        trace.add(QStringLiteral("cell %1, day %2: «%3»")
                      .arg(cell.y())
                      .arg(m.DayOfColumn(cell.x()))
                      .arg(shown));
        if (!walkEntry(name, oneValue, rng, trace, [&] {
                if (change) {
                    QTest::mouseClick(change, Qt::LeftButton);
                    return;
                }
                table->scrollTo(table->model()->index(cell.y(), cell.x()));
                const QRect r = table->visualRect(table->model()->index(cell.y(), cell.x()));
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, r.center());
            }))
            return;
        settle();
        if (!oneValue && grid->Grid().text(cell.y(), cell.x()) != shown)
            report(name + QStringLiteral(": the cell changed"), trace,
                   {shown + QStringLiteral(" -> ") + grid->Grid().text(cell.y(), cell.x())});
        // Delete on the cell of a record, or of a day that holds more than its mark: asked,
        // naming it; «Нет» deletes nothing.
        if (oneValue) return;
        // An attendance day that holds its mark alone (a new day's defaults) is no record: Delete
        // clears it without a question, and is not hers to take back.
        if (code == kv::core::RegAttendance) {
            const kv::registers::grid::MonthGrid& m = grid->Grid();
            bool more = false;
            kv::dao::Recordset rs = App().AppDb->OpenRecordset(
                QStringLiteral("SELECT IDJA FROM j_attend WHERE IDCH = ? AND jdate = ?"),
                {m.rowKeys[size_t(cell.y())], m.CellDate(cell.x())});
            for (; !rs.Eof(); rs.MoveNext())
                more = more || kv::core::AttendanceRowHoldsMore(*App().AppDb, qint32(rs.Int(0)));
            if (!more) return;
        }
        QApplication::setActiveWindow(main());
        table->scrollTo(table->model()->index(cell.y(), cell.x()));
        const QRect r = table->visualRect(table->model()->index(cell.y(), cell.x()));
        kv::test::ClickOver(table->viewport(), r.center());
        const Snapshot before = TakeSnapshot(*App().AppDb);
        answers->deleteQuestions.clear();
        answers->deleting = Answer::No;
        SendKey(KeyTarget(), Qt::Key_Delete);
        settle();
        answers->deleting.reset();
        trace.add(QStringLiteral("Delete on the cell, «Нет»"));
        const QStringList changed = Differences(before, TakeSnapshot(*App().AppDb));
        if (!changed.isEmpty())
            report(name + (answers->deleteQuestions.isEmpty()
                               ? QStringLiteral(": Delete deleted without a question")
                               : QStringLiteral(": «Нет» to deleting changed the database")),
                   trace, changed);
        if (attendance) illnessDaysKept(grid, rng, trace, name);
        if (attendance || code == kv::core::RegIllnessRegister)
            gridKeepsHerPerson(grid, rng, trace, name);
    }

    // In the attendance grid, each act that writes a day on a day an illness marks of its
    // child, in a random order: «Пришел» by Space, Enter or a double click, «Пропуск по другим
    // причинам» by Space, Delete, and the day's fill. Each asks first, naming the illness, and
    // her «Нет» leaves the child's days as they are; the fill passes the day by.
    void illnessDaysKept(kv::registers::grid::ui::frmHPos* grid, QRandomGenerator& rng,
                         Trace& trace, const QString& name) {
        const kv::registers::grid::MonthGrid& m = grid->Grid();
        QTableWidget* table = grid->HF1();
        // The fixture's ill child and the days its illness covers up to today.
        const qint32 child = 2;
        const kv::dao::Recordset ill = App().AppDb->OpenRecordset(
            QStringLiteral("SELECT date1, date2 FROM j_ill WHERE IDCH = ?"), {child});
        if (ill.Eof()) return;
        const QDate from = ill.Value(0).toDate(), to = ill.Value(1).toDate();
        int row = -1;
        for (int r = 0; r < m.rows && row < 0; ++r)
            if (size_t(r) < m.rowKeys.size() && m.rowKeys[size_t(r)] == child) row = r;
        if (row < 0) return;
        const auto days = [&](bool empty) {
            QList<int> columns;
            for (int c = m.fixedCols; c < m.cols; ++c) {
                const QDate day = m.CellDate(c);
                if (!day.isValid() || day < from || day > to || day > QDate::currentDate() ||
                    !m.IsChildDayCell(row, c) ||
                    m.at(row, c).background == kv::registers::grid::Background::DayOff ||
                    m.at(row, c).background == kv::registers::grid::Background::Holiday)
                    continue;
                const QString text = m.text(row, c).trimmed();
                if (empty ? text.isEmpty()
                          : text == QStringLiteral("Б") || text == QStringLiteral("НБ"))
                    columns << c;
            }
            return columns;
        };
        const auto marks = [&] {
            return kv::test::walk::Rows(
                QStringLiteral("SELECT * FROM j_attend WHERE IDCH = ? ORDER BY IDJA"), {child});
        };
        QList<int> acts{0, 1, 2, 3, 4, 5};
        for (qsizetype k = acts.size() - 1; k > 0; --k)
            acts.swapItemsAt(k, int(rng.bounded(int(k) + 1)));
        // The day's cell brought into view, as she scrolls to it, and its middle.
        const auto at = [&](int column) {
            table->scrollTo(table->model()->index(row, column));
            settle();
            return table->visualRect(table->model()->index(row, column)).center();
        };
        for (const int act : acts) {
            QList<int> columns = days(act == 5);
            // The fill needs a day without a mark: an illness's «Б» taken off by Delete and
            // «Да» first, and put back after by «Пропуск по болезни».
            std::optional<int> emptied;
            if (act == 5 && columns.isEmpty() && !days(false).isEmpty()) {
                const int column = days(false).at(int(rng.bounded(days(false).size())));
                QApplication::setActiveWindow(main());
                kv::test::ClickOver(table->viewport(), at(column));
                answers->illnessDayAnswer = Answer::Yes;
                SendKey(KeyTarget(), Qt::Key_Delete);
                settle();
                answers->illnessDayAnswer = Answer::No;
                trace.add(QStringLiteral("day %1 of the ill child: Delete, «Да»")
                              .arg(m.DayOfColumn(column)));
                if (grid->Grid().text(row, column).trimmed().isEmpty()) {
                    emptied = column;
                    columns = {column};
                }
            }
            const auto putBack = qScopeGuard([&] {
                if (!emptied) return;
                grid->Button(QStringLiteral("prop_ill"))->trigger();
                kv::test::ClickOver(table->viewport(), at(*emptied));
                SendKey(KeyTarget(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                settle();
                trace.add(QStringLiteral("day %1: «Пропуск по болезни», Space")
                              .arg(m.DayOfColumn(*emptied)));
            });
            if (columns.isEmpty()) continue;
            const int column = columns.at(int(rng.bounded(columns.size())));
            QApplication::setActiveWindow(main());
            const QString mode =
                act == 3 ? QStringLiteral("prop_not_ill") : QStringLiteral("prishel");
            if (act < 4) grid->Button(mode)->trigger();
            kv::test::ClickOver(table->viewport(), at(column));
            settle();
            const QString shown = grid->Grid().text(row, column);
            const Snapshot before = TakeSnapshot(*App().AppDb);
            const QStringList held = marks();
            const QString maxKey =
                kv::test::walk::Value(QStringLiteral("SELECT max(IDJA) FROM j_attend"));
            answers->illnessDayQuestions.clear();
            answers->seen.clear();
            answers->deleting = Answer::No;
            static const char* what[] = {
                "«Пришел», Space",  "«Пришел», Enter", "«Пришел», a double click",
                "«Пропуск», Space", "Delete",          "the day's fill"};
            trace.add(QStringLiteral("day %1 of the ill child «%2»: %3")
                          .arg(m.DayOfColumn(column))
                          .arg(shown, QString::fromUtf8(what[act])));
            switch (act) {
                case 0:
                case 3:
                    SendKey(KeyTarget(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                    break;
                case 1:
                    SendKey(KeyTarget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                    break;
                case 2:
                    kv::test::ClickOver(table->viewport(), at(column), true);
                    break;
                case 4:
                    SendKey(KeyTarget(), Qt::Key_Delete);
                    break;
                default:
                    kv::core::ToolbarButton(grid->Toolbar1(), QStringLiteral("keyFiltr"))
                        ->trigger();
                    break;
            }
            settle();
            answers->deleting.reset();
            // A double click opens the day's record where the mode has nothing to write.
            CloseOpenPopup(*main(), trace);
            QStringList changed;
            if (act == 5) {
                if (marks() != held) changed << held.join(u';') << marks().join(u';');
                // The fill's marks of the other children are taken back for the walks after.
                App().AppDb->Execute(QStringLiteral("DELETE FROM j_attend WHERE IDJA > ?"),
                                     {maxKey.toInt()});
            } else {
                changed = Differences(before, TakeSnapshot(*App().AppDb));
                if (changed.isEmpty() && act < 4 && answers->illnessDayQuestions.isEmpty() &&
                    shown.trimmed() != QStringLiteral("+"))
                    changed << QStringLiteral("no question asked");
            }
            if (!changed.isEmpty())
                report(name + QStringLiteral(": a day an illness marks changed without her word"),
                       trace, changed + answers->seen);
        }
    }

    // A grid of children left behind «Дети» while she renames the child of her current cell
    // there, so that he moves to the end of the grid's order: brought forward again, the grid
    // keeps her highlight on that child and day. His name is given back after.
    void gridKeepsHerPerson(kv::registers::grid::ui::frmHPos* grid, QRandomGenerator& rng,
                            Trace& trace, const QString& name) {
        QTableWidget* table = grid->HF1();
        const auto person = [&] {
            const int r = table->currentRow();
            const kv::registers::grid::MonthGrid& m = grid->Grid();
            return r >= 0 && size_t(r) < m.rowKeys.size() ? m.rowKeys[size_t(r)] : 0;
        };
        // Her cell: a day of a child other than the last row of children.
        const kv::registers::grid::MonthGrid& m = grid->Grid();
        QList<QPoint> cells;
        for (int r = 0; r < m.rows; ++r)
            for (int c = m.fixedCols; c < m.cols; ++c)
                if (m.IsChildDayCell(r, c) && m.DayOfColumn(c) > 0 && r + 1 < m.rows &&
                    m.IsChildDayCell(r + 1, c))
                    cells << QPoint(c, r);
        if (cells.isEmpty()) return;
        const QPoint cell = cells.at(int(rng.bounded(cells.size())));
        QApplication::setActiveWindow(main());
        table->scrollTo(table->model()->index(cell.y(), cell.x()));
        kv::test::ClickOver(table->viewport(),
                            table->visualRect(table->model()->index(cell.y(), cell.x())).center());
        settle();
        const qint32 child = person();
        const int column = table->currentColumn();
        if (child <= 0 || column != cell.x()) return;
        QMdiSubWindow* gridWindow = nullptr;
        for (QMdiSubWindow* sub : main()->mdiArea()->subWindowList())
            if (sub->widget() == grid) gridWindow = sub;
        frmSprav* children = openList(kv::core::RegChildren);
        if (!gridWindow || !children) return;
        for (int i = 0; i < 2 && !children->SelectRowByKey(ListPart::Upper, child); ++i)
            if (QComboBox* filter = children->Cm1(0); filter && filter->count() > i) {
                filter->setCurrentIndex(i);
                settle();
                children->FinishFill();
            }
        if (!children->SelectRowByKey(ListPart::Upper, child)) return;
        const QString surname =
            kv::test::walk::Value(QStringLiteral("SELECT fam FROM child WHERE idch = ?"), {child});
        const QString renamed = QStringLiteral("Яшина");
        bool saved = false;
        answers->next = [&](QDialog& d) {
            auto* e = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            QApplication::setActiveWindow(e);
            QWidget* box = e->GetFieldControl(e->FieldIndexByCaption(QStringLiteral("Фамилия")));
            if (box) {
                kv::test::ClickOver(box, QPoint(10, box->height() / 2));
                Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A, QStringLiteral("\x01"));
                kv::test::TypeAsKeyboard(Focus(), renamed + u'\t', KeyboardLayout::Ru);
                kv::test::ClickOver(e->Ok, e->Ok->rect().center());
                settle();
            }
            saved = !e->isVisible();
            giveUp(*e);
            return int(QDialog::Rejected);
        };
        kv::core::ToolbarButton(children->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
        settle();
        answers->next = {};
        const auto giveBack = qScopeGuard([&] {
            App().AppDb->Execute(QStringLiteral("UPDATE child SET fam = ? WHERE idch = ?"),
                                 {surname, child});
        });
        trace.add(QStringLiteral("in «Дети» child %1 «%2» renamed «%3»%4")
                      .arg(child)
                      .arg(surname, renamed, saved ? QString() : QStringLiteral(" (refused)")));
        if (!saved) return;
        // Brought forward as she brings it: a click on its title bar.
        main()->mdiArea()->setActiveSubWindow(gridWindow);
        settle();
        trace.add(QStringLiteral("the grid brought forward"));
        if (person() != child || table->currentColumn() != column)
            report(name + QStringLiteral(": the grid brought forward highlights another person "
                                         "or day than hers"),
                   trace,
                   {QStringLiteral("child %1, column %2 for child %3, column %4")
                        .arg(person())
                        .arg(table->currentColumn())
                        .arg(child)
                        .arg(column)});
        // The grid behind her with his name as it was, for the walks after.
        openList(kv::core::RegChildren);
    }

    // An entry's list box chosen as she chooses it: a click into it, all it shows selected, the
    // entry's whole text typed, Tab. False when the box does not show that entry.
    bool chooseByTyping(QDialog& window, QComboBox* combo, const QString& text, Trace& trace) {
        if (!combo || !combo->isEnabled()) return false;
        kv::test::ClickOver(combo, QPoint(10, combo->height() / 2));
        CloseOpenPopup(window, trace);
        if (!Focus() || BoxOf(Focus()) != combo) return false;
        Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A, QStringLiteral("\x01"));
        const bool cyrillic = !text.isEmpty() && text.at(0).script() == QChar::Script_Cyrillic;
        kv::test::TypeAsKeyboard(Focus(), text + u'\t',
                                 cyrillic ? KeyboardLayout::Ru : KeyboardLayout::Us);
        settle();
        trace.add(QStringLiteral("«%1» typed into %2").arg(text, NameOf(combo)));
        return combo->currentText() == text;
    }

    // The children a group entry's list shows to be written for, as she reads them: the
    // exempt ones she left unticked are not.
    static QList<qint32> ListedChildren(const kv::vaccination::group_entry::ui::frmPriv& e) {
        QList<qint32> children;
        const int key = e.Спр->columnCount() - 1;
        for (int r = 0; r < e.Спр->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = e.Спр->topLevelItem(r);
            if (item->data(2, Qt::CheckStateRole).isValid() && item->checkState(2) != Qt::Checked)
                continue;
            children << item->text(key).trimmed().toInt();
        }
        std::sort(children.begin(), children.end());
        return children;
    }

    static QString Ids(const QList<qint32>& ids) {
        QStringList out;
        for (const qint32 id : ids)
            out << QString::number(id);
        return out.join(u',');
    }

    // A button of a group entry's toolbar pressed as a hand presses it.
    static void PressToolbar(kv::vaccination::group_entry::ui::frmPriv& e, const char* key) {
        for (QAction* a : e.Toolbar1->actions())
            if (a->objectName() == QLatin1String(key))
                if (QWidget* button = e.Toolbar1->widgetForAction(a))
                    kv::test::ClickOver(button, button->rect().center());
    }

    // The choice of children of a group entry made as she makes it: the option clicked, then
    // for «По году жизни» or «По группе» the entry typed into its list box. `option` 1 is «Все
    // по плану», 2 «По году жизни», 3 «По группе». False when the window does not show it.
    bool chooseChildren(kv::vaccination::group_entry::ui::frmPriv& e, int option,
                        const QString& entry, Trace& trace) {
        QRadioButton* button = option == 1 ? e.Option1 : option == 2 ? e.Option2 : e.Option3;
        kv::test::ClickOver(button, QPoint(6, button->height() / 2));
        settle();
        CloseOpenPopup(e, trace);
        trace.add(QStringLiteral("«%1» clicked").arg(button->text()));
        if (!button->isChecked()) return false;
        return option == 1 || chooseByTyping(e, e.Cm2[size_t(option - 2)], entry, trace);
    }

    // One child of a group entry's list removed: his row clicked, «Удалить», «Да». Gives his
    // key; a removal that asks nothing is reported.
    qint32 removeOneChild(kv::vaccination::group_entry::ui::frmPriv& e, QRandomGenerator& rng,
                          const QString& name, Trace& trace) {
        if (e.Спр->topLevelItemCount() == 0) return 0;
        QTreeWidgetItem* item = e.Спр->topLevelItem(int(rng.bounded(e.Спр->topLevelItemCount())));
        const qint32 removed = item->text(e.Спр->columnCount() - 1).trimmed().toInt();
        kv::test::ClickOver(e.Спр->viewport(), e.Спр->visualItemRect(item).center());
        answers->deleting = Answer::Yes;
        answers->deleteQuestions.clear();
        PressToolbar(e, "keyDel");
        answers->deleting.reset();
        if (answers->deleteQuestions.isEmpty())
            report(name + QStringLiteral(": a child removed without a question"), trace, {});
        trace.add(QStringLiteral("child %1 removed, «Да»").arg(removed));
        return removed;
    }

    // The vaccine (the first offered where none is proposed), the dose and the series of the
    // plan's execution typed as she types them.
    void vaccineDoseAndSeries(kv::vaccination::group_entry::ui::frmPriv& e, Trace& trace) {
        const int vaccine = e.FieldIndexByCaption(QStringLiteral("Вакцина"));
        if (e.Cm1[size_t(vaccine)]->currentIndex() < 0 && e.Cm1[size_t(vaccine)]->count() > 0)
            chooseByTyping(e, e.Cm1[size_t(vaccine)], e.Cm1[size_t(vaccine)]->itemText(0), trace);
        if (QWidget* dose = e.GetFieldControl(e.FieldIndexByCaption(QStringLiteral("Доза")))) {
            kv::test::ClickOver(dose, dose->rect().center());
            Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A, QStringLiteral("\x01"));
            kv::test::TypeAsKeyboard(Focus(), QStringLiteral("0,5\t"));
        }
        chooseByTyping(e, e.Cm1[size_t(e.FieldIndexByCaption(QStringLiteral("Серия")))],
                       QStringLiteral("S1"), trace);
        CloseOpenPopup(e, trace);
    }

    // A group entry closed by OK or Ctrl+Enter; one that stays open is reported and given up.
    void confirmEntry(kv::vaccination::group_entry::ui::frmPriv& e, QRandomGenerator& rng,
                      const QString& name, Trace& trace) {
        CloseOpenPopup(e, trace);
        if (rng.bounded(2)) {
            trace.add(QStringLiteral("close: OK"));
            kv::test::ClickOver(e.Ok, e.Ok->rect().center());
        } else {
            trace.add(QStringLiteral("close: Ctrl+Enter"));
            Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Return, QStringLiteral("\r"));
        }
        settle();
        if (e.isVisible()) {
            report(name + QStringLiteral(": the entry stayed open"), trace, answers->seen);
            e.done(QDialog::Rejected);
        }
    }

    // The vaccination plan made through «Прививочный план» of `list`: `choose` makes her
    // choice of the vaccination and the children, the window is walked or not, «Дата плана»
    // `planned` typed, OK. Gives the children the plan's rows of `kind` are for, each row
    // reported unless planned for that day and not done; any other row changed is reported.
    QList<qint32> makePlan(
        frmSprav& list, qint32 kind, const QDate& planned,
        const std::function<void(kv::vaccination::group_entry::ui::frmPriv&)>& choose,
        QRandomGenerator& rng, const QString& name, Trace& trace) {
        using kv::test::walk::Rows;
        using kv::vaccination::group_entry::ui::frmPriv;
        const Snapshot before = TakeSnapshot(*App().AppDb);
        answers->seen.clear();
        answers->next = [&](QDialog& d) {
            auto* e = qobject_cast<frmPriv*>(&d);
            if (!e) return int(QDialog::Rejected);
            QApplication::setActiveWindow(e);
            trace.add(QStringLiteral("opened «%1»").arg(e->windowTitle()));
            choose(*e);
            if (rng.bounded(2)) walkWindow(*e, rng, trace);
            QWidget* date =
                e->GetFieldControl(e->FieldIndexByCaption(QStringLiteral("Дата плана")));
            if (!date || !tabInto(date))
                report(name + QStringLiteral(": «Дата плана» not entered"), trace, {});
            kv::test::TypeAsKeyboard(Focus(), planned.toString(QStringLiteral("dd.MM.yyyy")));
            trace.add(QStringLiteral("«Дата плана» %1").arg(planned.toString(u"dd.MM.yyyy")));
            CloseOpenPopup(*e, trace);
            kv::test::ClickOver(e->Ok, e->Ok->rect().center());
            settle();
            if (e->isVisible()) {
                report(name + QStringLiteral(": the plan's entry stayed open"), trace,
                       answers->seen);
                e->done(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        };
        kv::core::ToolbarButton(list.Toolbar1(), QStringLiteral("keyMakePL"))->trigger();
        settle();
        answers->next = {};
        list.FinishFill();
        // Her plan's rows, each with all its fields: the child, her vaccination and its day,
        // not done, a plan, and nothing else. The entry's work table holds the children it
        // listed, each of them planned.
        QList<qint32> plan;
        QList<qint32> listed;
        const QString day = QStringLiteral("'") + planned.toString(Qt::ISODate);
        for (const Change& c : Changes(before, TakeSnapshot(*App().AppDb))) {
            // The work table emptied and made again with the children listed.
            if (c.in("FAKT") && c.kind != Change::Changed) {
                if (c.kind == Change::Added)
                    listed << Field(c.row(), QStringLiteral("IDCH")).toInt();
                continue;
            }
            if (!c.in("j_priviv") || c.kind != Change::Added) {
                report(name + QStringLiteral(": the plan changed another row"), trace, {c.line()});
                continue;
            }
            plan << Field(c.after, QStringLiteral("IDCH")).toInt();
            for (const QString& field : c.after.split(u'|').mid(1)) {
                const QString column = field.section(u'=', 0, 0).toUpper();
                const QString value = field.section(u'=', 1);
                const bool right =
                    column == QStringLiteral("IDCH")      ? value != QStringLiteral("NULL")
                    : column == QStringLiteral("IDPR")    ? value == QString::number(kind)
                    : column == QStringLiteral("JPDATE1") ? value.startsWith(day)
                    : column == QStringLiteral("DONE")    ? value == QStringLiteral("0")
                    : column == QStringLiteral("ISPLAN")  ? value == QStringLiteral("-1")
                    // A tick the plan leaves out is stored unticked.
                    : column == QStringLiteral("VAC") ? value == QStringLiteral("0")
                                                      : value == QStringLiteral("NULL");
                if (!right) {
                    report(name + QStringLiteral(": a plan row not as she made it"), trace,
                           {c.line()});
                    break;
                }
            }
        }
        std::sort(plan.begin(), plan.end());
        for (const qint32 child : listed)
            if (!plan.contains(child))
                report(name + QStringLiteral(": the entry listed child %1, whom it did not plan")
                                  .arg(child),
                       trace, {});
        return plan;
    }

    // After a plan's execution: the rows of `kind` done are exactly the children `shown` (her
    // list when she pressed OK), none of those she `removed`, each done on `done` with her
    // batch, vaccine and dose; nothing else changed since `before`. Gives the children done.
    QList<qint32> executedAsShown(qint32 kind, const QList<qint32>& shown,
                                  const QList<qint32>& removed, const QDate& done,
                                  const Snapshot& before, const QString& name, Trace& trace) {
        using kv::test::walk::Rows;
        QList<qint32> executed;
        QStringList planRows;
        for (const QString& row : Rows(QStringLiteral("SELECT IDJPR, IDCH, DONE, jpdate2 FROM "
                                                      "j_priviv WHERE IDPR = ? ORDER BY IDCH"),
                                       {kind})) {
            planRows << QStringLiteral("IDJPR=") + row.section(u'|', 0, 0);
            if (row.section(u'|', 2, 2) == QStringLiteral("0")) continue;
            executed << row.section(u'|', 1, 1).toInt();
            if (row.section(u'|', 3) != done.toString(Qt::ISODate))
                report(name + QStringLiteral(": executed on another day than she gave"), trace,
                       {row});
        }
        if (executed != shown || std::any_of(removed.begin(), removed.end(), [&](qint32 child) {
                return child && shown.contains(child);
            }))
            report(name + QStringLiteral(": executed for other children than her list"), trace,
                   {QStringLiteral("executed for %1, her list %2, removed %3")
                        .arg(Ids(executed), Ids(shown), Ids(removed))});
        // Her plan's rows of the children she executed it for, each with what she gave: the
        // day done, the batch she chose and its vaccine, her dose; nothing else changes. The
        // entry's work table holds the children it listed.
        const QString doneDay = QStringLiteral("'") + done.toString(Qt::ISODate);
        for (const Change& c : Changes(before, TakeSnapshot(*App().AppDb))) {
            const qint32 child = Field(c.row(), QStringLiteral("IDCH")).toInt();
            if (c.in("FAKT") &&
                (c.kind == Change::Removed ||
                 (c.kind == Change::Added && (shown.contains(child) || removed.contains(child)))))
                continue;
            bool right = c.in("j_priviv") && c.kind == Change::Changed &&
                         planRows.contains(QStringLiteral("IDJPR=") + c.key()) &&
                         executed.contains(child);
            for (const QString& column : right ? c.columns() : QStringList()) {
                const QString upper = column.toUpper(), value = c.now(column);
                right =
                    right && (upper == QStringLiteral("JPDATE2") ? value.startsWith(doneDay)
                              : upper == QStringLiteral("DONE")  ? value == QStringLiteral("-1")
                              : upper == QStringLiteral("ID_STORAGE") ? value == QStringLiteral("1")
                              : upper == QStringLiteral("IDM")        ? value == QStringLiteral("1")
                              : upper == QStringLiteral("P_DOZA") ? Parsed(value).toDouble() == 0.5
                              : upper == QStringLiteral("VAC")    ? value == QStringLiteral("0")
                                                                  : false);
            }
            if (!right)
                report(name + QStringLiteral(": the execution changed another row"), trace,
                       {c.line()});
        }
        return executed;
    }

    // A group entry of the vaccination register opened by its list's toolbar `key`, walked
    // choosing nothing and given up: nothing is written. `choose`, where given, makes her
    // choices before the walk.
    void vaccinationEntryGivenUp(
        frmSprav& list, const char* key, QRandomGenerator& rng, const QString& name,
        const std::function<void(kv::vaccination::group_entry::ui::frmPriv&, Trace&)>& choose =
            {}) {
        Trace trace;
        trace.add(QStringLiteral("%1 given up").arg(QString::fromLatin1(key)));
        const Snapshot before = TakeSnapshot(*App().AppDb);
        bool opened = false;
        answers->givingUp = true;
        answers->next = [&](QDialog& d) {
            auto* e = qobject_cast<kv::vaccination::group_entry::ui::frmPriv*>(&d);
            if (!e) return int(QDialog::Rejected);
            opened = true;
            QApplication::setActiveWindow(e);
            trace.add(QStringLiteral("opened «%1»").arg(e->windowTitle()));
            if (choose) {
                choose(*e, trace);
                enteredByHer();
            }
            walkWindow(*e, rng, trace);
            if (e->isVisible()) closeWindow(*e, rng, trace, true);
            if (e->isVisible()) {
                report(name + QStringLiteral(": the given up entry stayed open"), trace,
                       answers->seen);
                e->done(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        };
        kv::core::ToolbarButton(list.Toolbar1(), QString::fromLatin1(key))->trigger();
        settle();
        answers->next = {};
        answers->givingUp = false;
        if (!opened) report(name + QStringLiteral(": %1 opened no entry").arg(key), trace, {});
        QStringList changed;
        for (const Change& c : Changes(before, TakeSnapshot(*App().AppDb)))
            // The entry's own work table holds the children it lists, no record of hers: it is
            // emptied and made again with children.
            if (!(c.in("FAKT") &&
                  (c.kind == Change::Removed ||
                   (c.kind == Change::Added &&
                    !RowOf(before, QStringLiteral("child"), Field(c.row(), QStringLiteral("IDCH")))
                         .isEmpty()))))
                changed << c.line();
        if (!changed.isEmpty())
            report(name + QStringLiteral(": a given up entry changed the database"), trace,
                   changed);
    }

  private slots:
    void initTestCase() {
        App().Reset();
        const QString path = env.path(QStringLiteral("walks.mdb"));
        {
            kv::messages::ScriptedAnswerer quiet;
            QVERIFY(kv::database::CreateDatabaseFile(path, false));
            kv::test::CreateWalkFixture(*App().AppDb);
            // The staff vaccination's vaccine, so that its stored row can be saved as it is.
            App().AppDb->Execute(QStringLiteral("INSERT INTO MED_PRIV (idpr, idm) VALUES (2, 1)"));
            App().AppDb->Execute(QStringLiteral("UPDATE J_PRIVIV_PERS SET IDM = 1"));
            // The screening's treatment ticked and dated, as its medicine and dose say: a save
            // empties what an unticked treatment hides.
            App().AppDb->Execute(
                QStringLiteral("UPDATE J_REG_PAR SET cure1 = -1, date_cure1 = jdate1"));
            // The storeroom's reading with its time and dry bulb, which its editor requires.
            App().AppDb->Execute(
                QStringLiteral("UPDATE J_TEMP_VL_R SET tempS = 19, time = '10:00:00'"));
            // Empty texts, which a save that chose nothing keeps as '' (not turned into Null),
            // and a released child's school, which his status hides while it passes.
            App().AppDb->Execute(
                QStringLiteral("UPDATE child SET otch = '', pfone = '' WHERE idch = 2"));
            App().AppDb->Execute(QStringLiteral("UPDATE room SET comment = '' WHERE IDR = 2"));
            App().AppDb->Execute(
                QStringLiteral("UPDATE child SET direction = 'Школа 5' WHERE idch = 4"));
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO child (fam, name_sh, date_ofbirth, IDG, pol, "
                               "date_arrival, status, date_direction, direction) VALUES "
                               "('Кузнецова', 'Вера', #06/06/2019#, 1, 0, ?, -1, ?, 'Школа 7')"),
                {QDate(QDate::currentDate().year(), 1, 1), kv::test::MonthStart()});
            App().AppDb->Execute(
                QStringLiteral(
                    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (5, 0, 1, ?)"),
                {QDate(QDate::currentDate().year(), 1, 1)});
            // A member dismissed since her examination, which still opens with her name.
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO personal (pname, pdate, pdate2, status, IDW, born) "
                               "VALUES ('Зайцева Ольга', #01/10/2020#, ?, -1, 2, #03/03/1988#)"),
                {kv::test::MonthStart().addDays(1)});
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO personal_med (pmdate, IDP) VALUES (?, 3)"),
                {kv::test::MonthStart()});
            // Texts of several lines, and with double blanks inside, as she wrote them: a save
            // that chose nothing keeps them as they are.
            for (const char* sql :
                 {"UPDATE ill SET comment = 'Первая  строка\nвторая  строка' WHERE IDI = 1",
                  "UPDATE J_DEZ_DEZ SET hmer = 'дезинсекция  помещений\nкухня и  склад', "
                  "osobotm = 'без  замечаний'",
                  "UPDATE J_PRIVIV_PERS SET comment = 'без  реакции\nосмотр  через 30 минут'",
                  "UPDATE j_priviv SET comment = 'местная  реакция\n\nпрошла' WHERE IDJPR = 1",
                  "UPDATE J_DISP SET NOTE = 'наблюдение  у фтизиатра\nдважды  в год'",
                  "UPDATE USERS SET MEMO = 'старшая  медсестра\nсмена  1'",
                  "UPDATE child SET adress = 'ул.  Ленина,  5', comment = 'аллергия\n  на "
                  "цитрусовые' WHERE idch = 1"})
                App().AppDb->Execute(QString::fromUtf8(sql));
            // Her vaccination, which her only examination takes along when deleted; a second
            // examination of the first member, whose delete takes none of his.
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO J_PRIVIV_PERS (jpdate1, jpdate2, IDPR, IDP, DONE, "
                               "P_DOZA, VAC, isPlan, IDM) VALUES (?, ?, 2, 3, -1, 0.5, -1, 0, 1)"),
                {kv::test::MonthStart(), kv::test::MonthStart()});
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO personal_med (pmdate, IDP) VALUES (?, 1)"),
                {kv::test::MonthStart().addDays(1)});
            // A row in the reference books of events and of target orientations, and a referral
            // of a child of the group the list opens on.
            for (const char* sql :
                 {"INSERT INTO category_prof_work (cpwname) VALUES ('Профилактика')",
                  "INSERT INTO prof_work (pwname, IDCPW) VALUES ('Беседа с родителями', 1)",
                  "UPDATE REZ_OSV SET IDGP = 1", "UPDATE J_TUBDISP SET dateRM = date_napr",
                  "INSERT INTO J_TUBDISP (IDI1, IDCH, date_napr, dateRM, IDI2, res) SELECT 2, 1, "
                  "date_napr, date_napr, 2, '' FROM J_TUBDISP WHERE IDCH = 3"})
                App().AppDb->Execute(QString::fromUtf8(sql));
            // The ill child's days as her illness marked them, but one she marked present in
            // the grid since: saved again, the illness changes none of them.
            for (QDate day = kv::test::MonthStart().addDays(2); day < QDate::currentDate();
                 day = day.addDays(1))
                App().AppDb->Execute(
                    QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) "
                                   "VALUES (2, ?, 2, -1, 1)"),
                    {day});
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch, t, IDG) "
                               "VALUES (2, ?, 1, -1, 36.7, 1)"),
                {kv::test::MonthStart().addDays(1)});
            App().AppDb.reset();
        }
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        kv::core::SetUrlOpener([](const QUrl&) { return true; });
        answers = new WalkAnswers;
        QVERIFY(kv::app::Main({}));
        kv::online::Online().StartDetached = [](const QString&, const QStringList&,
                                                const QStringList&) { return false; };
        QVERIFY(main());
        main()->showMaximized();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<kv::core::frmSplash*>(w)) w->close();
        settle();
        QVERIFY(App().DbOpen);
        // The registers whose stored rows open in an entry window from their list.
        for (RegisterCode code = 0; code < kv::core::RegisterTableSize; ++code) {
            if (kv::core::RegisterTitles(code).isEmpty()) continue;
            frmSprav* list = openList(code);
            if (!list || list->RowCount(ListPart::Upper) == 0) continue;
            listed << code;
            QAction* edit = kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"));
            if (edit && edit->isVisible() && edit->isEnabled() &&
                kv::registers::ActionListFor(code, false, ListPart::Upper) == ListPart::Upper) {
                targets << Target{code, ListPart::Upper};
            } else {
                // A list without «Изменить» whose rows open by a double click or Enter.
                bool opens = false;
                answers->next = [&](QDialog&) {
                    opens = true;
                    return int(QDialog::Rejected);
                };
                Trace quiet;
                openRow(*list, ListPart::Upper, 0, 0, quiet);
                answers->next = {};
                if (opens) targets << Target{code, ListPart::Upper, false};
            }
            list->SelectRowAt(ListPart::Upper, 0);
            if (list->Спр2()->isVisibleTo(list) && list->RowCount(ListPart::Lower) > 0) {
                // A lower list whose rows open in a window of their own.
                bool opens = false;
                answers->next = [&](QDialog&) {
                    opens = true;
                    return int(QDialog::Rejected);
                };
                Trace quiet;
                openRow(*list, ListPart::Lower, 0, 0, quiet);
                answers->next = {};
                if (opens) targets << Target{code, ListPart::Lower};
            }
        }
        closeLists();
        QVERIFY(!targets.isEmpty());
        // The fixture's documents with the totals of their lines, as their first opening stores
        // them.
        for (const RegisterCode code : {kv::core::RegOrders, kv::core::RegReceipts,
                                        kv::core::RegIssues, kv::core::RegWriteOffs}) {
            frmSprav* list = openList(code);
            QVERIFY(list);
            for (int row = 0; row < list->RowCount(ListPart::Upper); ++row) {
                answers->next = [](QDialog&) { return int(QDialog::Rejected); };
                Trace quiet;
                openRow(*list, ListPart::Upper, row, 2, quiet);
                answers->next = {};
            }
        }
        closeLists();
        // The fixture as the program opened it, for the walks that start from it again.
        QCOMPARE(sqlite3_open(":memory:", &fixture), SQLITE_OK);
        QVERIFY(kv::test::CopyDatabase(App().AppDb->Handle(), fixture));
    }

    // One row a seed: every list's stored row walked once choosing nothing and once with one
    // chosen value.
    void walksChooseNothing_data() {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : Seeds())
            QTest::addRow("seed %u", seed) << seed;
    }
    void walksChooseNothing() {
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        faults.clear();
        walks = 0;
        for (const Target& target : targets)
            if (only.isEmpty() || only.toInt() == target.code) {
                walkOnce(target, seed);
                walkOnce(target, seed, true);
            }
        for (const RegisterCode code :
             {kv::core::RegIllnessRegister, kv::core::RegAttendance, kv::core::RegFridgeTemperature,
              kv::core::RegStaffHygiene, kv::core::RegStoreroomClimate})
            if (only.isEmpty() || only.toInt() == code) {
                walkGridOnce(code, seed, false);
                walkGridOnce(code, seed, true);
            }
        qInfo("%d walks over %lld lists", walks, targets.size());
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // Every list window with stored rows walked as she works in it (those whose rows open in no
    // window, as the children's ages, too): the wheel turned or pressed over its filters and
    // period boxes, which she has not entered; a click on a row, F5, another list opened and
    // this one brought back. Its filters, period and the row she clicked stay, and the
    // database is unchanged. In the dispensary list her «Снятые с учета» stays too.
    void listsKeepHerChoices_data() { walksChooseNothing_data(); }
    void listsKeepHerChoices() {
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        faults.clear();
        for (const RegisterCode code : listed)
            if (only.isEmpty() || only.toInt() == code) walkList(code, seed);
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The filters and period a list window shows, as she reads them.
    static QStringList ListState(frmSprav& list) {
        list.FinishFill();
        QStringList state;
        for (int i = 0; i < 3; ++i)
            if (list.Cm1(i) && list.Cm1(i)->isVisible())
                state << QStringLiteral("filter %1: %2").arg(i).arg(list.Cm1(i)->currentText());
        for (QDateEdit* picker : {list.DTPicker2(), list.DTPicker3()})
            if (picker && picker->isVisible()) state << picker->date().toString(u"dd.MM.yyyy");
        for (QRadioButton* option : list.findChildren<QRadioButton*>())
            if (option->isVisible() && option->isChecked()) state << option->text();
        QStringList keys;
        for (const ListRowView& row : list.Rows(ListPart::Upper))
            keys << QString::number(row.key.value_or(-1));
        state << QStringLiteral("rows ") + keys.join(u',');
        return state;
    }

    // The list `code` left beside another list `other`, then brought to the front by a click on
    // one of its rows, a second or more after it was last in front: the list is read again,
    // and the row she clicked, as she saw it under the pointer, is the one selected. `chosen`
    // gets its key. False when no row could be clicked. The windows are put back as they were.
    bool clickedToTheFront(RegisterCode code, RegisterCode other, QRandomGenerator& rng,
                           Trace& trace, std::optional<qint32>& chosen) {
        frmSprav* list = openList(code);
        if (!list || list->RowCount(ListPart::Upper) == 0) return false;
        QMdiArea* area = main()->mdiArea();
        QMdiSubWindow* sub = area->activeSubWindow();
        if (!sub || sub->widget() != list) return false;
        const QRect area0 = area->viewport()->rect();
        const Qt::WindowStates states = sub->windowState();
        const QRect geometry = sub->geometry();
        sub->showNormal();
        sub->setGeometry(0, 0, area0.width() / 2, area0.height());
        frmSprav* beside = openList(other);
        QMdiSubWindow* otherSub = area->activeSubWindow();
        if (!beside || !otherSub || otherSub == sub) return false;
        const Qt::WindowStates otherStates = otherSub->windowState();
        const QRect otherGeometry = otherSub->geometry();
        otherSub->showNormal();
        otherSub->setGeometry(area0.width() / 2, 0, area0.width() / 2, area0.height());
        settle();
        const auto putBack = qScopeGuard([&] {
            otherSub->setGeometry(otherGeometry);
            otherSub->setWindowState(otherStates);
            sub->setGeometry(geometry);
            sub->setWindowState(states);
            settle();
        });
        QTreeView* view = list->Спр();
        const int rows = list->RowCount(ListPart::Upper);
        const QModelIndex at = view->model()->index(int(rng.bounded(std::min(rows, 6))), 0);
        const QRect r = view->visualRect(at);
        const QPoint point = view->viewport()->mapTo(main(), r.center());
        if (!r.isValid() || main()->childAt(point) != view->viewport()) return false;
        const std::optional<qint32> seen = list->UpperModel()->RowKey(at.row());
        // A second later than her last look at it, as a hand takes it.
        const auto clock = frmSprav::Clock();
        frmSprav::Clock() = [clock] { return clock().addSecs(2); };
        QTest::mouseClick(main()->windowHandle(), Qt::LeftButton, {}, point,
                          QApplication::doubleClickInterval() + 1);
        settle();
        list->FinishFill();
        frmSprav::Clock() = clock;
        trace.add(QStringLiteral("list %1 beside, this one brought forward by a click on row %2, "
                                 "key %3")
                      .arg(other)
                      .arg(at.row())
                      .arg(seen.value_or(-1)));
        if (area->activeSubWindow() != sub) return false;
        chosen = seen;
        if (list->CurrentRowKey(ListPart::Upper) != seen)
            report(QStringLiteral("list %1: the click that brought it forward chose another row "
                                  "than she saw")
                       .arg(code),
                   trace,
                   {QStringLiteral("%1 for %2")
                        .arg(list->CurrentRowKey(ListPart::Upper).value_or(-1))
                        .arg(seen.value_or(-1))});
        return true;
    }

    void walkList(RegisterCode code, quint32 seed) {
        QRandomGenerator rng(seed * 7u + quint32(code) * 3u + 1u);
        const QString name = QStringLiteral("list %1 seed %2").arg(code).arg(seed);
        Trace trace;
        trace.add(QStringLiteral("list %1, seed %2").arg(code).arg(seed));
        closeLists();
        frmSprav* list = openList(code);
        if (!list) return;
        QApplication::setActiveWindow(main());
        // In the dispensary list she chooses the children taken off the register.
        if (code == kv::core::RegDispensaryRegister)
            for (QRadioButton* option : list->findChildren<QRadioButton*>())
                if (option->isVisible() && !option->isChecked()) {
                    kv::test::ClickOver(option, QPoint(6, option->height() / 2));
                    list->FinishFill();
                    trace.add(QStringLiteral("«%1»").arg(option->text()));
                    break;
                }
        const Snapshot before = TakeSnapshot(*App().AppDb);
        const QStringList state = ListState(*list);
        std::optional<qint32> chosen = list->CurrentRowKey(ListPart::Upper);
        QList<QWidget*> boxes;
        for (int i = 0; i < 3; ++i)
            if (list->Cm1(i) && list->Cm1(i)->isVisible() && list->Cm1(i)->isEnabled())
                boxes << list->Cm1(i);
        for (QDateEdit* picker : {list->DTPicker2(), list->DTPicker3()})
            if (picker && picker->isVisible() && picker->isEnabled()) boxes << picker;
        const int acts = 6 + int(rng.bounded(10));
        for (int i = 0; i < acts; ++i) {
            list = openList(code);
            if (!list) return;
            switch (rng.bounded(5)) {
                case 0:
                case 1: {  // the wheel, a modifier held or not, or pressed, over a box
                    if (boxes.isEmpty()) break;
                    QWidget* box = boxes.at(int(rng.bounded(boxes.size())));
                    if (rng.bounded(3) == 0) {
                        kv::test::MiddleClickOver(box);
                        trace.add(QStringLiteral("middle click over %1").arg(NameOf(box)));
                        break;
                    }
                    static const Qt::KeyboardModifiers held[] = {
                        Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier};
                    const Qt::KeyboardModifiers mods = held[rng.bounded(3)];
                    const int notches = rng.bounded(2) ? 1 : -1;
                    kv::test::WheelOver(box, notches, {}, mods);
                    trace.add(QStringLiteral("wheel %1 (modifiers %2) over %3")
                                  .arg(notches)
                                  .arg(int(mods))
                                  .arg(NameOf(box)));
                    break;
                }
                case 2: {  // a click on a row she chooses
                    QTreeView* view = list->Спр();
                    const int rows = list->RowCount(ListPart::Upper);
                    if (rows == 0) break;
                    const QModelIndex at =
                        view->model()->index(int(rng.bounded(std::min(rows, 6))), 0);
                    view->scrollTo(at);
                    settle();
                    kv::test::ClickOver(view->viewport(), view->visualRect(at).center());
                    settle();
                    chosen = list->CurrentRowKey(ListPart::Upper);
                    trace.add(QStringLiteral("click on row %1, key %2")
                                  .arg(at.row())
                                  .arg(chosen.value_or(-1)));
                    break;
                }
                case 3:  // F5
                    QApplication::setActiveWindow(main());
                    kv::test::KeyToWindow(main()->windowHandle(), Qt::Key_F5);
                    settle();
                    list->FinishFill();
                    trace.add(QStringLiteral("F5"));
                    break;
                default: {  // another list opened, then this one brought back
                    const RegisterCode other = targets.at(int(rng.bounded(targets.size()))).code;
                    if (other == code) break;
                    if (rng.bounded(2) && clickedToTheFront(code, other, rng, trace, chosen)) break;
                    openList(other);
                    trace.add(QStringLiteral("list %1 opened, back").arg(other));
                    break;
                }
            }
        }
        // Last, another list opened, this one brought back and refilled by F5.
        if (const RegisterCode other = targets.at(int(rng.bounded(targets.size()))).code;
            other != code) {
            openList(other);
            trace.add(QStringLiteral("list %1 opened, back").arg(other));
        }
        {
            // Back a second or more after she left it, as a hand comes back: the list is read
            // again as it comes to the front.
            const auto clock = frmSprav::Clock();
            frmSprav::Clock() = [clock] { return clock().addSecs(2); };
            list = openList(code);
            frmSprav::Clock() = clock;
        }
        if (!list) return;
        QApplication::setActiveWindow(main());
        kv::test::KeyToWindow(main()->windowHandle(), Qt::Key_F5);
        settle();
        trace.add(QStringLiteral("F5"));
        if (const QStringList now = ListState(*list); now != state)
            report(name + QStringLiteral(": the list's filters or period changed"), trace,
                   {state.join(QStringLiteral("; ")), now.join(QStringLiteral("; "))});
        if (const std::optional<qint32> now = list->CurrentRowKey(ListPart::Upper); now != chosen)
            report(name + QStringLiteral(": another row is selected than she clicked"), trace,
                   {QStringLiteral("%1 for %2").arg(now.value_or(-1)).arg(chosen.value_or(-1))});
        if (const QStringList changed = Differences(before, TakeSnapshot(*App().AppDb));
            !changed.isEmpty())
            report(name + QStringLiteral(": the database changed"), trace, changed);
    }

    // The deworming group entry as she uses it: «По группе» and a group chosen, «Результат»
    // typed, one child removed with «Да», then a walk and the date typed, which makes the list
    // again for that day; OK or Ctrl+Enter. One row is written for each child of the group's
    // roll but the one she removed, and nothing else changes.
    void groupEntryKeepsHerRemovals_data() { walksChooseNothing_data(); }
    void groupEntryKeepsHerRemovals() {
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        if (!only.isEmpty() && only.toInt() != kv::core::RegDeworming) return;
        restoreFixture();
        faults.clear();
        QRandomGenerator rng(seed * 13u + 52u);
        const QString name = QStringLiteral("group entry 52 seed %1").arg(seed);
        Trace trace;
        trace.add(QStringLiteral("group entry of register 52, seed %1").arg(seed));
        closeLists();
        frmSprav* list = openList(kv::core::RegDeworming);
        QVERIFY(list);
        QAction* make = kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyPlan"));
        QVERIFY(make && make->isVisible() && make->isEnabled());
        const Snapshot before = TakeSnapshot(*App().AppDb);
        QSet<qint32> roll;
        qint32 removed = 0;
        QDate day;
        bool opened = false;
        answers->seen.clear();
        answers->next = [&](QDialog& d) {
            auto* e = qobject_cast<kv::vaccination::group_entry::ui::frmPriv*>(&d);
            if (!e) return int(QDialog::Rejected);
            opened = true;
            QApplication::setActiveWindow(e);
            if (!QTest::qWaitForWindowActive(e)) trace.add(QStringLiteral("not active"));
            trace.add(QStringLiteral("opened «%1»").arg(e->windowTitle()));
            // «По группе», the group typed into its box.
            kv::test::ClickOver(e->Option3, QPoint(6, e->Option3->height() / 2));
            const QString group = QStringLiteral("Солнышко");
            kv::test::ClickOver(e->Cm2[1], QPoint(10, e->Cm2[1]->height() / 2));
            CloseOpenPopup(*e, trace);
            kv::test::TypeAsKeyboard(Focus(), group + u'\t', KeyboardLayout::Ru);
            trace.add(QStringLiteral("«По группе» «%1»").arg(group));
            for (int r = 0; r < e->Спр->topLevelItemCount(); ++r)
                roll << e->Спр->topLevelItem(r)->text(3).trimmed().toInt();
            if (roll.size() < 2) {
                report(name + QStringLiteral(": the group lists %1 children").arg(roll.size()),
                       trace, {});
                e->done(QDialog::Rejected);
                return int(QDialog::Rejected);
            }
            const int result = e->FieldIndexByCaption(QStringLiteral("Результат"));
            if (QWidget* box = e->GetFieldControl(result)) {
                kv::test::ClickOver(box, box->rect().center());
                Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A, QStringLiteral("\x01"));
                kv::test::TypeAsKeyboard(Focus(), QStringLiteral("отр.\t"), KeyboardLayout::Ru);
            }
            // One child removed: his row clicked, «Удалить», «Да».
            QTreeWidgetItem* item = e->Спр->topLevelItem(int(rng.bounded(roll.size())));
            removed = item->text(3).trimmed().toInt();
            kv::test::ClickOver(e->Спр->viewport(), e->Спр->visualItemRect(item).center());
            answers->deleting = Answer::Yes;
            answers->deleteQuestions.clear();
            for (QAction* a : e->Toolbar1->actions())
                if (a->objectName() == QLatin1String("keyDel"))
                    kv::test::ClickOver(e->Toolbar1->widgetForAction(a),
                                        e->Toolbar1->widgetForAction(a)->rect().center());
            answers->deleting.reset();
            if (answers->deleteQuestions.isEmpty())
                report(name + QStringLiteral(": a child removed without a question"), trace, {});
            trace.add(QStringLiteral("child %1 removed, «Да»").arg(removed));
            enteredByHer();
            walkWindow(*e, rng, trace);
            // The date typed: the list is made again for that day.
            const int dateField = e->FieldIndexByCaption(QStringLiteral("Дата"));
            if (QWidget* date = e->GetFieldControl(dateField); date && tabInto(date)) {
                // On the roll: the fixture's children came on the first day of the year.
                const QDate today = QDate::currentDate();
                day = std::max(today.addDays(-1 - int(rng.bounded(3))), QDate(today.year(), 1, 1));
                kv::test::TypeAsKeyboard(Focus(), day.toString(QStringLiteral("ddюMMюyyyy")),
                                         KeyboardLayout::Ru);
                if (rng.bounded(2)) SendKey(KeyTarget(), Qt::Key_Tab, {}, QStringLiteral("\t"));
                trace.add(QStringLiteral("«Дата» %1").arg(day.toString(u"dd.MM.yyyy")));
            }
            CloseOpenPopup(*e, trace);
            if (rng.bounded(2)) {
                trace.add(QStringLiteral("close: OK"));
                kv::test::ClickOver(e->Ok, e->Ok->rect().center());
            } else {
                trace.add(QStringLiteral("close: Ctrl+Enter"));
                Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Return, QStringLiteral("\r"));
            }
            settle();
            if (e->isVisible()) {
                report(name + QStringLiteral(": the window stayed open"), trace, answers->seen);
                e->done(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        };
        make->trigger();
        settle();
        answers->next = {};
        QVERIFY(opened);
        QSet<qint32> written;
        QStringList other;
        const QString table = kv::core::RegisterTables(kv::core::RegDeworming);
        // Her rows as a list, each with all its fields: the child, the day she typed, her
        // result, and nothing else.
        const QString dayKept = QStringLiteral("'") + day.toString(Qt::ISODate);
        for (const Change& c : Changes(before, TakeSnapshot(*App().AppDb))) {
            if (c.in(table) && c.kind == Change::Added) {
                const qint32 child = Field(c.after, QStringLiteral("IDCH")).toInt();
                written << child;
                for (const QString& field : c.after.split(u'|').mid(1)) {
                    const QString column = field.section(u'=', 0, 0).toUpper();
                    const QString value = field.section(u'=', 1);
                    const bool right =
                        column == QStringLiteral("IDCH")    ? roll.contains(child)
                        : column == QStringLiteral("JDATE") ? value.startsWith(dayKept)
                        : column == QStringLiteral("RES")   ? value == QStringLiteral("'отр.")
                                                            : value == QStringLiteral("NULL");
                    if (!right) other << c.line();
                }
            } else if (!(c.in("FAKT") &&
                         (roll.contains(Field(c.row(), QStringLiteral("IDCH")).toInt()) ||
                          Field(c.row(), QStringLiteral("IDCH")).toInt() == removed))) {
                // The entry's own work table holds the children of its list, no record of hers.
                other << c.line();
            }
        }
        QSet<qint32> wanted = roll;
        wanted.remove(removed);
        // A child examined that day already (an earlier seed's entry) is not examined twice.
        for (kv::dao::Recordset rs = App().AppDb->OpenRecordset(
                 QStringLiteral("SELECT IDCH FROM %1 WHERE jdate = ?").arg(table), {day});
             !rs.Eof(); rs.MoveNext())
            if (!written.contains(qint32(rs.Value(0).toInt()))) wanted.remove(rs.Value(0).toInt());
        const auto ids = [](const QSet<qint32>& set) {
            QStringList out;
            for (const qint32 id : set)
                out << QString::number(id);
            out.sort();
            return out.join(u',');
        };
        if (!roll.isEmpty() && written != wanted)
            report(name + QStringLiteral(": rows written for other children than her list"), trace,
                   {QStringLiteral("written for %1, her list %2").arg(ids(written), ids(wanted))});
        other.removeDuplicates();
        if (!other.isEmpty())
            report(name + QStringLiteral(": rows not as she made them, or other rows changed"),
                   trace, other);
        closeLists();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The vaccination plan made for a group and executed as she does it: the plan's entry
    // walked and given up; then «Прививочный план» with «По группе», the
    // vaccination and its day typed, OK; «Выполнить прививочный план» walked and given up;
    // then executed: a child removed with «Да», then another vaccination chosen (whose list
    // names the child she removed) and hers again, or the day done typed, or the choice window
    // opened, given up, opened again and the child chosen back; the vaccine, dose and series
    // typed, OK. The plan holds a row for each child of the group's roll; the execution writes
    // exactly the children its list showed when she pressed OK, never one she removed, and
    // nothing else changes.
    void vaccinationPlanKeepsHerRemovals_data() { walksChooseNothing_data(); }
    void vaccinationPlanKeepsHerRemovals() {
        using kv::test::walk::Rows;
        using kv::test::walk::Value;
        using kv::vaccination::group_entry::ui::frmPriv;
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        if (!only.isEmpty() && only.toInt() != kv::core::RegVaccinationRegister) return;
        restoreFixture();
        faults.clear();
        QRandomGenerator rng(seed * 17u + 19u);
        const QString name = QStringLiteral("vaccination plan seed %1").arg(seed);
        Trace trace;
        trace.add(name);
        // A vaccination planned for nobody yet, with the walk's vaccine; the walk's plan, the
        // vaccine and the batch's remainder are put back after it, for the walks after this one.
        static const qint32 kinds[] = {3, 4, 6, 7, 9, 10};
        const qint32 kind = kinds[seed % std::size(kinds)];
        const QString remainder =
            Value(QStringLiteral("SELECT quantity1 FROM storage WHERE id = 1"));
        App().AppDb->Execute(QStringLiteral("INSERT INTO MED_PRIV (idpr, idm) VALUES (?, 1)"),
                             {kind});
        // Another vaccination planned for both children on the walk's day: the list of it
        // leaves out the child she removed, and names him.
        const QDate today = QDate::currentDate();
        const QDate planned =
            std::max(today.addDays(-3 - int(rng.bounded(3))), QDate(today.year(), 1, 1));
        const qint32 last = Value(QStringLiteral("SELECT max(IDJPR) FROM j_priviv")).toInt();
        for (const qint32 child : {1, 2})
            App().AppDb->Execute(QStringLiteral("INSERT INTO j_priviv (jpdate1, IDPR, IDCH, DONE, "
                                                "VAC, isPlan) VALUES (?, 2, ?, 0, -1, -1)"),
                                 {planned, child});
        const auto putBack = qScopeGuard([&] {
            App().AppDb->Execute(QStringLiteral("DELETE FROM j_priviv WHERE IDPR = ? OR IDJPR > ?"),
                                 {kind, last});
            App().AppDb->Execute(QStringLiteral("DELETE FROM MED_PRIV WHERE idpr = ?"), {kind});
            App().AppDb->Execute(QStringLiteral("UPDATE storage SET quantity1 = ? WHERE id = 1"),
                                 {remainder});
        });
        const QString vaccination =
            Value(QStringLiteral("SELECT pname FROM priviv WHERE IDPR = ?"), {kind});
        const QString other = Value(QStringLiteral("SELECT pname FROM priviv WHERE IDPR = 2"));
        closeLists();
        frmSprav* list = openList(kv::core::RegVaccinationRegister);
        QVERIFY(list);
        vaccinationEntryGivenUp(*list, "keyMakePL", rng, name);

        // The plan: «По группе» «Солнышко», her vaccination, its day.
        const QList<qint32> plan = makePlan(
            *list, kind, planned,
            [&](frmPriv& e) {
                if (!chooseChildren(e, 3, QStringLiteral("Солнышко"), trace))
                    report(name + QStringLiteral(": the group not chosen"), trace, {});
                const int disease = e.FieldIndexByCaption(QStringLiteral("Заболевание"));
                if (!chooseByTyping(e, e.Cm1[size_t(disease)], vaccination, trace))
                    report(name + QStringLiteral(": the vaccination not chosen"), trace, {});
            },
            rng, name, trace);
        // The group's children on its roll that day.
        const QList<qint32> roll{1, 2};
        if (plan != roll)
            report(
                name + QStringLiteral(": the plan is not for the group's children"), trace,
                {QStringLiteral("planned for %1")
                     .arg(Rows(QStringLiteral("SELECT IDCH FROM j_priviv WHERE IDPR = ?"), {kind})
                              .join(u','))});
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));

        vaccinationEntryGivenUp(*list, "keyPlan", rng, name);

        // The execution.
        const Snapshot before = TakeSnapshot(*App().AppDb);
        answers->seen.clear();
        QList<qint32> shown;
        qint32 removed = 0;
        // The day done proposed: the plan's, a day not to come.
        QDate done = std::min(planned, today);
        answers->next = [&](QDialog& d) {
            auto* e = qobject_cast<frmPriv*>(&d);
            if (!e) return int(QDialog::Rejected);
            QApplication::setActiveWindow(e);
            trace.add(QStringLiteral("opened «%1»").arg(e->windowTitle()));
            const int disease = e->FieldIndexByCaption(QStringLiteral("Заболевание"));
            QComboBox* kindBox = e->Cm1[size_t(disease)];
            if (kindBox->currentText() != vaccination)
                report(name + QStringLiteral(": the execution opened on «%1»")
                                  .arg(kindBox->currentText()),
                       trace, {});
            if (ListedChildren(*e) != plan)
                report(name + QStringLiteral(": the execution lists other children than the "
                                             "plan"),
                       trace, {});
            removed = removeOneChild(*e, rng, name, trace);
            enteredByHer();
            walkWindow(*e, rng, trace);
            switch (rng.bounded(3)) {
                case 0: {  // another vaccination, which names the child she removed; hers again
                    const auto told = answers->seen.size();
                    chooseByTyping(*e, kindBox, other, trace);
                    const QString surname =
                        Value(QStringLiteral("SELECT fam FROM child WHERE idch = ?"), {removed});
                    if (std::none_of(answers->seen.begin() + told, answers->seen.end(),
                                     [&](const QString& text) {
                                         return text.contains(QStringLiteral("убрали")) &&
                                                text.contains(surname);
                                     }))
                        report(name + QStringLiteral(": the list of another vaccination left out "
                                                     "the child she removed without naming him"),
                               trace, answers->seen.mid(told));
                    chooseByTyping(*e, kindBox, vaccination, trace);
                    break;
                }
                case 1: {  // the day done typed
                    done = std::max(planned, today.addDays(-int(rng.bounded(3))));
                    QWidget* date =
                        e->GetFieldControl(e->FieldIndexByCaption(QStringLiteral("Дата факта")));
                    if (date && tabInto(date)) {
                        kv::test::TypeAsKeyboard(Focus(),
                                                 done.toString(QStringLiteral("ddюMMюyyyy")),
                                                 KeyboardLayout::Ru);
                        SendKey(KeyTarget(), Qt::Key_Tab, {}, QStringLiteral("\t"));
                        trace.add(
                            QStringLiteral("«Дата факта» %1").arg(done.toString(u"dd.MM.yyyy")));
                    }
                    break;
                }
                default: {  // the choice window opened and walked: given up, then the child
                            // she removed chosen back by his group and name, OK
                    for (const bool back : {false, true}) {
                        QList<qint32> listed = ListedChildren(*e);
                        const auto ask = answers->next;
                        answers->next = [&](QDialog& choice) {
                            QApplication::setActiveWindow(&choice);
                            trace.add(QStringLiteral("opened «%1»").arg(choice.windowTitle()));
                            if (choice.windowTitle() != QStringLiteral("Выполнение плана"))
                                report(name + QStringLiteral(": the choice window is «%1»")
                                                  .arg(choice.windowTitle()),
                                       trace, {});
                            answers->givingUp = !back;
                            walkWindow(choice, rng, trace);
                            auto* editor =
                                qobject_cast<kv::registers::editor::ui::frmSD1*>(&choice);
                            if (back && editor && choice.isVisible()) {
                                const auto list = [&](const char* caption) {
                                    return editor->Cm1[size_t(
                                        editor->FieldIndexByCaption(QString::fromUtf8(caption)))];
                                };
                                chooseByTyping(choice, list("Группа"), QStringLiteral("Солнышко"),
                                               trace);
                                QComboBox* child = list("ФИО");
                                for (int i = 0; i < child->count(); ++i)
                                    if (child->itemData(i, kv::core::kItemDataRole).toInt() ==
                                        removed)
                                        chooseByTyping(choice, child, child->itemText(i), trace);
                                CloseOpenPopup(choice, trace);
                                kv::test::ClickOver(editor->Ok, editor->Ok->rect().center());
                                settle();
                                trace.add(QStringLiteral("child %1 chosen back, OK").arg(removed));
                                listed << removed;
                                std::sort(listed.begin(), listed.end());
                            }
                            if (choice.isVisible()) closeWindow(choice, rng, trace, true);
                            answers->givingUp = false;
                            if (choice.isVisible()) {
                                report(name + QStringLiteral(": the choice window stayed open"),
                                       trace, answers->seen);
                                choice.done(QDialog::Rejected);
                            }
                            return int(QDialog::Rejected);
                        };
                        PressToolbar(*e, "keyAdd");
                        settle();
                        answers->next = ask;
                        QApplication::setActiveWindow(e);
                        if (ListedChildren(*e) != listed)
                            report(
                                name + (back ? QStringLiteral(": the child chosen back is not "
                                                              "listed as she chose")
                                             : QStringLiteral(": the choice given up changed the "
                                                              "list")),
                                trace, {Ids(ListedChildren(*e)), Ids(listed)});
                        // Chosen back, he is hers to vaccinate.
                        if (back) removed = 0;
                    }
                    break;
                }
            }
            vaccineDoseAndSeries(*e, trace);
            shown = ListedChildren(*e);
            confirmEntry(*e, rng, name, trace);
            return int(QDialog::Rejected);
        };
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyPlan"))->trigger();
        settle();
        answers->next = {};
        const QList<qint32> executed =
            executedAsShown(kind, shown, {removed}, done, before, name, trace);
        qInfo("%s: planned for %s, %d removed, executed for %s", qPrintable(name),
              qPrintable(Ids(plan)), removed, qPrintable(Ids(executed)));
        closeLists();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The vaccination plan made and executed by the other choices of children than «По группе»,
    // as she makes them: two children of three years added to «Теремок» for the walk. The plan
    // made «По году жизни» («3 года») or «Все по плану» (after an age chosen first), walked and
    // given up, then walked and made: a row for each child of her choice on the roll that day,
    // nothing else. Its execution «По году жизни» or «По группе» («Теремок»): the list shows the
    // plan's children of her choice; with a child removed it is walked and given up (nothing
    // written), then walked again, another choice made and hers again, OK: exactly the children
    // the list showed are done, none she removed, and no message names a child she did not
    // remove.
    void vaccinationPlanBySelection_data() { walksChooseNothing_data(); }
    void vaccinationPlanBySelection() {
        using kv::test::walk::Value;
        using kv::vaccination::group_entry::ui::frmPriv;
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        if (!only.isEmpty() && only.toInt() != kv::core::RegVaccinationRegister) return;
        faults.clear();
        QRandomGenerator rng(seed * 23u + 41u);
        const QString name = QStringLiteral("vaccination plan by selection seed %1").arg(seed);
        Trace trace;
        trace.add(name);
        kv::dao::Database& db = *App().AppDb;
        const QDate today = QDate::currentDate();
        const QDate yearStart(today.year(), 1, 1);
        // The walk's children, vaccination, vaccine and the batch's remainder are put back
        // after it, for the walks after this one.
        static const qint32 kinds[] = {5, 8, 12, 13};
        const qint32 kind = kinds[seed % std::size(kinds)];
        const qint32 lastChild = Value(QStringLiteral("SELECT max(IDCH) FROM child")).toInt();
        const qint32 last = Value(QStringLiteral("SELECT max(IDJPR) FROM j_priviv")).toInt();
        const QString remainder =
            Value(QStringLiteral("SELECT quantity1 FROM storage WHERE id = 1"));
        const auto putBack = qScopeGuard([&] {
            db.Execute(QStringLiteral("DELETE FROM j_priviv WHERE IDPR = ? OR IDJPR > ?"),
                       {kind, last});
            db.Execute(QStringLiteral("DELETE FROM MED_PRIV WHERE idpr = ?"), {kind});
            db.Execute(QStringLiteral("UPDATE storage SET quantity1 = ? WHERE id = 1"),
                       {remainder});
            db.Execute(QStringLiteral("DELETE FROM J_GCHILD WHERE IDCH > ?"), {lastChild});
            db.Execute(QStringLiteral("DELETE FROM child WHERE IDCH > ?"), {lastChild});
        });
        db.Execute(QStringLiteral("INSERT INTO MED_PRIV (idpr, idm) VALUES (?, 1)"), {kind});
        // Three years old whatever the day of the run.
        const QDate born = today.addYears(-3).addDays(-100);
        for (const auto& [fam, first, boy] :
             {std::tuple{"Тихонов", "Паша", true}, std::tuple{"Тихонова", "Маша", false}})
            db.Execute(
                QStringLiteral("INSERT INTO child (fam, name_sh, date_ofbirth, IDG, pol, "
                               "date_arrival, status) VALUES (?, ?, ?, 2, ?, ?, 0)"),
                {QString::fromUtf8(fam), QString::fromUtf8(first), born, boy ? -1 : 0, yearStart});
        db.Execute(QStringLiteral("INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) SELECT IDCH, "
                                  "0, 2, date_arrival FROM child WHERE IDCH > ?"),
                   {lastChild});
        const QString age = QStringLiteral("3 года");
        const QString group = QStringLiteral("Теремок");
        const QDate planned = std::max(today.addDays(-3 - int(rng.bounded(3))), yearStart);
        // The children on the roll on `day`: of `years` full years today, of `inGroup` that day,
        // where given.
        const auto onRoll = [&](const QDate& day, std::optional<int> years,
                                std::optional<qint32> inGroup) {
            const QHash<qint32, qint32> groups = kv::core::GroupsOnDay(db, day);
            QList<qint32> children;
            for (kv::dao::Recordset rs =
                     db.OpenRecordset(QStringLiteral("SELECT IDCH, date_ofbirth FROM child"));
                 !rs.Eof(); rs.MoveNext()) {
                const qint32 child = qint32(rs.Value(0).toInt());
                const QDate birth = rs.Value(1).toDate();
                if (!groups.contains(child) || (inGroup && groups.value(child) != *inGroup))
                    continue;
                if (years &&
                    !(birth > today.addYears(-*years - 1) && birth <= today.addYears(-*years)))
                    continue;
                children << child;
            }
            std::sort(children.begin(), children.end());
            return children;
        };
        const QString vaccination =
            Value(QStringLiteral("SELECT pname FROM priviv WHERE IDPR = ?"), {kind});
        closeLists();
        frmSprav* list = openList(kv::core::RegVaccinationRegister);
        QVERIFY(list);

        // Each CI seed takes another way: the plan «По году жизни» or «Все по плану» (after an
        // age chosen first), the execution «По группе» or «По году жизни», and her choice
        // changed and back by «Все по плану», by another entry of her box, or not at all.
        const int way = int(seed % 5 % 3);
        // The plan «По году жизни», or «Все по плану» after an age chosen first.
        const bool byAge = way == 0;
        const auto choosePlan = [&](frmPriv& e, Trace& t) {
            const int disease = e.FieldIndexByCaption(QStringLiteral("Заболевание"));
            if (!chooseByTyping(e, e.Cm1[size_t(disease)], vaccination, t))
                report(name + QStringLiteral(": the vaccination not chosen"), t, {});
            if (!chooseChildren(e, 2, age, t) || (!byAge && !chooseChildren(e, 1, {}, t)))
                report(name + QStringLiteral(": the children not chosen"), t, {});
        };
        vaccinationEntryGivenUp(*list, "keyMakePL", rng, name, choosePlan);
        const QList<qint32> plan = makePlan(
            *list, kind, planned, [&](frmPriv& e) { choosePlan(e, trace); }, rng, name, trace);
        const QList<qint32> wanted =
            onRoll(planned, byAge ? std::optional<int>(3) : std::nullopt, std::nullopt);
        if (plan != wanted)
            report(
                name + QStringLiteral(": the plan is not for the children of her choice"), trace,
                QStringList{
                    QStringLiteral("planned for %1, her choice %2").arg(Ids(plan), Ids(wanted))} +
                    answers->seen);
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));

        // The execution «По году жизни» or «По группе», a child removed: given up, then made.
        const int option = way == 1 ? 2 : 3;
        const QString entry = option == 2 ? age : group;
        QList<qint32> chosen;
        for (const qint32 child : plan)
            if (onRoll(planned, option == 2 ? std::optional<int>(3) : std::nullopt,
                       option == 3 ? std::optional<qint32>(2) : std::nullopt)
                    .contains(child))
                chosen << child;
        QList<qint32> removed;
        const auto chooseExecution = [&](frmPriv& e, Trace& t) {
            if (!chooseChildren(e, option, entry, t))
                report(name + QStringLiteral(": the children not chosen"), t, {});
            if (ListedChildren(e) != chosen)
                report(name + QStringLiteral(": the execution lists other children than the "
                                             "plan's of her choice"),
                       t, {Ids(ListedChildren(e)), Ids(chosen)});
            removed << removeOneChild(e, rng, name, t);
        };
        vaccinationEntryGivenUp(*list, "keyPlan", rng, name, chooseExecution);
        removed.clear();

        const Snapshot before = TakeSnapshot(db);
        answers->seen.clear();
        QList<qint32> shown;
        const QDate done = std::min(planned, today);
        answers->next = [&](QDialog& d) {
            auto* e = qobject_cast<frmPriv*>(&d);
            if (!e) return int(QDialog::Rejected);
            QApplication::setActiveWindow(e);
            trace.add(QStringLiteral("opened «%1»").arg(e->windowTitle()));
            chooseExecution(*e, trace);
            enteredByHer();
            walkWindow(*e, rng, trace);
            // Another choice of children, then hers again: «Все по плану», or another age or
            // group.
            switch (way) {
                case 0:
                    chooseChildren(*e, 1, {}, trace);
                    chooseChildren(*e, option, entry, trace);
                    break;
                case 1:
                    chooseByTyping(
                        *e, e->Cm2[size_t(option - 2)],
                        option == 2 ? QStringLiteral("5 лет") : QStringLiteral("Солнышко"), trace);
                    chooseByTyping(*e, e->Cm2[size_t(option - 2)], entry, trace);
                    break;
                default:
                    break;
            }
            QList<qint32> left = chosen;
            left.removeAll(removed.value(0));
            if (ListedChildren(*e) != left)
                report(name + QStringLiteral(": her list is not the children she chose less "
                                             "the one she removed"),
                       trace, {Ids(ListedChildren(*e)), Ids(left)});
            vaccineDoseAndSeries(*e, trace);
            shown = ListedChildren(*e);
            confirmEntry(*e, rng, name, trace);
            return int(QDialog::Rejected);
        };
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyPlan"))->trigger();
        settle();
        answers->next = {};
        // No message named a child she did not remove.
        for (const QString& fio :
             kv::test::walk::Rows(QStringLiteral("SELECT fam & ' ' & name_sh FROM child WHERE "
                                                 "IDCH <> ?"),
                                  {removed.value(0)}))
            for (const QString& text : answers->seen)
                if (text.contains(fio))
                    report(name + QStringLiteral(": a message names %1, whom she did not remove")
                                      .arg(fio),
                           trace, {text});
        const QList<qint32> executed =
            executedAsShown(kind, shown, removed, done, before, name, trace);
        qInfo("%s: planned for %s, executed «%s» for %s, %s removed", qPrintable(name),
              qPrintable(Ids(plan)), qPrintable(entry), qPrintable(Ids(executed)),
              qPrintable(Ids(removed)));
        closeLists();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The upper list of «Остатки на складе», its medicines, walked as she works in it: a row
    // clicked or double-clicked, Enter, Delete, Insert and F9 on it, the toolbar's commands
    // while it has the focus (a window they open given up, a question about deleting answered
    // «Нет»). A double click, Enter or Delete on a medicine opens and asks nothing, and the
    // database is unchanged.
    void stockMedicinesChangeNothing_data() { walksChooseNothing_data(); }
    void stockMedicinesChangeNothing() {
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        if (!only.isEmpty() && only.toInt() != kv::core::RegStock) return;
        faults.clear();
        QRandomGenerator rng(seed * 31u + 27u);
        const QString name = QStringLiteral("medicines of list 27 seed %1").arg(seed);
        Trace trace;
        trace.add(name);
        closeLists();
        frmSprav* list = openList(kv::core::RegStock);
        QVERIFY(list);
        const int rows = list->RowCount(ListPart::Upper);
        QVERIFY(rows > 0);
        const Snapshot before = TakeSnapshot(*App().AppDb);
        QTreeView* view = list->Спр();
        QApplication::setActiveWindow(main());
        int opened = 0;
        for (int act = 0; act < 16; ++act) {
            const QModelIndex at = view->model()->index(int(rng.bounded(rows)), 1);
            view->scrollTo(at);
            settle();
            const QRect r = view->visualRect(at);
            const auto shown = answers->dialogs().size();
            const auto asked = answers->deleteQuestions.size();
            answers->deleting = Answer::No;
            answers->givingUp = true;
            // A command of the list's, which acts on the batches below (Insert, F9 and the
            // toolbar's): its window is given up.
            bool command = false;
            switch (rng.bounded(4)) {
                case 0:
                    kv::test::ClickOver(view->viewport(), r.center());
                    trace.add(QStringLiteral("click on row %1").arg(at.row()));
                    break;
                case 1:
                    kv::test::ClickOver(view->viewport(), r.center());
                    kv::test::ClickOver(view->viewport(), r.center(), true);
                    trace.add(QStringLiteral("double click on row %1").arg(at.row()));
                    break;
                case 2: {
                    kv::test::ClickOver(view->viewport(), r.center());
                    static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Delete, Qt::Key_Insert,
                                                   Qt::Key_F9};
                    static const char* names[] = {"Enter", "Delete", "Insert", "F9"};
                    const int k = int(rng.bounded(4));
                    command = k >= 2;
                    kv::test::KeyToWindow(main()->windowHandle(), keys[k]);
                    trace.add(QStringLiteral("row %1, %2").arg(at.row()).arg(names[k]));
                    break;
                }
                default: {
                    kv::test::ClickOver(view->viewport(), r.center());
                    static const char* commands[] = {"keyAdd", "keyEdit", "keyCopy", "keyDel"};
                    const char* key = commands[rng.bounded(4)];
                    QAction* button =
                        kv::core::ToolbarButton(list->Toolbar1(), QString::fromLatin1(key));
                    if (!button || !button->isVisible() || !button->isEnabled()) break;
                    command = true;
                    if (QWidget* w = list->Toolbar1()->widgetForAction(button))
                        kv::test::ClickOver(w, w->rect().center());
                    trace.add(QStringLiteral("row %1, toolbar %2").arg(at.row()).arg(key));
                    break;
                }
            }
            settle();
            list->FinishFill();
            answers->deleting.reset();
            answers->givingUp = false;
            opened += int(answers->dialogs().size() - shown);
            if (!command &&
                (answers->dialogs().size() != shown || answers->deleteQuestions.size() != asked))
                report(name + QStringLiteral(": a medicine's row opened or asked something"), trace,
                       answers->dialogs().mid(shown) + answers->deleteQuestions.mid(asked));
        }
        if (const QStringList changed = Differences(before, TakeSnapshot(*App().AppDb));
            !changed.isEmpty())
            report(name + QStringLiteral(": the database changed"), trace, changed);
        qInfo("%d windows opened by the list's commands and given up", opened);
        closeLists();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // Every report's parameters window opened by its menu item, walked choosing nothing and
    // given up: no preview shows, and neither the database nor her stored choices change.
    // Where the report's variant is asked first, the variant is confirmed as it opened.
    void reportParametersGivenUp_data() { walksChooseNothing_data(); }
    void reportParametersGivenUp() {
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        if (!qgetenv("KV_WALK_CODE").isEmpty()) return;
        faults.clear();
        const auto stored = [] {
            QStringList out;
            const std::unique_ptr<QSettings> store = kv::settings::OpenStore();
            for (const QString& key : store->allKeys())
                out << key + u'=' + store->value(key).toString();
            return out;
        };
        // The reports of the main menu, and the prints of a list window that ask their
        // parameters first (the dispensary register with its control visits, the quartz
        // treatment register).
        struct Opening {
            const char* item;
            RegisterCode list = 0;
        };
        static const Opening openings[] = {{"mnuChis"},
                                           {"mnuAN"},
                                           {"mnuUchet"},
                                           {"mnuOImmun"},
                                           {"mnuOt"},
                                           {"mnuPlanMain"},
                                           {"mnuLichKarta"},
                                           {"mnucardObs"},
                                           {"mnuSpis"},
                                           {"PrintVJDDR", kv::core::RegDispensaryRegister},
                                           {"keyJkvarc", kv::core::RegRoomSanitation}};
        int walked = 0;
        for (const auto& [item, code] : openings) {
            QRandomGenerator rng(seed * 29u + quint32(walked) * 7u + 5u);
            const QString name = QStringLiteral("report %1 seed %2").arg(item).arg(seed);
            Trace trace;
            trace.add(name);
            closeLists();
            QAction* command = nullptr;
            if (code == 0) {
                command = main()->item(QString::fromLatin1(item));
            } else if (frmSprav* list = openList(code)) {
                for (QAction* a : list->PrintMenu()->actions())
                    if (a->objectName() == QLatin1String(item)) command = a;
            }
            QVERIFY2(command, item);
            QApplication::setActiveWindow(main());
            const Snapshot before = TakeSnapshot(*App().AppDb);
            QStringList choices = stored();
            const auto shownBefore = answers->dialogs().size();
            int windows = 0;
            std::function<int(QDialog&)> walk = [&](QDialog& d) {
                ++windows;
                QApplication::setActiveWindow(&d);
                trace.add(QStringLiteral("opened «%1»").arg(d.windowTitle()));
                auto* variant = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
                if (variant && variant->EditorCode == kv::core::RegReportVariantDialog) {
                    // One of the variants ticked by a click, OK.
                    QList<QCheckBox*> ticks;
                    for (QCheckBox* box : variant->Ch1)
                        if (box && box->isVisible()) ticks << box;
                    if (ticks.isEmpty()) return int(QDialog::Rejected);
                    QCheckBox* tick = ticks.at(int(rng.bounded(ticks.size())));
                    kv::test::ClickOver(tick, QPoint(6, tick->height() / 2));
                    answers->next = walk;
                    kv::test::ClickOver(variant->Ok, variant->Ok->rect().center());
                    settle();
                    trace.add(
                        QStringLiteral("the variant %1 ticked, OK").arg(ticks.indexOf(tick) + 1));
                    // The variant she confirmed is hers to keep.
                    choices = stored();
                    return int(QDialog::Accepted);
                }
                walkWindow(d, rng, trace);
                if (d.isVisible()) closeWindow(d, rng, trace, true);
                if (d.isVisible()) {
                    report(name + QStringLiteral(": the given up window stayed open"), trace,
                           answers->seen);
                    d.done(QDialog::Rejected);
                }
                return int(QDialog::Rejected);
            };
            answers->givingUp = true;
            answers->next = walk;
            command->trigger();
            settle();
            answers->next = {};
            answers->givingUp = false;
            if (windows == 0) {
                report(name + QStringLiteral(": no parameters window opened"), trace, {});
                continue;
            }
            ++walked;
            if (answers->dialogs().size() - shownBefore != windows)
                report(name + QStringLiteral(": a window shown after she gave up"), trace,
                       answers->dialogs().mid(shownBefore));
            if (const QStringList changed = Differences(before, TakeSnapshot(*App().AppDb));
                !changed.isEmpty())
                report(name + QStringLiteral(": the database changed"), trace, changed);
            if (const QStringList now = stored(); now != choices)
                report(name + QStringLiteral(": her stored choices changed"), trace, now);
        }
        closeLists();
        qInfo("%d report windows given up", walked);
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // Every report of the main menu that asks its parameters in a window of its own, confirmed
    // down to its print: her period, date, year, group or child typed as she types them (a date
    // or a year after a click at any point of its box or Tab, a list's entry by its whole text),
    // the window walked choosing nothing, OK or Enter. The print preview shows the document made
    // from her values, the next opening of the report proposes them, and the database is
    // unchanged. Each seed of the run walks every third report, so that the CI's three seeds
    // walk them all.
    void reportParametersConfirmed_data() { walksChooseNothing_data(); }
    void reportParametersConfirmed() {
        using kv::reports::Report;
        using kv::reports::ui::frmInput;
        using kv::reports::ui::ReportParameters;
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        if (!qgetenv("KV_WALK_CODE").isEmpty()) return;
        faults.clear();
        kv::dao::Database& db = *App().AppDb;
        // Each menu item with the report it prints from the parameters (and the variant) asked.
        struct Printed {
            const char* item;
            std::function<Report(const ReportParameters&, int)> build;
        };
        const Printed printed[] = {
            {"mnuUchet", [&](const ReportParameters& p,
                             int) { return kv::reports::IllnessCasesReport(db, p.from, p.to); }},
            {"mnuChis", [&](const ReportParameters& p,
                            int v) { return kv::reports::IllnessCountReport(db, v, p.year); }},
            {"mnuAN", [&](const ReportParameters& p,
                          int v) { return kv::reports::MorbidityAnalysisReport(db, v, p.year); }},
            {"mnuOImmun",
             [&](const ReportParameters& p, int) {
                 return kv::reports::ImmunityLayerReport(db, p.date, p.groupId);
             }},
            {"mnuOt", [&](const ReportParameters& p,
                          int) { return kv::reports::AnnualAttendanceReport(db, p.year); }},
            {"mnuPlanMain",
             [&](const ReportParameters& p, int) {
                 return kv::reports::VaccinationPlanReport(db, p.from, p.to, p.groupId);
             }},
            {"mnuSpis",
             [&](const ReportParameters& p, int) {
                 return kv::reports::TuberculosisListReport(db, p.year, p.groupId);
             }},
            {"mnuLichKarta", [&](const ReportParameters& p,
                                 int) { return kv::reports::DiagnosticCardReport(db, p.childId); }},
            {"mnucardObs",
             [&](const ReportParameters& p, int) {
                 return kv::reports::ObservationCardReport(db, p.childId, p.from, p.to);
             }},
        };
        const qsizetype position = SeedPosition(seed);
        int walked = 0;
        for (std::size_t k = 0; k < std::size(printed); ++k) {
            if (qsizetype(k) % 3 != position % 3) continue;
            const QString item = QString::fromLatin1(printed[k].item);
            QRandomGenerator rng(seed * 37u + quint32(k) * 11u + 3u);
            const QString name = QStringLiteral("report %1 seed %2 printed").arg(item).arg(seed);
            Trace trace;
            trace.add(name);
            closeLists();
            QApplication::setActiveWindow(main());
            const Snapshot before = TakeSnapshot(db);
            answers->seen.clear();
            ReportParameters hers;
            int variant = -1;
            QStringList shown;
            bool asked = false;
            // The variant ticked by a click, OK; her parameters typed, the window walked, OK;
            // the print preview read.
            std::function<int(QDialog&)> walk = [&](QDialog& d) {
                QApplication::setActiveWindow(&d);
                trace.add(QStringLiteral("opened «%1»").arg(d.windowTitle()));
                if (auto* preview = qobject_cast<kv::print::ui::PrintPreview*>(&d)) {
                    shown << preview->document().toPlainText();
                    return int(QDialog::Rejected);
                }
                auto* choice = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
                if (choice && choice->EditorCode == kv::core::RegReportVariantDialog) {
                    QList<int> ticks;
                    for (int i = 0; i < int(choice->Ch1.size()); ++i)
                        if (choice->Ch1[size_t(i)] && choice->Ch1[size_t(i)]->isVisible())
                            ticks << i;
                    if (ticks.isEmpty()) return int(QDialog::Rejected);
                    variant = ticks.at(int(rng.bounded(ticks.size())));
                    QCheckBox* tick = choice->Ch1[size_t(variant)];
                    if (!tick->isChecked())
                        kv::test::ClickOver(tick, QPoint(6, tick->height() / 2));
                    answers->next = walk;
                    kv::test::ClickOver(choice->Ok, choice->Ok->rect().center());
                    settle();
                    trace.add(QStringLiteral("the variant %1 ticked, OK").arg(variant + 1));
                    return d.result();
                }
                auto* input = qobject_cast<frmInput*>(&d);
                if (!input) return int(QDialog::Rejected);
                asked = true;
                hers = typeReportParameters(*input, rng, name, trace);
                walkWindow(*input, rng, trace);
                CloseOpenPopup(*input, trace);
                answers->next = walk;
                // Enter where she is in a box (on a button it presses that button); a list box
                // that shows a text naming no entry gives its entry back on the first Enter, and
                // she presses Enter again.
                if (rng.bounded(2) || !Focus() || Focus()->window() != input ||
                    qobject_cast<QPushButton*>(Focus())) {
                    trace.add(QStringLiteral("close: OK"));
                    kv::test::ClickOver(input->bPrint, input->bPrint->rect().center());
                } else {
                    trace.add(QStringLiteral("close: Enter in %1").arg(NameOf(BoxOf(Focus()))));
                    for (int presses = 0; presses < 2 && input->isVisible() && KeyTarget();
                         ++presses) {
                        SendKey(KeyTarget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                        settle();
                    }
                }
                settle();
                if (input->isVisible()) {
                    report(name + QStringLiteral(": the parameters window stayed open"), trace,
                           answers->seen);
                    input->done(QDialog::Rejected);
                }
                return d.result();
            };
            answers->next = walk;
            main()->item(item)->trigger();
            settle();
            answers->next = {};
            if (!asked) {
                report(name + QStringLiteral(": no parameters window opened"), trace, {});
                continue;
            }
            ++walked;
            const QString expected =
                kv::reports::BuildDocument(printed[k].build(hers, variant))->toPlainText();
            if (shown.size() != 1 || shown.first() != expected) {
                const QStringList a = shown.value(0).split(u'\n'), b = expected.split(u'\n');
                qsizetype line = 0;
                while (line < a.size() && line < b.size() && a.at(line) == b.at(line))
                    ++line;
                report(name + QStringLiteral(": the print is not the one of her parameters"), trace,
                       QStringList{QStringLiteral("%1 previews; at line %2 printed «%3», hers «%4»")
                                       .arg(shown.size())
                                       .arg(line + 1)
                                       .arg(a.value(line), b.value(line))} +
                           answers->seen);
            }
            if (const QStringList changed = Differences(before, TakeSnapshot(db));
                !changed.isEmpty())
                report(name + QStringLiteral(": the database changed"), trace, changed);
            // Opened again, the window proposes her parameters; given up.
            ReportParameters proposed;
            answers->next = [&](QDialog& d) {
                if (auto* choice = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d)) {
                    answers->next = [&](QDialog& again) {
                        if (auto* input = qobject_cast<frmInput*>(&again))
                            proposed = input->Parameters();
                        return int(QDialog::Rejected);
                    };
                    choice->Ok->click();
                    settle();
                    return d.result();
                }
                if (auto* input = qobject_cast<frmInput*>(&d)) proposed = input->Parameters();
                return int(QDialog::Rejected);
            };
            main()->item(item)->trigger();
            settle();
            answers->next = {};
            const auto text = [](const ReportParameters& p) {
                return QStringLiteral("%1–%2, %3, %4, group %5, child %6")
                    .arg(p.from.toString(u"dd.MM.yyyy"), p.to.toString(u"dd.MM.yyyy"),
                         p.date.toString(u"dd.MM.yyyy"))
                    .arg(p.year)
                    .arg(p.groupId)
                    .arg(p.childId);
            };
            if (text(proposed) != text(hers))
                report(name + QStringLiteral(": opened again, it proposes other parameters"), trace,
                       {text(proposed), text(hers)});
        }
        closeLists();
        qInfo("%d reports printed from her parameters", walked);
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // A row saved with its list's date set before the period the list shows, typed into the
    // editor as she types it: the list widens its period to the row, which is listed and
    // selected. A date an editor's rule refuses is given up.
    void savedOutsideThePeriodIsListed() {
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        faults.clear();
        int saved = 0;
        for (const Target& target : targets) {
            const RegisterCode code = target.code;
            const kv::registers::PeriodColumn* period = kv::registers::ListPeriodColumn(code);
            if (target.part != ListPart::Upper || !period ||
                (!only.isEmpty() && only.toInt() != code) ||
                period->Table().compare(kv::core::RegisterTables(code), Qt::CaseInsensitive) != 0)
                continue;
            closeLists();
            frmSprav* list = openList(code);
            if (!list || list->RowCount(ListPart::Upper) == 0 || !list->DTPicker2()->isVisible())
                continue;
            list->SelectRowAt(ListPart::Upper, 0);
            const std::optional<qint32> id = list->CurrentRowKey(ListPart::Upper);
            if (!id) continue;
            const QDate day = list->DTPicker2()->date().addDays(-20);
            const QVariant was = [&] {
                const kv::dao::Recordset rs = App().AppDb->OpenRecordset(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                        .arg(period->Column(), period->Table(), period->Key()),
                    {*id});
                return rs.Eof() ? QVariant() : rs.Value(0);
            }();
            const QString name = QStringLiteral("%1, row %2 dated %3")
                                     .arg(code)
                                     .arg(*id)
                                     .arg(day.toString(u"dd.MM.yyyy"));
            Trace trace;
            trace.add(QStringLiteral("register %1: «%2» %3 typed")
                          .arg(code)
                          .arg(period->Column(), day.toString(u"dd.MM.yyyy")));
            bool stored = false;
            answers->seen.clear();
            answers->next = [&](QDialog& d) {
                auto* e = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
                if (!e) return int(QDialog::Rejected);
                QApplication::setActiveWindow(e);
                int field = -1;
                for (int i = 0; i < int(e->Fields.size()); ++i)
                    if (e->Fields[size_t(i)].kind == kv::core::FieldKind::Date &&
                        e->Fields[size_t(i)].Column().compare(period->Column(),
                                                              Qt::CaseInsensitive) == 0)
                        field = i;
                QWidget* box = field >= 0 ? e->GetFieldControl(field) : nullptr;
                if (box && box->isEnabled() && box->isVisible() && tabInto(box)) {
                    kv::test::TypeAsKeyboard(Focus(), day.toString(u"dd.MM.yyyy") + u'\t');
                    kv::test::ClickOver(e->Ok, e->Ok->rect().center());
                    settle();
                    stored = !e->isVisible();
                }
                giveUp(*e);
                return int(QDialog::Rejected);
            };
            kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
            settle();
            answers->next = {};
            if (!stored) continue;
            ++saved;
            // The row's own date back for the walks after this one.
            const auto putBack = qScopeGuard([&] {
                App().AppDb->Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                         .arg(period->Table(), period->Column(), period->Key()),
                                     {was, *id});
            });
            list = openList(code);
            if (!list) continue;
            bool listed = false;
            for (const ListRowView& row : list->Rows(ListPart::Upper))
                listed = listed || row.key == id;
            if (list->CurrentRowKey(ListPart::Upper) != id)
                report(name + QStringLiteral(": the saved row is %1 in its list")
                                  .arg(listed ? QStringLiteral("not selected")
                                              : QStringLiteral("not listed")),
                       trace,
                       {QStringLiteral("period %1 – %2")
                            .arg(list->DTPicker2()->date().toString(u"dd.MM.yyyy"),
                                 list->DTPicker3()->date().toString(u"dd.MM.yyyy"))});
        }
        closeLists();
        qInfo("%d rows saved before their lists' periods", saved);
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // A delete asks first: she clicks a row of a list, presses Delete or «Удалить»; «Нет»
    // deletes nothing, «Да» removes exactly the row she clicked and the rows that go with it,
    // in every table. A refusal changes nothing. A month grid's record deleted from its cell
    // goes alone too. Each seed starts from the fixture.
    void deletesAskFirst_data() { walksChooseNothing_data(); }
    void deletesAskFirst() {
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        restoreFixture();
        faults.clear();
        for (const RegisterCode code :
             {kv::core::RegIllnessRegister, kv::core::RegFridgeTemperature,
              kv::core::RegStaffHygiene, kv::core::RegStoreroomClimate})
            if (only.isEmpty() || only.toInt() == code) gridDeleteOnce(code, seed);
        for (const Target& target : targets)
            if (only.isEmpty() || only.toInt() == target.code) deleteOnce(target, seed);
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

  private:
    // What a field of the record editor shows as she closes the window: a list's text, or a
    // text, number, date, time or tick (null where the field shows nothing).
    struct ShownField {
        int index = -1;
        QString caption;
        QString column;
        kv::core::FieldKind kind = kv::core::FieldKind::Text;
        QVariant value;
        QString text;
        int listKind = -1;
        std::span<const kv::core::ListItem> items;
    };

    // The fields the editor shows and stores, as she reads them.
    static QList<ShownField> ShownFields(kv::registers::editor::ui::frmSD1& e) {
        using kv::core::CheckKind;
        using kv::core::FieldKind;
        QList<ShownField> out;
        for (int i = 0; i < int(e.Fields.size()); ++i) {
            const kv::core::EditorField& f = e.Fields[size_t(i)];
            QWidget* control = e.GetFieldControl(i);
            if (f.Column().isEmpty() || !control || !control->isVisible() || !control->isEnabled())
                continue;
            ShownField s;
            s.index = i;
            s.caption = f.Caption();
            s.column = f.Column();
            s.kind = f.kind;
            const size_t k = size_t(i);
            const auto nonEmpty = [](const QString& text) {
                return text.isEmpty() ? QVariant() : QVariant(text);
            };
            switch (f.kind) {
                case FieldKind::List:
                    s.text = e.Cm1[k]->currentText().trimmed();
                    s.listKind = f.listOrLength;
                    s.items = f.items;
                    break;
                case FieldKind::Text: {
                    const QString text = e.Text1[k]->text().trimmed();
                    bool number = false;
                    const double value = QString(text).replace(u',', u'.').toDouble(&number);
                    s.value = (f.check == CheckKind::WholeNumber ||
                               f.check == CheckKind::DecimalNumber) &&
                                      number
                                  ? QVariant(value)
                                  : nonEmpty(text);
                    break;
                }
                case FieldKind::Memo:
                    s.value = nonEmpty(e.Text2[k]->toPlainText().trimmed());
                    break;
                case FieldKind::Year:
                    s.value = nonEmpty(e.Text3[k]->text().trimmed());
                    break;
                case FieldKind::Date:
                    if (e.DateValue(i).isValid()) s.value = e.DateValue(i);
                    break;
                case FieldKind::Time:
                    if (const QLineEdit* line = e.DT1[k]->findChild<QLineEdit*>();
                        line && !line->text().trimmed().isEmpty() && e.DT1[k]->time().isValid())
                        s.value = e.DT1[k]->time();
                    break;
                case FieldKind::CheckBox:
                    s.value = e.Ch1[k]->isChecked();
                    break;
                default:
                    continue;
            }
            out << s;
        }
        return out;
    }

    // Where a stored row (as the snapshot keeps it) differs from what the window showed, one
    // line a field. A field its table keeps no column for is not judged here.
    // `follows`: columns a rule fills from her last value, which the window shows once she
    // leaves its box (a vaccine's series tick), judged by that rule instead.
    static QStringList DiffersFromShown(const QList<ShownField>& shown, const QString& row,
                                        const std::function<bool(const QString&)>& follows = {}) {
        QStringList wrong;
        kv::dao::Database& db = *App().AppDb;
        for (const ShownField& s : shown) {
            const QString kept = Field(row, s.column);
            if (kept.isNull() || (follows && follows(s.column))) continue;
            const QVariant stored = Parsed(kept);
            const bool empty = stored.isNull() || (stored.typeId() == QMetaType::QString &&
                                                   stored.toString().isEmpty());
            bool same = false;
            QString seen = s.value.toString();
            if (s.kind == kv::core::FieldKind::List) {
                seen = s.text;
                bool known = true;
                bool number = false;
                stored.toString().toInt(&number);
                const QString entry =
                    !empty && !number ? stored.toString()
                                      : NameOfEntry(db, s.listKind, s.items, stored.toInt(), known);
                if (!known) {
                    wrong << QStringLiteral("«%1»: no table names the entries of list kind %2")
                                 .arg(s.caption)
                                 .arg(s.listKind);
                    continue;
                }
                same = s.text.isEmpty() ? empty || stored.toInt() == 0 : Names(s.text, entry);
            } else if (s.kind == kv::core::FieldKind::CheckBox) {
                same = (!empty && stored.toInt() != 0) == s.value.toBool();
            } else if (!s.value.isValid()) {
                same = empty;
            } else if (s.kind == kv::core::FieldKind::Time) {
                const QString text = stored.toString();
                const QTime t = QTime::fromString(text.section(u' ', -1), Qt::ISODate);
                same = t.isValid() && t.hour() == s.value.toTime().hour() &&
                       t.minute() == s.value.toTime().minute();
            } else if (s.kind == kv::core::FieldKind::Year) {
                // A year the register keeps as the first day of it.
                const QDate day = stored.toDate();
                same = (day.isValid() ? QString::number(day.year()) : stored.toString()) ==
                       s.value.toString();
            } else {
                same = SameValue(stored, s.value);
            }
            if (!same)
                wrong << QStringLiteral("«%1» showed «%2», the row holds %3")
                             .arg(s.caption, seen, kept);
        }
        return wrong;
    }

    // What the program's rules write along with a new row of `table` (`row`, as stored): a
    // child's arrival in his first group, a group's age group from its first day, an illness's
    // marks in the attendance journal (on her «Да»), a batch's receipt total. Each stated by
    // its rows, columns and values.
    static bool FollowsNewRow(const QString& table, const QString& row, const Change& c,
                              const Snapshot& after) {
        const auto is = [&](const char* name) {
            return table.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
        };
        const QString key = RowKey(row).section(u'=', 1);
        if (is("child") && c.in("J_GCHILD"))
            return c.kind == Change::Added && Field(c.after, QStringLiteral("IDCH")) == key &&
                   Field(c.after, QStringLiteral("IDG1")) == QStringLiteral("0") &&
                   Field(c.after, QStringLiteral("IDG2")) == Field(row, QStringLiteral("IDG")) &&
                   Field(c.after, QStringLiteral("jgcdate")) ==
                       Field(row, QStringLiteral("date_arrival"));
        if (is("groupp") && c.in("J_TGROUP"))
            return c.kind == Change::Added && Field(c.after, QStringLiteral("IDG")) == key &&
                   Field(c.after, QStringLiteral("IDTG2")) == Field(row, QStringLiteral("IDTG"));
        if (is("storage") && c.in("receipt"))
            return c.kind == Change::Changed &&
                   c.key() == Field(row, QStringLiteral("id_receipt")) && c.columns().size() == 1 &&
                   c.columns().first().compare(QStringLiteral("sum"), Qt::CaseInsensitive) == 0 &&
                   std::abs(Parsed(c.now(QStringLiteral("sum"))).toDouble() -
                            ReceiptTotal(after, c.key())) < 0.005;
        if (is("j_ill") && c.in("j_attend")) {
            const QDate day = DayOf(Field(c.row(), QStringLiteral("jdate")));
            const bool within =
                Field(c.row(), QStringLiteral("IDCH")) == Field(row, QStringLiteral("IDCH")) &&
                day >= DayOf(Field(row, QStringLiteral("date1"))) &&
                day <= DayOf(Field(row, QStringLiteral("date2")));
            if (c.kind == Change::Changed)
                for (const QString& column : c.columns())
                    if (column.compare(QStringLiteral("status"), Qt::CaseInsensitive) != 0 &&
                        column.compare(QStringLiteral("statusUch"), Qt::CaseInsensitive) != 0)
                        return false;
            return within && c.kind != Change::Removed &&
                   Field(c.row(), QStringLiteral("status")) == QStringLiteral("2");
        }
        return false;
    }

    // Every field of a new record she may change given a value as she gives it, in the order of
    // the screen, each box entered by a click and left by Tab: a list that shows nothing (now
    // and then one that does) gets an entry by its whole text, a date that shows nothing a day
    // of the last weeks (each later than the one before), a time, a whole number, a decimal
    // with the comma, a text with double and trailing blanks, a text of several lines; a tick
    // is given or not.
    void fillNewRecord(kv::registers::editor::ui::frmSD1& e, QRandomGenerator& rng, Trace& trace) {
        using kv::core::CheckKind;
        using kv::core::FieldKind;
        QDate day = QDate::currentDate().addDays(-30);
        for (int i = 0; i < int(e.Fields.size()) && e.isVisible(); ++i) {
            const kv::core::EditorField& f = e.Fields[size_t(i)];
            QWidget* control = e.GetFieldControl(i);
            if (f.Column().isEmpty() || f.locked || !control || !control->isVisible() ||
                !control->isEnabled())
                continue;
            const size_t k = size_t(i);
            const KeyboardLayout layout = rng.bounded(2) ? KeyboardLayout::Ru : KeyboardLayout::Us;
            const auto typeInto = [&](QWidget* box, const QString& text, KeyboardLayout on) {
                QWidget* at = box->findChild<QLineEdit*>() ? box->findChild<QLineEdit*>() : box;
                kv::test::ClickOver(at, QPoint(std::min(10, at->width() / 2), at->height() / 2));
                if (!Focus() || BoxOf(Focus()) != box) return;
                Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A, QStringLiteral("\x01"));
                kv::test::TypeAsKeyboard(Focus(), text + u'\t', on);
                settle();
                trace.add(QStringLiteral("«%1» typed into «%2»").arg(text, f.Caption()));
            };
            switch (f.kind) {
                case FieldKind::List: {
                    QComboBox* combo = e.Cm1[k];
                    if (!combo->isEditable() || combo->count() == 0 ||
                        (combo->currentIndex() >= 0 && rng.bounded(3) != 0))
                        break;
                    QStringList entries;
                    for (int n = 0; n < combo->count(); ++n)
                        if (const QString text = combo->itemText(n);
                            !text.trimmed().isEmpty() &&
                            std::none_of(text.begin(), text.end(), [](QChar c) {
                                return c.isLetter() && c.script() == QChar::Script_Latin;
                            }))
                            entries << text;
                    if (!entries.isEmpty())
                        chooseByTyping(e, combo, entries.at(int(rng.bounded(entries.size()))),
                                       trace);
                    CloseOpenPopup(e, trace);
                    break;
                }
                case FieldKind::Date:
                    day = day.addDays(1 + int(rng.bounded(3)));
                    if (!e.DateValue(i).isValid())
                        typeInto(control, day.toString(QStringLiteral("dd.MM.yyyy")),
                                 KeyboardLayout::Us);
                    break;
                case FieldKind::Time:
                    if (e.DT1[k]->findChild<QLineEdit*>()->text().trimmed().isEmpty() ||
                        rng.bounded(2))
                        typeInto(control,
                                 QStringLiteral("10:%1").arg(5 * int(rng.bounded(12)), 2, 10,
                                                             QChar(u'0')),
                                 KeyboardLayout::Us);
                    break;
                case FieldKind::Text:
                    if (f.check == CheckKind::WholeNumber || f.check == CheckKind::DecimalNumber) {
                        const QString number = f.check == CheckKind::WholeNumber
                                                   ? QString::number(rng.bounded(1, 10))
                                                   : QStringLiteral("%1,%2")
                                                         .arg(rng.bounded(1, 10))
                                                         .arg(rng.bounded(1, 10));
                        numbersTyped << number;
                        typeInto(control, number, layout);
                    } else if (f.check == CheckKind::NoCheck) {
                        QString text = (layout == KeyboardLayout::Ru ? QStringLiteral("Новая  ")
                                                                     : QStringLiteral("New  ")) +
                                       QString::number(1000 + walks++);
                        if (f.listOrLength > 0)
                            text = text.right(std::min<int>(text.size(), f.listOrLength));
                        if (f.listOrLength == 0 || text.size() + 2 <= f.listOrLength)
                            text += QStringLiteral("  ");
                        typeInto(control, text, layout);
                    }
                    break;
                case FieldKind::Memo:
                    typeInto(control,
                             layout == KeyboardLayout::Ru
                                 ? QStringLiteral("Первая  строка  \n  вторая  %1  ").arg(walks++)
                                 : QStringLiteral("First  line  \n  second  %1  ").arg(walks++),
                             layout);
                    break;
                case FieldKind::CheckBox:
                    if (rng.bounded(2)) {
                        kv::test::ClickOver(control, QPoint(6, control->height() / 2));
                        trace.add(QStringLiteral("«%1» clicked").arg(f.Caption()));
                    }
                    break;
                default:
                    break;
            }
        }
    }

    // A copy's texts that no other row may hold given new ones, as a copy of a reference book's
    // row needs: a number or a name of its own.
    void freshUniqueValues(kv::registers::editor::ui::frmSD1& e, Trace& trace) {
        for (int i = 0; i < int(e.Fields.size()) && e.isVisible(); ++i) {
            const kv::core::EditorField& f = e.Fields[size_t(i)];
            QLineEdit* box = e.Text1[size_t(i)];
            if (f.kind != kv::core::FieldKind::Text || f.locked || !box || !box->isVisible() ||
                !box->isEnabled() ||
                (f.requirement != kv::core::Requirement::Unique &&
                 f.requirement != kv::core::Requirement::UniqueWhenFilled))
                continue;
            QString text = f.check == kv::core::CheckKind::WholeNumber
                               ? QString::number(100 + walks++)
                               : QStringLiteral("Копия  %1").arg(walks++);
            if (f.listOrLength > 0) text = text.right(std::min<int>(text.size(), f.listOrLength));
            kv::test::ClickOver(box, QPoint(10, box->height() / 2));
            if (Focus() != box) continue;
            Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A, QStringLiteral("\x01"));
            kv::test::TypeAsKeyboard(Focus(), text + u'\t', KeyboardLayout::Ru);
            settle();
            trace.add(QStringLiteral("«%1» typed into «%2»").arg(text, f.Caption()));
        }
    }

    // The numbers she typed into the record she is making.
    QStringList numbersTyped;

    // The messages that refuse a number she typed as no number at all: a whole number or a
    // decimal with the comma is hers to type into a number's box.
    QStringList NumbersRefused(const QStringList& seen) const {
        QStringList out;
        for (const QString& text : seen)
            for (const QString& number : numbersTyped)
                if (text.startsWith(QStringLiteral("Значение \"") + number + u'"') &&
                    text.contains(QStringLiteral("некорректно")))
                    out << text;
        return out;
    }

    // One new record or copy (`copy`) of `target` saved as she makes it; false when the list
    // gives no such command or the window is not the record editor. `saved` counts a save,
    // `refusals` gets what refused one.
    bool savedOnce(const Target& target, quint32 seed, bool copy, int& saved,
                   QStringList& refusals) {
        const RegisterCode code = target.code;
        QRandomGenerator rng(seed * 53u + quint32(code) * 2u + (copy ? 1u : 0u));
        const QString name =
            QStringLiteral("%1 seed %2, %3").arg(code).arg(seed).arg(copy ? u"copy" : u"new");
        Trace trace;
        trace.add(name);
        closeLists();
        frmSprav* list = openList(code);
        if (!list) return false;
        const int rows = list->RowCount(ListPart::Upper);
        if (copy && rows == 0) return false;
        if (rows > 0) list->SelectRowAt(ListPart::Upper, int(rng.bounded(std::min(rows, 3))));
        QAction* button = kv::core::ToolbarButton(
            list->Toolbar1(), copy ? QStringLiteral("keyCopy") : QStringLiteral("keyAdd"));
        if (!button || !button->isVisible() || !button->isEnabled()) return false;
        const QString table = kv::core::RegisterTables(code);
        const Snapshot before = TakeSnapshot(*App().AppDb);
        QList<ShownField> shown;
        std::optional<Chosen> oneValue;
        bool editor = false, closed = false;
        answers->seen.clear();
        answers->moveDay = {};
        answers->attendanceYes = true;
        numbersTyped.clear();
        answers->next = [&](QDialog& d) {
            auto* e = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
            if (!e) {
                giveUp(d);
                return int(QDialog::Rejected);
            }
            editor = true;
            QApplication::setActiveWindow(e);
            trace.add(QStringLiteral("opened «%1»").arg(e->windowTitle()));
            if (copy) {
                freshUniqueValues(*e, trace);
                oneValue = typeOneValue(*e, rng, trace);
            } else {
                fillNewRecord(*e, rng, trace);
            }
            CloseOpenPopup(*e, trace);
            if (!e->isVisible()) return int(QDialog::Rejected);
            // What she reads as she closes it: the box she is in is left by the closing.
            shown = ShownFields(*e);
            if (rng.bounded(2)) {
                trace.add(QStringLiteral("close: OK"));
                kv::test::ClickOver(e->Ok, e->Ok->rect().center());
            } else {
                trace.add(QStringLiteral("close: Ctrl+Enter"));
                Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Return, QStringLiteral("\r"));
            }
            settle();
            closed = !e->isVisible();
            if (!closed) {
                refusals << name + QStringLiteral(": ") + answers->seen.join(u' ');
                if (const QStringList refused = NumbersRefused(answers->seen); !refused.isEmpty())
                    report(name + QStringLiteral(": her number was refused"), trace, refused);
                giveUp(*e);
            }
            return int(QDialog::Rejected);
        };
        button->trigger();
        settle();
        answers->next = {};
        answers->attendanceYes = false;
        if (!editor) return false;
        const Snapshot after = TakeSnapshot(*App().AppDb);
        const QList<Change> changes = Changes(before, after);
        if (!closed) {
            if (!changes.isEmpty())
                report(name + QStringLiteral(": a record given up changed the database"), trace,
                       Lines(changes));
            return true;
        }
        QList<Change> added;
        for (const Change& c : changes)
            if (c.in(table) && c.kind == Change::Added) added << c;
        if (added.size() != 1) {
            report(name + QStringLiteral(": %1 rows added to %2").arg(added.size()).arg(table),
                   trace, Lines(changes) + answers->seen);
            return true;
        }
        ++saved;
        const QString row = added.first().after;
        QStringList wrong = DiffersFromShown(shown, row, [&](const QString& column) {
            return oneValue && column.compare(oneValue->column, Qt::CaseInsensitive) != 0 &&
                   FollowsInRow(*oneValue, column);
        });
        for (const Change& c : changes)
            if (!(c.in(table) && c.kind == Change::Added) && !FollowsNewRow(table, row, c, after))
                wrong << c.line();
        if (Verbose()) qInfo("  stored: %s", qPrintable(row));
        if (!wrong.isEmpty())
            report(name + QStringLiteral(": the row stored is not what she saw"), trace,
                   wrong + answers->seen);
        return true;
    }

    // A tick of a stored record's editor given or taken away, the window closed the way
    // `way` says (below). Saved, the row holds her tick, and nothing else changes but what
    // follows from it in that row; given up, nothing changes. False when the editor has no
    // tick she may change.
    bool tickOnce(const Target& target, quint32 seed, int way) {
        static const char* ways[] = {
            "OK",         "Ctrl+Enter in the tick", "Enter on OK",     "Esc, «Да»",
            "Esc, «Нет»", "«Отмена», «Да»",         "«Отмена», «Нет»", "×, «Да»",
            "×, «Нет»"};
        const RegisterCode code = target.code;
        QRandomGenerator rng(seed * 59u + quint32(code) * 2u + quint32(way));
        const QString name = QStringLiteral("%1 seed %2, tick closed by %3")
                                 .arg(code)
                                 .arg(seed)
                                 .arg(QString::fromUtf8(ways[way]));
        const bool saves = way <= 3 || way == 5 || way == 7;
        Trace trace;
        trace.add(name);
        closeLists();
        frmSprav* list = openList(code);
        if (!list || list->RowCount(ListPart::Upper) == 0) return false;
        const int row = int(rng.bounded(std::min(list->RowCount(ListPart::Upper), 3)));
        const Snapshot before = TakeSnapshot(*App().AppDb);
        std::optional<Chosen> chosen;
        qint32 record = 0;
        bool refused = false;
        answers->seen.clear();
        answers->next = [&](QDialog& d) {
            record = App().CurrentRecordId;
            auto* e = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
            QList<int> ticks;
            for (int i = 0; e && i < int(e->Fields.size()); ++i) {
                const kv::core::EditorField& f = e->Fields[size_t(i)];
                if (f.kind == kv::core::FieldKind::CheckBox && !f.Column().isEmpty() && !f.locked &&
                    e->Ch1[size_t(i)] && e->Ch1[size_t(i)]->isVisible() &&
                    e->Ch1[size_t(i)]->isEnabled())
                    ticks << i;
            }
            if (ticks.isEmpty()) {
                giveUp(d);
                return int(QDialog::Rejected);
            }
            QApplication::setActiveWindow(e);
            trace.add(QStringLiteral("opened «%1»").arg(e->windowTitle()));
            const int i = ticks.at(int(rng.bounded(ticks.size())));
            QCheckBox* box = e->Ch1[size_t(i)];
            const std::vector<bool> offBefore = e->FieldsSwitchedOff();
            kv::test::ClickOver(box, QPoint(6, box->height() / 2));
            settle();
            Chosen c;
            c.switchedOff = SwitchedOffSince(*e, offBefore);
            c.caption = e->Fields[size_t(i)].Caption();
            c.table = kv::core::RegisterTables(e->EditorCode);
            c.column = e->Fields[size_t(i)].Column();
            c.code = e->EditorCode;
            c.expected = box->isChecked();
            chosen = c;
            trace.add(QStringLiteral("«%1» %2").arg(c.caption,
                                                    box->isChecked() ? u"ticked" : u"unticked"));
            answers->givingUp = !saves;
            switch (way) {
                case 0:
                    kv::test::ClickOver(e->Ok, e->Ok->rect().center());
                    break;
                case 1:
                    Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Return,
                          QStringLiteral("\r"));
                    break;
                case 2:
                    // Tab on to OK, as she goes there.
                    for (int n = 0; n < 60 && e->isVisible() && Focus() != e->Ok; ++n)
                        SendKey(KeyTarget(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                    if (Focus() == e->Ok)
                        SendKey(KeyTarget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                    break;
                case 3:
                case 4:
                    SendKey(KeyTarget(), Qt::Key_Escape);
                    break;
                case 5:
                case 6:
                    kv::test::ClickOver(e->Cancel, e->Cancel->rect().center());
                    break;
                default:
                    e->close();
                    break;
            }
            settle();
            answers->givingUp = false;
            if (e->isVisible()) {
                // Her tick refused (a vaccination done needs its dose): given up.
                if (answers->seen.isEmpty())
                    report(name + QStringLiteral(": the window stayed open"), trace, {});
                trace.add(QStringLiteral("refused, given up: ") + answers->seen.join(u' '));
                refused = true;
                giveUp(*e);
            }
            return int(QDialog::Rejected);
        };
        openRow(*list, ListPart::Upper, row, int(rng.bounded(target.toolbar ? 3 : 2)), trace);
        settle();
        answers->next = {};
        if (!chosen) return false;
        const Snapshot after = TakeSnapshot(*App().AppDb);
        const bool stored = saves && !refused;
        if (stored) readBack(*chosen, record, name, trace);
        QStringList changed;
        for (const Change& c : Changes(before, after))
            if (!stored || (!herChange(*chosen, record, c, before, after) &&
                            !nextDatesShown(c, record, chosen->column)))
                changed << c.line();
        if (!changed.isEmpty())
            report(name + QStringLiteral(": the database changed%1")
                              .arg(stored ? QStringLiteral(" beyond her tick") : QString()),
                   trace, changed + answers->seen);
        return true;
    }

    // A document's total as it must stand: its lines' quantities times their prices (a line
    // of an issue or a write-off priced by its batch).
    static double DocumentTotal(const Snapshot& snapshot, RegisterCode code, const QString& id) {
        using namespace kv::core;
        const QString lines = RegisterTables(RelatedRegisters(code));
        const QString link = QStringLiteral("id_") + RegisterTables(code);
        const bool priced = code == RegOrders || code == RegReceipts;
        double total = 0;
        for (const QString& row : RowsWhere(snapshot, lines, link, id)) {
            const QString line = row.section(u'|', 1);
            QString cost = Field(line, QStringLiteral("cost"));
            if (!priced)
                cost = Field(RowsWhere(snapshot, QStringLiteral("storage"), QStringLiteral("id"),
                                       Field(line, QStringLiteral("id_storage")))
                                 .value(0)
                                 .section(u'|', 1),
                             QStringLiteral("cost"));
            total += Parsed(Field(line, QStringLiteral("quantity"))).toDouble() *
                     Parsed(cost).toDouble();
        }
        return total;
    }

    // One line of a window's lower list deleted as she deletes it: the line clicked, Delete,
    // «Да», the window closed by its close box. Exactly that line goes, and `follows` names
    // what else may change. `open` opens the window; `lines` gives its list and each row's key.
    void lineDeleted(const QString& name, quint32 seed, const QString& table, const QString& key,
                     const std::function<void()>& open,
                     const std::function<QTreeWidget*(QDialog&)>& lines,
                     const std::function<QString(QTreeWidgetItem*)>& rowKey,
                     const std::function<bool(const Change&, const Snapshot&)>& follows) {
        Trace trace;
        trace.add(name);
        const Snapshot before = TakeSnapshot(*App().AppDb);
        QString deleted;
        bool opened = false;
        answers->seen.clear();
        answers->next = [&](QDialog& d) {
            opened = true;
            QApplication::setActiveWindow(&d);
            trace.add(QStringLiteral("opened «%1»").arg(d.windowTitle()));
            QTreeWidget* list = lines(d);
            if (!list || list->topLevelItemCount() < 2) {
                report(name + QStringLiteral(": the window lists fewer than two lines"), trace, {});
                giveUp(d);
                return int(QDialog::Rejected);
            }
            const int position = SeedPosition(seed);
            QTreeWidgetItem* item = list->topLevelItem(position % list->topLevelItemCount());
            list->scrollToItem(item);
            settle();
            kv::test::ClickOver(list->viewport(), list->visualItemRect(item).center());
            deleted = rowKey(item);
            trace.add(QStringLiteral("line %1 clicked, Delete, «Да»").arg(deleted));
            answers->deleting = Answer::Yes;
            answers->deleteQuestions.clear();
            SendKey(KeyTarget(), Qt::Key_Delete);
            settle();
            answers->deleting.reset();
            if (answers->deleteQuestions.isEmpty())
                report(name + QStringLiteral(": the line was deleted without a question"), trace,
                       answers->seen);
            answers->givingUp = true;
            d.close();
            settle();
            answers->givingUp = false;
            if (d.isVisible()) d.done(QDialog::Rejected);
            return int(QDialog::Rejected);
        };
        open();
        settle();
        answers->next = {};
        if (!opened) {
            report(name + QStringLiteral(": nothing opened"), trace, {});
            return;
        }
        const Snapshot after = TakeSnapshot(*App().AppDb);
        QStringList wrong;
        QStringList gone = RowsWhere(before, table, key, deleted);
        if (gone.size() != 1)
            wrong << QStringLiteral("%1 rows of key %2").arg(gone.size()).arg(deleted);
        for (const Change& c : Changes(before, after)) {
            if (c.kind == Change::Removed && gone.removeOne(c.table.toLower() + u'|' + c.before))
                continue;
            if (!follows(c, after)) wrong << c.line();
        }
        for (const QString& row : gone)
            wrong << QStringLiteral("still there: ") + row;
        if (!wrong.isEmpty())
            report(name + QStringLiteral(": the delete took other rows than the line she chose"),
                   trace, wrong + answers->seen);
    }

  private slots:
    // A line of a lower list deleted as she deletes it, in the window that shows it: a line of
    // an order, a receipt, an issue and a write-off (each a draft of two lines nothing draws on),
    // and a vaccine allowed for a vaccination in its card. Exactly the line she clicked goes;
    // a document's total becomes that of the lines left. Each seed deletes another line.
    void linesDeleteOnlyTheirOwn_data() { walksChooseNothing_data(); }
    void linesDeleteOnlyTheirOwn() {
        using namespace kv::core;
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        if (!qgetenv("KV_WALK_CODE").isEmpty()) return;
        restoreFixture();
        faults.clear();
        kv::dao::Database& db = *App().AppDb;
        const QDate first = kv::test::MonthStart(), today = QDate::currentDate();
        // Drafts of two lines each, and a second vaccine allowed for the first vaccination.
        for (const char* sql : {
                 "INSERT INTO order_point (IDM, id_orders, quantity, cost) VALUES (5, 1, 2, 6)",
                 "INSERT INTO receipt (№docum, IDS, rdate, sum, status) VALUES ('2', 1, ?, 0, 0)",
                 "INSERT INTO storage (IDM, quantity, quantity1, date_realization, id_receipt, "
                 "cost, status, seria, IDZ, rddate) SELECT 1, 4, 4, date_realization, 2, 3, 0, "
                 "'W1', 1, ? FROM storage WHERE id = 1",
                 "INSERT INTO storage (IDM, quantity, quantity1, date_realization, id_receipt, "
                 "cost, status, seria, IDZ, rddate) SELECT 5, 2, 2, date_realization, 2, 7, 0, "
                 "'W2', 1, ? FROM storage WHERE id = 1",
                 "INSERT INTO expence_docum (№docum, ddate, sum, status) VALUES ('2', ?, 0, 0)",
                 "INSERT INTO expense (id_storage, quantity, id_expence_docum, whom) VALUES (1, "
                 "1, 2, 'Группа 1')",
                 "INSERT INTO expense (id_storage, quantity, id_expence_docum, whom) VALUES (2, "
                 "1, 2, 'Группа 2')",
                 "INSERT INTO spisanie (№docum, wdate, sum, status) VALUES ('2', ?, 0, 0)",
                 "INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (2, "
                 "1, 1, 'Бой')",
                 "INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (2, "
                 "2, 1, 'Срок')",
                 "INSERT INTO MED_PRIV (idpr, idm) VALUES (1, 29)",
             }) {
            const QString text = QString::fromUtf8(sql);
            db.Execute(text,
                       text.contains(u'?')
                           ? QVariantList{text.contains(QStringLiteral("receipt")) ? first : today}
                           : QVariantList{});
        }
        // The documents: the order of the fixture, the drafts above.
        const struct {
            RegisterCode code;
            qint32 document;
        } documents[] = {{RegOrders, 1}, {RegReceipts, 2}, {RegIssues, 2}, {RegWriteOffs, 2}};
        for (const auto& d : documents) {
            const RegisterCode code = d.code;
            const qint32 document = d.document;
            const QString lines = RegisterTables(RelatedRegisters(code));
            const QString header = RegisterTables(code);
            const QString id = QString::number(document);
            lineDeleted(
                QStringLiteral("lines of %1 seed %2").arg(code).arg(seed), seed, lines,
                QStringLiteral("id"),
                [&] {
                    closeLists();
                    frmSprav* list = openList(code);
                    if (!list || !list->SelectRowByKey(ListPart::Upper, document)) return;
                    kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
                },
                [](QDialog& d) {
                    auto* w = qobject_cast<kv::stock::ui::frmPFSch*>(&d);
                    return w ? w->Спр : nullptr;
                },
                [&](QTreeWidgetItem* item) {
                    // The line's key, the list's last column.
                    return item->text(item->columnCount() - 1).trimmed();
                },
                [&](const Change& c, const Snapshot& after) {
                    // The document's total, that of the lines left.
                    return c.in(header) && c.kind == Change::Changed && c.key() == id &&
                           c.columns().size() == 1 &&
                           c.columns().first().compare(QStringLiteral("sum"),
                                                       Qt::CaseInsensitive) == 0 &&
                           std::abs(Parsed(c.now(QStringLiteral("sum"))).toDouble() -
                                    DocumentTotal(after, code, id)) < 0.005;
                });
        }
        // The vaccines a vaccination allows, in its card.
        lineDeleted(
            QStringLiteral("vaccines of vaccination 1 seed %1").arg(seed), seed,
            QStringLiteral("MED_PRIV"), QStringLiteral("id"),
            [&] {
                closeLists();
                // On the fixture's first kind, whatever kind an earlier walk left it on.
                forgetListChoices(RegVaccinations);
                frmSprav* list = openList(RegVaccinations);
                if (!list || !list->SelectRowByKey(ListPart::Upper, 1)) return;
                kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
            },
            [](QDialog& d) {
                auto* w = qobject_cast<kv::vaccination::card::ui::FrmSprav2*>(&d);
                return w ? w->Спр2 : nullptr;
            },
            [&](QTreeWidgetItem* item) {
                // The vaccine's key, the list's last column: its row of vaccination 1.
                return kv::test::walk::Value(
                    QStringLiteral("SELECT id FROM MED_PRIV WHERE idpr = 1 AND idm = ?"),
                    {item->text(item->columnCount() - 1).trimmed().toInt()});
            },
            [](const Change&, const Snapshot&) { return false; });
        closeLists();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // A move as she makes it writes its history row exactly: a child of «Солнышко» given
    // «Теремок» in his record, the day the question proposes confirmed by Enter — one row of
    // his group history from the old group to the new, dated that day, and his records from
    // that day on in the new group; a group moved on to the next age group by its list's
    // «Перевести» — one row of the groups' history from the old age group to the next, dated
    // today. Nothing else changes but the group of the child, the age group of the group.
    void movesWriteTheirHistory() {
        using namespace kv::core;
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        if (!qgetenv("KV_WALK_CODE").isEmpty()) return;
        restoreFixture();
        faults.clear();
        QRandomGenerator rng(71);
        {
            // The child moved in his record.
            const QString name = QStringLiteral("child 1 moved to «Теремок»");
            Trace trace;
            trace.add(name);
            closeLists();
            // «Дети» opens on all its children, whatever group or status an earlier walk left
            // it on.
            forgetListChoices(RegChildren);
            frmSprav* list = openList(RegChildren);
            QVERIFY(list && list->SelectRowByKey(ListPart::Upper, 1));
            const Snapshot before = TakeSnapshot(*App().AppDb);
            answers->seen.clear();
            answers->moveDay = {};
            bool closed = false;
            answers->next = [&](QDialog& d) {
                auto* e = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
                if (!e) return int(QDialog::Rejected);
                QApplication::setActiveWindow(e);
                const int group = e->FieldIndexByCaption(QStringLiteral("Группа"));
                chooseByTyping(*e, e->Cm1[size_t(group)], QStringLiteral("Теремок"), trace);
                CloseOpenPopup(*e, trace);
                kv::test::ClickOver(e->Ok, e->Ok->rect().center());
                settle();
                closed = !e->isVisible();
                giveUp(*e);
                return int(QDialog::Rejected);
            };
            kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
            settle();
            answers->next = {};
            trace.add(QStringLiteral("moved on %1").arg(answers->moveDay.toString(u"dd.MM.yyyy")));
            if (!closed || !answers->moveDay.isValid())
                report(name + QStringLiteral(": the move was not saved"), trace, answers->seen);
            const Snapshot after = TakeSnapshot(*App().AppDb);
            Chosen moved;
            moved.table = QStringLiteral("child");
            moved.column = QStringLiteral("IDG");
            moved.code = RegChildren;
            QStringList wrong;
            bool history = false;
            for (const Change& c : Changes(before, after)) {
                if (herChange(moved, 1, c, before, after)) {
                    history = history || c.in("J_GCHILD");
                    continue;
                }
                if (!movedMark(c, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"),
                               answers->moveDay))
                    wrong << c.line();
            }
            if (Field(RowOf(after, QStringLiteral("child"), QStringLiteral("1")),
                      QStringLiteral("IDG")) != QStringLiteral("2"))
                wrong << QStringLiteral("the child is not in «Теремок»");
            if (!history) wrong << QStringLiteral("no history row of the move");
            if (!wrong.isEmpty())
                report(name + QStringLiteral(": the move wrote other rows than hers"), trace,
                       wrong + answers->seen);
        }
        {
            // The group moved on to the next age group.
            const QString name = QStringLiteral("group 1 moved to the next age group");
            Trace trace;
            trace.add(name);
            closeLists();
            frmSprav* list = openList(RegGroups);
            QVERIFY(list);
            QComboBox* ages = list->Cm1(0);
            for (int i = 0; ages && i < ages->count(); ++i)
                if (ages->itemText(i).startsWith(QStringLiteral("Младшая"))) {
                    QApplication::setActiveWindow(main());
                    kv::test::ClickOver(ages, QPoint(10, ages->height() / 2));
                    CloseOpenPopup(*main(), trace);
                    kv::test::TypeAsKeyboard(Focus(), ages->itemText(i) + u'\t',
                                             KeyboardLayout::Ru);
                    settle();
                    list->FinishFill();
                }
            QVERIFY(list->SelectRowByKey(ListPart::Upper, 1));
            const Snapshot before = TakeSnapshot(*App().AppDb);
            answers->seen.clear();
            QAction* up = kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyUp"));
            QVERIFY(up && up->isEnabled());
            if (QWidget* button = list->Toolbar1()->widgetForAction(up))
                kv::test::ClickOver(button, button->rect().center());
            settle();
            trace.add(QStringLiteral("«%1»").arg(up->text()));
            const Snapshot after = TakeSnapshot(*App().AppDb);
            QStringList wrong;
            bool history = false;
            const QString today = QStringLiteral("'") + QDate::currentDate().toString(Qt::ISODate);
            for (const Change& c : Changes(before, after)) {
                if (c.in("groupp") && c.kind == Change::Changed && c.key() == QStringLiteral("1") &&
                    c.columns() == QStringList{QStringLiteral("IDTG")} &&
                    c.now(QStringLiteral("IDTG")) == QStringLiteral("2"))
                    continue;
                if (c.in("J_TGROUP") && c.kind == Change::Added && !history &&
                    Field(c.after, QStringLiteral("IDG")) == QStringLiteral("1") &&
                    Field(c.after, QStringLiteral("IDTG1")) == QStringLiteral("1") &&
                    Field(c.after, QStringLiteral("IDTG2")) == QStringLiteral("2") &&
                    Field(c.after, QStringLiteral("jtgdate")).startsWith(today)) {
                    history = true;
                    continue;
                }
                wrong << c.line();
            }
            if (!history) wrong << QStringLiteral("no history row of the move");
            if (!wrong.isEmpty())
                report(name + QStringLiteral(": the move wrote other rows than hers"), trace,
                       wrong + answers->seen);
        }
        Q_UNUSED(rng);
        closeLists();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

  private:
    // A record of a child moved to another group on `day` that the move gives the new group:
    // a row of his in a journal of days (with a group), dated that day or later, whose group
    // alone changed, from `from` to `to`.
    static bool movedMark(const Change& c, const QString& child, const QString& from,
                          const QString& to, const QDate& day) {
        if (c.kind != Change::Changed || c.columns().size() != 1 ||
            c.columns().first().compare(QStringLiteral("IDG"), Qt::CaseInsensitive) != 0 ||
            c.was(QStringLiteral("IDCH")) != child || c.was(QStringLiteral("IDG")) != from ||
            c.now(QStringLiteral("IDG")) != to || c.in("child"))
            return false;
        // The row's day: its first date.
        for (const QString& field : c.before.split(u'|')) {
            const QDate date = DayOf(field.section(u'=', 1));
            if (date.isValid()) return date >= day;
        }
        return false;
    }

  private slots:
    // Every editor with a tick she may change, the tick given or taken away and the window
    // closed each way: OK, Ctrl+Enter from the tick, Enter on OK, Esc, «Отмена» and × each
    // answered «Да» and «Нет». Each seed of the run closes each editor three ways, so that
    // the CI's three seeds close it all nine.
    void ticksClosedEveryWay_data() { walksChooseNothing_data(); }
    void ticksClosedEveryWay() {
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        restoreFixture();
        faults.clear();
        const int position = SeedPosition(seed);
        int closed = 0;
        for (const Target& target : targets) {
            if (target.part != ListPart::Upper || (!only.isEmpty() && only.toInt() != target.code))
                continue;
            for (int k = 0; k < 3; ++k)
                if (tickOnce(target, seed, (position * 3 + k) % 9))
                    ++closed;
                else
                    break;
        }
        closeLists();
        qInfo("%d ticks closed", closed);
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // New records and copies saved as she makes them in every register's editor: a copy of a
    // stored row given one value of hers, a new record given a value in every field she may
    // change (a date, a time, a whole number, a decimal with the comma, a text with double and
    // trailing blanks, a text of several lines, a list's entry by its whole text, a tick),
    // closed by OK or Ctrl+Enter. The row stored holds what the window showed as she closed
    // it, field by field, and nothing else changes but what the rules write with a new row. A
    // record refused is given up and changes nothing. Each seed copies in half the registers
    // and makes new records in the others, so that the CI's seeds do both in each.
    void recordsSavedAsShown_data() { walksChooseNothing_data(); }
    void recordsSavedAsShown() {
        QFETCH(quint32, seed);
        if (StopAfterFault() && failedBefore) QSKIP("a walk before failed");
        const QByteArray only = qgetenv("KV_WALK_CODE");
        restoreFixture();
        faults.clear();
        const int position = SeedPosition(seed);
        int copies = 0, made = 0;
        QStringList refusals;
        for (const Target& target : targets) {
            if (target.part != ListPart::Upper ||
                (!only.isEmpty() && only.toInt() != target.code) ||
                (target.code >= kv::core::RegOrders && target.code <= kv::core::RegWriteOffs))
                continue;
            const bool copy = (position + target.code) % 2 == 0;
            savedOnce(target, seed, copy, copy ? copies : made, refusals);
        }
        closeLists();
        qInfo("%d copies and %d new records saved", copies, made);
        if (Verbose())
            for (const QString& refusal : refusals)
                qInfo("  refused: %s", qPrintable(refusal));
        if (copies + made == 0) report(QStringLiteral("nothing saved"), Trace(), refusals);
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
    }

    void cleanup() {
        if (QTest::currentTestFailed()) failedBefore = true;
    }

    void cleanupTestCase() {
        if (main()) main()->close();
        delete answers;
        sqlite3_close(fixture);
    }
};

QTEST_MAIN(TestWalks)
#include "test_walks.moc"
