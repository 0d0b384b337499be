// A record opened and left as it is stays unchanged: for every register with a screen, one row
// with its check boxes ticked and one with them cleared, every other column filled, are opened
// in the record editor, and neither is marked modified, so closing asks nothing.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <map>
#include <memory>

#include "card_opening.h"
#include "core/app_state.h"
#include "core/registers.h"
#include "core/ui/date_field.h"
#include "database/create.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/editor_save.h"
#include "registers/editor/ui/frm_sd1.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using kv::core::App;
using kv::dao::Database;

namespace {

// Rows 9001 (every Boolean true) and 9002 (every Boolean false) in each table of the file; a
// column that names a key of another table points at that table's row of the same number.
void FillEveryTable(kv::dao::Database& db) {
    for (const QString& table : db.TableNames()) {
        const std::optional<kv::dao::TableDef> t = db.TableDefinition(table);
        if (!t) continue;
        for (const qint32 id : {9001, 9002}) {
            QStringList columns, marks;
            kv::dao::Params values;
            for (const kv::dao::FieldDef& f : t->fields) {
                columns << u'[' + f.name + u']';
                marks << QStringLiteral("?");
                const bool key = (f.attributes & kv::dao::dbAutoIncrField) != 0 ||
                                 (f.name.startsWith(QLatin1String("ID"), Qt::CaseInsensitive) &&
                                  f.name.size() > 2);
                switch (f.type) {
                    case kv::dao::dbBoolean:
                        values << (id == 9001 ? -1 : 0);
                        break;
                    case kv::dao::dbDate:
                        values << QDate(2024, 3, id == 9001 ? 1 : 4);
                        break;
                    case kv::dao::dbText:
                    case kv::dao::dbMemo:
                        values << (key ? QVariant(QString::number(id))
                                       : QVariant(QStringLiteral("Ав").left(
                                             f.size > 0 ? std::min<int>(2, f.size) : 2)));
                        break;
                    default:
                        values << (key ? id : 2);
                        break;
                }
            }
            db.Execute(QStringLiteral("INSERT INTO [") + table + QStringLiteral("] (") +
                           columns.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') +
                           u')',
                       values);
        }
    }
}

// Opens row `id` of `code` as her list opens it, in a window shown and active.
std::unique_ptr<ui::frmSD1> OpenRow(RegisterCode code, qint32 id) {
    auto& app = App();
    app.CurrentRegisterCode = code;
    app.CurrentRecordId = id;
    app.CopyMode = false;
    app.SecondRecordId = id;
    app.SecondFilterId = id;
    app.ParentRecordId = id;
    auto w = std::make_unique<ui::frmSD1>();
    if (!w->Form_Load()) return nullptr;
    w->show();
    QApplication::setActiveWindow(w.get());
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    return w;
}

// What every field of the window shows, one "caption=value" per field.
QStringList Shown(const ui::frmSD1& w) {
    QStringList shown;
    for (size_t i = 0; i < w.Fields.size(); ++i) {
        QString value;
        switch (w.Fields[i].kind) {
            case FieldKind::Text:
            case FieldKind::Password:
                if (w.Text1[i]) value = w.Text1[i]->text().trimmed();
                break;
            case FieldKind::Memo:
                if (w.Text2[i]) value = w.Text2[i]->toPlainText().trimmed();
                break;
            case FieldKind::Year:
                if (w.Text3[i]) value = w.Text3[i]->text().trimmed();
                break;
            case FieldKind::List:
                if (w.Cm1[i] && w.Cm1[i]->currentIndex() >= 0)
                    value = QString::number(w.ChosenKey(int(i)));
                break;
            case FieldKind::CheckBox:
                if (w.Ch1[i]) value = w.Ch1[i]->isChecked() ? QStringLiteral("да") : QString();
                break;
            case FieldKind::Date:
                value = kv::convert::FormatDate(w.DateValue(int(i)));
                break;
            case FieldKind::Time:
                if (w.DT1[i]) value = w.DT1[i]->text();
                break;
            default:
                break;
        }
        shown << QStringLiteral("%1 %2=%3").arg(i).arg(w.Fields[i].Caption(), value);
    }
    return shown;
}

// Every column of a stored row, and the row set back to them.
QVariantList RowValues(Database& db, const QString& table, const QString& key) {
    const kv::dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [%2] = 9001").arg(table, key));
    QVariantList values;
    for (int c = 0; !rs.Eof() && c < rs.FieldCount(); ++c)
        values << rs.Value(c);
    return values;
}
void SetRow(Database& db, const QString& table, const QString& key, const QVariantList& values) {
    const kv::dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [%2] = 9001").arg(table, key));
    QStringList sets;
    kv::dao::Params params;
    for (int c = 0; c < rs.FieldCount() && c < values.size(); ++c) {
        if (rs.FieldName(c).compare(key, Qt::CaseInsensitive) == 0) continue;
        sets << u'[' + rs.FieldName(c) + QStringLiteral("] = ?");
        params << values[c];
    }
    db.Execute(
        QStringLiteral("UPDATE [%1] SET %2 WHERE [%3] = 9001").arg(table, sets.join(u','), key),
        params);
}

// The fields of `shown` a head switches off.
QStringList Under(const QStringList& shown, const std::vector<int>& fields) {
    QStringList under;
    for (int i : fields)
        under << shown.value(i);
    return under;
}

// A status or tick of the record window, and the rows of the file it is tried on.
struct Head {
    RegisterCode code;
    bool stock;
    EmptiedFields rule;
    QString table, key, column;  // the row and the head's column
};

// Every status and tick that switches fields off, as the save's rules define them, on every
// screen, in both stock-keeping variants where the screen has two.
std::vector<Head> EveryHead() {
    std::vector<Head> heads;
    for (const RegisterCode code : ScreenCodes())
        for (const bool stock : {false, true}) {
            const std::vector<EditorField> fields = ScreenFields(code, stock);
            if (stock && fields.size() == ScreenFields(code, false).size() &&
                code != kv::core::RegVaccinationRegister && code != kv::core::RegStaffVaccinations)
                continue;
            for (const EmptiedFields& rule : FieldsEmptiedByChoice(code, fields))
                heads.push_back({code, stock, rule, kv::core::RegisterTables(code),
                                 kv::core::RegisterKeyFields(code),
                                 fields[size_t(rule.controller)].Column()});
        }
    return heads;
}

// Row 9001 of the head's screen with every head on, as a save of the window stores it (the
// stock-keeping switch set for the head's variant); false when the window did not open.
bool StoreEveryHeadOn(Database& db, const Head& head) {
    db.Execute(QStringLiteral("UPDATE INF SET VestSkl = ?"), {head.stock ? -1 : 0});
    const std::vector<EditorField> fields = ScreenFields(head.code, head.stock);
    for (const EmptiedFields& rule : FieldsEmptiedByChoice(head.code, fields)) {
        const bool list = fields[size_t(rule.controller)].kind == FieldKind::List;
        db.Execute(QStringLiteral("UPDATE [%1] SET [%2] = %3 WHERE [%4] = 9001")
                       .arg(head.table, fields[size_t(rule.controller)].Column(),
                            list ? QStringLiteral("1") : QStringLiteral("-1"), head.key));
    }
    auto w = OpenRow(head.code, 9001);
    if (!w) return false;
    w->IsModified = true;
    QTest::mouseClick(w->Ok, Qt::LeftButton);
    return true;
}

// The head set the other way by her hand: a click on a check box, the first letter of the
// other status typed into a status list.
void Toggle(ui::frmSD1& w, int head) {
    if (QCheckBox* box = w.Ch1[size_t(head)]) {
        kv::test::ClickOver(box, QPoint(6, box->height() / 2));
        return;
    }
    QComboBox* list = w.Cm1[size_t(head)];
    if (!list || list->count() < 2) return;
    const int other = list->currentIndex() == 0 ? 1 : 0;
    QLineEdit* edit = list->lineEdit();
    kv::test::ClickOver(edit, QPoint(edit->width() - 4, edit->height() / 2));
    kv::test::TypeAsKeyboard(list, list->itemText(other).left(1) + u'\t',
                             kv::test::KeyboardLayout::Ru);
}

}  // namespace

class TestUntouchedRecords : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("rows.mdb")), false));
        FillEveryTable(*App().AppDb);
    }
    void cleanupTestCase() { App().Reset(); }

    void openedRecordIsNotModified() {
        kv::messages::ScriptedAnswerer answers;
        QStringList opened, modified;
        for (int code = 0; code < kv::core::RegisterTableSize; ++code) {
            if (!DefineEditorFields(RegisterCode(code), {})) continue;
            for (const qint32 id : {9001, 9002}) {
                auto& app = App();
                app.CurrentRegisterCode = RegisterCode(code);
                app.CurrentRecordId = id;
                app.CopyMode = false;
                app.SecondRecordId = id;
                app.SecondFilterId = id;
                app.ParentRecordId = id;
                ui::frmSD1 window;
                if (!window.Form_Load()) continue;
                opened << QStringLiteral("%1/%2").arg(code).arg(id);
                if (window.IsModified || window.windowTitle().endsWith(u'*'))
                    modified << QStringLiteral("%1/%2").arg(code).arg(id);
            }
        }
        QVERIFY2(modified.isEmpty(), qPrintable(modified.join(u' ')));
        // Every register whose table the file holds (49 of them), the parasite examinations
        // among them.
        QVERIFY2(opened.contains(QStringLiteral("49/9001")), qPrintable(opened.join(u' ')));
        QVERIFY2(opened.size() >= 90, qPrintable(opened.join(u' ')));
    }

    // A stored day that names no day ("2026-02-30", an older file) opens empty and is kept
    // through a save of its record: a required one is asked for and nothing is stored, an
    // optional one left empty stays as stored; a time box shows it as stored. Every register
    // with a screen, row 9002 with every date column so stored.
    void unreadDaysKeptThroughASave() {
        Database& db = *App().AppDb;
        QHash<QString, QStringList> dates;  // table → its date columns
        for (const QString& table : db.TableNames()) {
            const std::optional<kv::dao::TableDef> t = db.TableDefinition(table);
            if (!t) continue;
            QString key;
            QStringList columns;
            for (const kv::dao::FieldDef& f : t->fields) {
                if (f.attributes & kv::dao::dbAutoIncrField) key = f.name;
                if (f.type == kv::dao::dbDate) columns << f.name;
            }
            if (key.isEmpty() || columns.isEmpty()) continue;
            QStringList sets;
            for (const QString& c : columns)
                sets << u'[' + c + QStringLiteral("] = '2026-02-30'");
            db.Execute(QStringLiteral("UPDATE [%1] SET %2 WHERE [%3] = 9002")
                           .arg(table, sets.join(u','), key));
            dates.insert(table.toLower(), columns);
        }
        QStringList saved, lost;
        int times = 0;  // time boxes over such a value
        for (int code = 0; code < kv::core::RegisterTableSize; ++code) {
            if (!DefineEditorFields(RegisterCode(code), {})) continue;
            const QString table = kv::core::RegisterTables(RegisterCode(code)).toLower();
            if (!dates.contains(table)) continue;
            kv::messages::ScriptedAnswerer answers;
            auto& app = App();
            app.CurrentRegisterCode = RegisterCode(code);
            app.CurrentRecordId = 9002;
            app.CopyMode = false;
            app.SecondRecordId = 9002;
            app.SecondFilterId = 9002;
            app.ParentRecordId = 9002;
            {
                ui::frmSD1 window;
                if (!window.Form_Load()) continue;
                // A time box shows the stored text, as it keeps it.
                for (size_t i = 0; i < window.Fields.size(); ++i) {
                    if (window.Fields[i].kind != FieldKind::Time || !window.DT1[i] ||
                        !dates[table].contains(window.Fields[i].Column(), Qt::CaseInsensitive))
                        continue;
                    ++times;
                    if (window.DT1[i]->text() != u"2026-02-30")
                        lost << QStringLiteral("%1: shown %2").arg(table, window.DT1[i]->text());
                }
                window.IsModified = true;
                window.Ok->click();
                saved << QString::number(code);
            }
            const kv::dao::Recordset rs =
                db.OpenRecordset(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = 9002")
                                     .arg(dates[table].join(QStringLiteral("],[")), table,
                                          kv::core::RegisterKeyFields(RegisterCode(code))));
            for (int c = 0; !rs.Eof() && c < rs.FieldCount(); ++c)
                if (kv::convert::ToText(rs.Value(c)) != u"2026-02-30")
                    lost << QStringLiteral("%1.%2=%3")
                                .arg(table, dates[table][c], kv::convert::ToText(rs.Value(c)));
        }
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u' ')));
        QVERIFY(times >= 2);  // the room sanitation's and the storeroom's
        // The staff register among them, whose birth date is optional.
        QVERIFY2(saved.contains(QString::number(kv::core::RegStaff)), qPrintable(saved.join(u' ')));
    }

    // A stored day that names no day, alone in its row (every other column filled, every tick
    // on: a dismissed member, a vaccination done, each examination passed), opens empty rather
    // than with a day the program proposes, and a change of another field, typed as she types,
    // keeps it as stored; a required one is asked for. Every register with a screen, one date
    // column at a time.
    void unreadDayAloneKept() {
        Database& db = *App().AppDb;
        QStringList lost, kept;
        for (int code = 0; code < kv::core::RegisterTableSize; ++code) {
            if (!DefineEditorFields(RegisterCode(code), {})) continue;
            const QString table = kv::core::RegisterTables(RegisterCode(code));
            const QString key = kv::core::RegisterKeyFields(RegisterCode(code));
            const std::optional<kv::dao::TableDef> t = db.TableDefinition(table);
            if (!t || key.isEmpty()) continue;
            for (const kv::dao::FieldDef& f : t->fields) {
                if (f.type != kv::dao::dbDate) continue;
                const QString name = QStringLiteral("%1 %2").arg(code).arg(f.name);
                const QString where = QStringLiteral(" WHERE [%1] = 9001").arg(key);
                const QVariant was =
                    db.OpenRecordset(QStringLiteral("SELECT [%1] FROM [%2]").arg(f.name, table) +
                                     where)
                        .Value(0);
                db.Execute(
                    QStringLiteral("UPDATE [%1] SET [%2] = '2026-02-30'").arg(table, f.name) +
                    where);
                kv::messages::ScriptedAnswerer answers;
                bool accepted = false;
                {
                    auto w = OpenRow(RegisterCode(code), 9001);
                    if (!w) continue;
                    for (size_t i = 0; i < w->Fields.size(); ++i)
                        if (w->Fields[i].kind == FieldKind::Date &&
                            w->Fields[i].Column().compare(f.name, Qt::CaseInsensitive) == 0 &&
                            w->DateValue(int(i)).isValid())
                            lost << name + QStringLiteral(" shown ") +
                                        kv::convert::FormatDate(w->DateValue(int(i)));
                    // A change of her own: a letter over the first plain text or memo open to her.
                    for (size_t i = 0; i < w->Fields.size() && !w->IsModified; ++i) {
                        QWidget* box = w->Text2[i] ? static_cast<QWidget*>(w->Text2[i])
                                                   : static_cast<QWidget*>(w->Text1[i]);
                        if (!box || !box->isEnabled() || w->Fields[i].check != CheckKind::NoCheck ||
                            w->Fields[i].kind == FieldKind::Password)
                            continue;
                        box->setFocus(Qt::TabFocusReason);
                        kv::test::TypeAsKeyboard(box, QStringLiteral("ю"),
                                                 kv::test::KeyboardLayout::Ru);
                    }
                    w->IsModified = true;
                    QTest::mouseClick(w->Ok, Qt::LeftButton);
                    accepted = w->result() == QDialog::Accepted;
                }
                const QString now = kv::convert::ToText(
                    db.OpenRecordset(QStringLiteral("SELECT [%1] FROM [%2]").arg(f.name, table) +
                                     where)
                        .Value(0));
                if (now != u"2026-02-30") lost << name + QStringLiteral(" stored ") + now;
                if (accepted) kept << name;
                db.Execute(QStringLiteral("UPDATE [%1] SET [%2] = ?").arg(table, f.name) + where,
                           {was});
            }
        }
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'\n')));
        // The days a proposal stood over, kept through a save of another change (a dismissed
        // member's day is required: she is asked for it).
        for (const char* day : {"14 nextdate", "14 nextgeldate", "14 nextsundate", "70 jpdate2"})
            QVERIFY2(kept.contains(QString::fromUtf8(day), Qt::CaseInsensitive),
                     qPrintable(kept.join(u' ')));
    }

    // Every head of every record window (a status or tick that switches fields off), on a row
    // with every column filled: unticked by her click, the window empties what it switches off
    // and shows what OK stores; unticked and ticked again before OK, nothing is lost; a row
    // stored with the head off and the fields under it filled shows them as stored, and a change
    // of another field keeps them.
    void headsShowWhatOkStores() {
        Database& db = *App().AppDb;
        QStringList faults, tried;
        // The other row of each table holds the same texts, which its unique fields refuse.
        for (const Head& head : EveryHead())
            db.Execute(
                QStringLiteral("DELETE FROM [%1] WHERE [%2] = 9002").arg(head.table, head.key));
        for (const Head& head : EveryHead()) {
            const QString name = QStringLiteral("%1%2 %3").arg(head.code).arg(
                head.stock ? QStringLiteral("+") : QString(), head.column);
            kv::messages::ScriptedAnswerer answers;
            QStringList opened;
            if (!StoreEveryHeadOn(db, head)) {
                faults << name + QStringLiteral(": not opened");
                continue;
            }
            {
                auto w = OpenRow(head.code, 9001);
                opened = Shown(*w);
            }
            const QVariantList filled = RowValues(db, head.table, head.key);
            for (const bool back : {true, false}) {
                QStringList beforeOk;
                {
                    auto w = OpenRow(head.code, 9001);
                    Toggle(*w, head.rule.controller);
                    if (back) Toggle(*w, head.rule.controller);
                    beforeOk = Shown(*w);
                    if (beforeOk.value(head.rule.controller) ==
                            opened.value(head.rule.controller) &&
                        !back)
                        faults << name + QStringLiteral(": the head did not change");
                    QTest::mouseClick(w->Ok, Qt::LeftButton);
                }
                auto w = OpenRow(head.code, 9001);
                const QStringList afterOk = Shown(*w);
                if (afterOk != beforeOk)
                    faults << name + (back ? QStringLiteral(" back") : QString()) +
                                  QStringLiteral(": shown ") +
                                  Under(beforeOk, head.rule.fields).join(u',') +
                                  QStringLiteral(", stored ") +
                                  Under(afterOk, head.rule.fields).join(u',');
                if (back && afterOk != opened)
                    faults << name + QStringLiteral(" back: lost ") +
                                  Under(opened, head.rule.fields).join(u',');
                // Switched off, the fields under it show empty.
                if (!back)
                    for (const int i : head.rule.fields)
                        if (!beforeOk.value(i).endsWith(u'='))
                            faults << name + QStringLiteral(": shown ") + beforeOk.value(i);
            }
            // Stored off, with the fields under it filled as the head on left them.
            SetRow(db, head.table, head.key, filled);
            db.Execute(QStringLiteral("UPDATE [%1] SET [%2] = 0 WHERE [%3] = 9001")
                           .arg(head.table, head.column, head.key));
            QStringList beforeOk;
            {
                auto w = OpenRow(head.code, 9001);
                beforeOk = Shown(*w);
                if (Under(beforeOk, head.rule.fields) != Under(opened, head.rule.fields))
                    faults << name + QStringLiteral(" stored off: shown ") +
                                  Under(beforeOk, head.rule.fields).join(u',');
                // Another field changed as she types: the first memo or plain text open to her.
                for (size_t i = 0; i < w->Fields.size(); ++i) {
                    QWidget* box = w->Text2[i] ? static_cast<QWidget*>(w->Text2[i])
                                               : static_cast<QWidget*>(w->Text1[i]);
                    if (!box || !box->isEnabled() || w->Fields[i].check != CheckKind::NoCheck ||
                        std::count(head.rule.fields.begin(), head.rule.fields.end(), int(i)))
                        continue;
                    // Her text over the whole of what it held.
                    box->setFocus(Qt::TabFocusReason);
                    QString was;
                    if (w->Text2[i]) {
                        was = w->Text2[i]->toPlainText();
                        w->Text2[i]->selectAll();
                    } else {
                        was = w->Text1[i]->text();
                        w->Text1[i]->selectAll();
                    }
                    kv::test::TypeAsKeyboard(
                        box, was == u"ю" ? QStringLiteral("я") : QStringLiteral("ю"),
                        kv::test::KeyboardLayout::Ru);
                    break;
                }
                if (!w->IsModified) faults << name + QStringLiteral(": no field to change");
                beforeOk = Shown(*w);
                QTest::mouseClick(w->Ok, Qt::LeftButton);
            }
            {
                auto w = OpenRow(head.code, 9001);
                const QStringList afterOk = Shown(*w);
                if (afterOk != beforeOk)
                    faults << name + QStringLiteral(" stored off: shown ") +
                                  Under(beforeOk, head.rule.fields).join(u',') +
                                  QStringLiteral(", stored ") +
                                  Under(afterOk, head.rule.fields).join(u',');
            }
            for (const auto& m : answers.messages())
                faults << name + QStringLiteral(": said ") + m.text;
            tried << name;
        }
        db.Execute(QStringLiteral("UPDATE INF SET VestSkl = 0"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The 13 heads of seven screens, the vaccinations' in both stock-keeping variants.
        QVERIFY2(tried.size() == 15 && tried.contains(QStringLiteral("19+ done")) &&
                     tried.contains(QStringLiteral("70 done")),
                 qPrintable(tried.join(u' ')));
    }

    // A head over another (a section that needs the one before it, lice found under the lice
    // check), on a stored row whose lower head is off while the fields under it are filled (a
    // file another program wrote): the upper head unticked by her click empties on screen, at
    // once, everything OK then stores empty, at every depth; unticked and ticked again, it gives
    // back all it took (a section stored ticked under the one off too), and OK stores what the
    // screen then shows: the row as it was.
    void headOverAnOffHeadEmptiesAll() {
        Database& db = *App().AppDb;
        QStringList faults, tried;
        for (const Head& head : EveryHead())
            db.Execute(
                QStringLiteral("DELETE FROM [%1] WHERE [%2] = 9002").arg(head.table, head.key));
        // Each pair starts from the row as it stands now, every column filled.
        std::map<QString, QVariantList> rows;
        for (const Head& head : EveryHead())
            rows.emplace(head.table, RowValues(db, head.table, head.key));
        for (const Head& upper : EveryHead())
            for (const Head& lower : EveryHead()) {
                const std::vector<int>& under = upper.rule.fields;
                if (lower.code != upper.code || lower.stock != upper.stock ||
                    std::count(under.begin(), under.end(), lower.rule.controller) == 0)
                    continue;
                const QString name =
                    QStringLiteral("%1 %2 over %3").arg(upper.code).arg(upper.column, lower.column);
                kv::messages::ScriptedAnswerer answers;
                const auto lowerOff = [&] {
                    SetRow(db, upper.table, upper.key, rows[upper.table]);
                    if (!StoreEveryHeadOn(db, upper)) return false;
                    db.Execute(QStringLiteral("UPDATE [%1] SET [%2] = 0 WHERE [%3] = 9001")
                                   .arg(upper.table, lower.column, upper.key));
                    return true;
                };
                if (!lowerOff()) {
                    faults << name + QStringLiteral(": not opened");
                    continue;
                }
                const QVariantList stored = RowValues(db, upper.table, upper.key);
                QStringList opened;
                {
                    auto w = OpenRow(upper.code, 9001);
                    opened = Shown(*w);
                    Toggle(*w, upper.rule.controller);
                    Toggle(*w, upper.rule.controller);
                    if (Shown(*w) != opened)
                        faults << name + QStringLiteral(" back: opened ") + opened.join(u',') +
                                      QStringLiteral(", given back ") + Shown(*w).join(u',');
                    QTest::mouseClick(w->Ok, Qt::LeftButton);
                }
                if (auto w = OpenRow(upper.code, 9001); Shown(*w) != opened)
                    faults << name + QStringLiteral(" back: stored ") + Shown(*w).join(u',');
                if (RowValues(db, upper.table, upper.key) != stored)
                    faults << name + QStringLiteral(" back: the row changed");
                lowerOff();
                QStringList beforeOk;
                {
                    auto w = OpenRow(upper.code, 9001);
                    for (const QString& field : Under(Shown(*w), lower.rule.fields))
                        if (field.endsWith(u'='))
                            faults << name + QStringLiteral(": opened empty ") + field;
                    Toggle(*w, upper.rule.controller);
                    beforeOk = Shown(*w);
                    std::vector<int> emptied = under;
                    for (const int i : lower.rule.fields)
                        if (std::count(under.begin(), under.end(), i) == 0) emptied.push_back(i);
                    for (const QString& field : Under(beforeOk, emptied))
                        if (!field.endsWith(u'='))
                            faults << name + QStringLiteral(": shown ") + field;
                    QTest::mouseClick(w->Ok, Qt::LeftButton);
                }
                auto w = OpenRow(upper.code, 9001);
                const QStringList afterOk = Shown(*w);
                if (afterOk != beforeOk)
                    faults << name + QStringLiteral(": shown ") + beforeOk.join(u',') +
                                  QStringLiteral(", stored ") + afterOk.join(u',');
                for (const auto& m : answers.messages())
                    faults << name + QStringLiteral(": said ") + m.text;
                tried << name;
            }
        db.Execute(QStringLiteral("UPDATE INF SET VestSkl = 0"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The treatment over the control and the repeat, the control over the repeat, the lice
        // check over the lice found.
        QCOMPARE(tried.size(), 4);
    }

    // A grid's record whose day another tool wrote in a form of its own (with a zone, a time, a
    // blank before it) opens with that text; the day she gives, also the very day it reads as, is
    // stored in the file's own form, so that the grid reads it again.
    void unreadDayGivenItsOwnDay_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stored");
        for (const int code : {int(kv::core::RegAttendance), int(kv::core::RegFridgeTemperature)})
            for (const char* form :
                 {"2024-03-01 00:00:00+03:00", "2024-03-01T00:00:00", " 2024-03-01"})
                QTest::addRow("%d, «%s»", code, form) << code << QString::fromUtf8(form);
    }
    void unreadDayGivenItsOwnDay() {
        QFETCH(int, code);
        QFETCH(QString, stored);
        Database& db = *App().AppDb;
        const auto reg = RegisterCode(code);
        const QString table = kv::core::RegisterTables(reg);
        const QString key = kv::core::RegisterKeyFields(reg);
        const QString column = QStringLiteral("jdate");  // the day of both
        db.Execute(
            QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [%3] = 9001").arg(table, column, key),
            {stored});
        kv::messages::ScriptedAnswerer answers;
        {
            const std::unique_ptr<ui::frmSD1> card = kv::test::OpenCard({reg, 9001});
            QVERIFY(card);
            ui::frmSD1& window = *card;
            kv::core::DateField* box = nullptr;
            for (size_t i = 0; i < window.Fields.size(); ++i)
                if (auto* b = qobject_cast<kv::core::DateField*>(window.GetFieldControl(int(i)));
                    b && b->specialValueText() == stored.trimmed())
                    box = b;
            QVERIFY2(box, "the stored text not shown");
            window.show();
            QApplication::setActiveWindow(&window);
            box->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(box, QStringLiteral("01,03,2024\t"),
                                     kv::test::KeyboardLayout::Ru);
            window.Ok->click();
            QVERIFY2(!window.isVisible(),
                     qPrintable(answers.messages().isEmpty() ? QString()
                                                             : answers.messages().last().text));
        }
        const kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = 9001").arg(column, table, key));
        // Read back as a day, as the file gives its own form.
        QCOMPARE(rs.Value(0).typeId(), int(QMetaType::QDate));
        QCOMPARE(rs.Value(0).toDate(), QDate(2024, 3, 1));
    }

    // A storeroom reading whose stored time names no time: the box shows it as stored, and a time
    // she types over it, on either layout's separator, is the one stored.
    void unreadTimeTypedOver() {
        Database& db = *App().AppDb;
        const QString table = kv::core::RegisterTables(kv::core::RegStoreroomClimate);
        for (const QString& typed : {QStringLiteral("10:15"), QStringLiteral("10ж15")}) {
            db.Execute(
                QStringLiteral("UPDATE [%1] SET [time] = '25:99' WHERE JTVR = 9001").arg(table));
            kv::messages::ScriptedAnswerer answers;
            auto& app = App();
            app.CurrentRegisterCode = kv::core::RegStoreroomClimate;
            app.CurrentRecordId = 9001;
            app.CopyMode = false;
            {
                ui::frmSD1 window;
                QVERIFY(window.Form_Load());
                QDateTimeEdit* box = nullptr;
                for (size_t i = 0; i < window.Fields.size(); ++i)
                    if (window.Fields[i].kind == FieldKind::Time) box = window.DT1[i];
                QVERIFY(box);
                QCOMPARE(box->text(), QStringLiteral("25:99"));
                window.show();
                box->setFocus(Qt::TabFocusReason);  // reached by Tab, as she goes through
                kv::test::TypeAsKeyboard(box, typed + u'\t',
                                         typed.contains(u'ж') ? kv::test::KeyboardLayout::Ru
                                                              : kv::test::KeyboardLayout::Us);
                QCOMPARE(box->text(), QStringLiteral("10:15"));
                window.Ok->click();
            }
            QCOMPARE(answers.messages().size(), 0);
            const kv::dao::Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT [time] FROM [%1] WHERE JTVR = 9001").arg(table));
            QVERIFY2(kv::convert::ToText(rs.Value(0)).contains(QStringLiteral("10:15")),
                     qPrintable(kv::convert::ToText(rs.Value(0))));
        }
    }
};

QTEST_MAIN(TestUntouchedRecords)
#include "test_untouched_records.moc"
