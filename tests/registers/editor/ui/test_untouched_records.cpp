// A record opened and left as it is stays unchanged: for every register with a screen, one row
// with its check boxes ticked and one with them cleared, every other column filled, are opened
// in the record editor, and neither is marked modified, so closing asks nothing.

#include <QDateTimeEdit>
#include <QTest>
#include <memory>

#include "core/app_state.h"
#include "core/registers.h"
#include "database/create.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "registers/editor/editor_field.h"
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
