// Dates as the nurse enters them come back the same: every kind of date field (a date, the
// documents window's date picker, a time of day, a year) set in its control, saved by the window
// through its rules, read from the database and shown again by a new opening, over the first and
// last days of months, 29 February and the ends of the range.

#include <QComboBox>
#include <QLineEdit>
#include <QTimeEdit>
#include <QtTest>

#include "core/app_state.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "registers/editor/ui/field_controls.h"
#include "registers/editor/ui/frm_sd1.h"
#include "stock/ui/frm_pfsch.h"
#include "stock_fixture.h"
#include "testsupport.h"

using kv::core::App;
using kv::messages::Answer;
using kv::registers::editor::ui::frmSD1;
using kv::stock::ui::frmPFSch;

namespace {

// Where a kind of date field is entered: the window (the record editor or the documents window),
// its register, the field, the document a line belongs to, and the column it is stored in.
struct DateField {
    const char* kind;
    int code;
    int field;
    qint32 parent;
    const char* table;
    const char* key;
    const char* column;
};
const DateField kFields[] = {
    {"date", 24, 4, 1, "storage", "id", "date_realization"},  // a receipt line's sale-by date
    {"document date", 24, 1, 0, "receipt", "id", "rdate"},
    {"date picker", 61, 3, 0, "J_DISP", "IDJD", "DateBeg"},
    {"time", 71, 2, 0, "J_TEMP_VL_R", "JTVR", "time"},
    {"year", 61, 1, 1, "J_DISP_WAS", "IDJDW", "Years"},
};

const DateField& FieldOf(const QString& kind) {
    for (const DateField& f : kFields)
        if (kind == QLatin1String(f.kind)) return f;
    return kFields[0];
}

QVariant Stored(const DateField& f, qint32 key) {
    return kv::database::LookupValue(*App().AppDb,
                                     QStringLiteral("select * from ") +
                                         QString::fromLatin1(f.table) + QStringLiteral(" where ") +
                                         QString::fromLatin1(f.key) + QStringLiteral("=?"),
                                     QString::fromLatin1(f.column), {key});
}

void HandOver(int code, qint32 record, qint32 parent) {
    auto& app = App();
    app.CurrentRegisterCode = kv::core::RegisterCode(code);
    app.CurrentRecordId = record;
    app.ParentRecordId = parent;
    app.CopyMode = false;
    app.CopySourceId = 0;
    app.SecondRecordId = 1;
    app.PresetRowId = 1;
}

}  // namespace

class TestFrmDates : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    int file_ = 0;

    // The record editor: a new row with `value` in the field, saved; the key of the row.
    qint32 SaveInEditor(const DateField& f, const QString& value) {
        HandOver(f.code, 0, f.parent);
        frmSD1 w;
        if (!w.Form_Load()) return 0;
        const int i = f.field;
        if (f.code == 24) {
            w.Cm1[0]->setCurrentIndex(w.Cm1[0]->findText(QStringLiteral("Анальгин")));
            w.Text1[1]->setText(QStringLiteral("1"));
            w.Text1[2]->setText(QStringLiteral("2"));
            w.SetDateValue(i, QDate::fromString(value, QStringLiteral("dd.MM.yyyy")));
        } else if (f.code == 71) {
            w.DT1[size_t(i)]->setTime(QTime::fromString(value, QStringLiteral("H:mm")));
            for (int t : {3, 4, 5})
                w.Text1[size_t(t)]->setText(QStringLiteral("20"));
        } else {
            w.Text3[size_t(i)]->setText(value);
        }
        kv::messages::ScriptedAnswerer answers;
        w.Ok_Click();
        if (!answers.messages().isEmpty()) return 0;
        return App().RefreshAfterSave == -1 ? App().CurrentRecordId : 0;
    }
    QString ShownInEditor(const DateField& f, qint32 key) {
        HandOver(f.code, key, f.parent);
        frmSD1 w;
        if (!w.Form_Load()) return {};
        if (w.IsModified) return QStringLiteral("modified");
        const int i = f.field;
        if (f.code == 71) return w.DT1[size_t(i)]->time().toString(QStringLiteral("H:mm"));
        if (f.code == 61) return w.Text3[size_t(i)]->text();
        return w.DateValue(i).toString(QStringLiteral("dd.MM.yyyy"));
    }

    // The documents window: a new document with `value` in the field, saved by OK as a draft.
    qint32 SaveInDocument(const DateField& f, const QString& value) {
        HandOver(f.code, 0, 0);
        frmPFSch w;
        if (!w.Form_Load()) return 0;
        if (f.code == 24) {
            w.Cm1[2]->setCurrentIndex(0);
        } else {
            for (int list : {0, 1, 2})
                w.Cm1[size_t(list)]->setCurrentIndex(0);
        }
        w.DateAt(f.field)->setValue(QDate::fromString(value, QStringLiteral("dd.MM.yyyy")));
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Ok);
        // A receipt stays a draft; a registration after today is saved all the same.
        answers.answer(f.code == 24 ? Answer::No : Answer::Yes);
        if (!w.OKButton_Click()) return 0;
        return App().CurrentRecordId;
    }
    QString ShownInDocument(const DateField& f, qint32 key) {
        HandOver(f.code, key, 0);
        frmPFSch w;
        if (!w.Form_Load()) return {};
        if (w.IsModified) return QStringLiteral("modified");
        return w.DT1[size_t(f.field)]->date().toString(QStringLiteral("dd.MM.yyyy"));
    }

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("fixture.mdb")), false));
        kv::test::CreateDocumentsFixture(*App().AppDb);
        App().AppDb->Execute(QStringLiteral("INSERT INTO room (IDR, rname) VALUES (1, \"Склад\")"));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO J_DISP (IDJD, idch, idi, DateBeg) VALUES (1, 3, 2, "
                           "#01/01/1900#)"));
        App().Reset();
    }
    // Each row starts from a copy of one fixture file.
    void init() {
        App().Reset();
        const QString path = env_.path(QStringLiteral("d%1.mdb").arg(++file_));
        QVERIFY(QFile::copy(env_.path(QStringLiteral("fixture.mdb")), path));
        App().AppDb = kv::dao::Database::Open(path);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");  // as the control shows it
        QTest::addColumn<QVariant>("stored");
        const QStringList days = {"01.01.1900", "31.01.2024", "28.02.2023", "29.02.2024",
                                  "01.03.2024", "30.04.2025", "31.12.2099"};
        for (const char* kind : {"date", "document date", "date picker"})
            for (const QString& day : days)
                QTest::newRow(qPrintable(QString::fromLatin1(kind) + u' ' + day))
                    << QString::fromLatin1(kind) << day
                    << QVariant(QDate::fromString(day, QStringLiteral("dd.MM.yyyy")));
        QTest::newRow("time 0:00") << "time"
                                   << "0:00" << QVariant(QTime(0, 0));
        QTest::newRow("time 23:59") << "time"
                                    << "23:59" << QVariant(QTime(23, 59));
        QTest::newRow("year 1900") << "year"
                                   << "1900" << QVariant(QDate(1900, 1, 1));
        QTest::newRow("year 2099") << "year"
                                   << "2099" << QVariant(QDate(2099, 1, 1));
    }
    void roundTrip() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QVariant, stored);
        const DateField& f = FieldOf(kind);
        const bool document =
            kind == QLatin1String("document date") || kind == QLatin1String("date picker");
        const qint32 key = document ? SaveInDocument(f, value) : SaveInEditor(f, value);
        QVERIFY(key > 0);
        const QVariant got = Stored(f, key);
        if (stored.typeId() == QMetaType::QTime)
            QCOMPARE(got.toTime(), stored.toTime());
        else
            QCOMPARE(got.toDate(), stored.toDate());
        QCOMPARE(document ? ShownInDocument(f, key) : ShownInEditor(f, key), value);
    }
};

QTEST_MAIN(TestFrmDates)
#include "test_frm_dates.moc"
