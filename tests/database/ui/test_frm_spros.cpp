// The parameters window of a new file, driven without a screen: what each way out writes into
// INF, what it tells the user, and that the creation always goes on.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "core/app_state.h"
#include "database/ui/frm_spros.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "testsupport.h"

using kv::database::frmSpros;
using kv::messages::ScriptedAnswerer;

class TestFrmSpros : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    int fileNumber_ = 0;

    // AppDb on a file whose INF row is still empty, as the creation opens it.
    void openFixture(bool withRow = true) {
        auto& app = kv::core::App();
        app.Reset();
        app.AppDb =
            kv::dao::Database::Create(env_.path(QStringLiteral("p%1.db").arg(++fileNumber_)));
        app.AppDb->Execute("CREATE TABLE INF ([IDLU] COUNTER, [5week] BIT, [mes] INTEGER)");
        if (withRow) app.AppDb->Execute("INSERT INTO INF (mes) VALUES (Null)");
    }

    // "5week|mes" of the INF row, Null as "<null>", the Boolean as stored.
    QString infRow() {
        auto rs = kv::core::App().AppDb->OpenRecordset(
            "select iif(isnull([5week]), \"<null>\", [5week]) & \"|\" & iif(isnull(mes), "
            "\"<null>\", mes) as r from INF");
        return rs.Eof() ? QStringLiteral("<no row>") : rs.Value("r").toString();
    }

  private slots:
    void cleanup() { kv::core::App().Reset(); }

    void windowShowsItsChoices();
    void confirmWrites_data();
    void confirmWrites();
    void everyWayOutConfirms_data();
    void everyWayOutConfirms();
    void plainFunctions();
};

void TestFrmSpros::windowShowsItsChoices() {
    frmSpros w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Параметры:"));
    QCOMPARE(w.Label1->text(), QStringLiteral("Укажите параметры работы:"));
    QVERIFY(w.Label1->font().bold());
    QStringList frames;
    for (const QGroupBox* box : w.findChildren<QGroupBox*>())
        frames << box->title();
    QCOMPARE(frames, (QStringList{"Рабочая неделя:", "Учебный год:"}));
    QCOMPARE(w.Command1->text(), QStringLiteral("ОК"));
    QCOMPARE(w.Command2->text(), QStringLiteral("Отмена"));
    // Lists only: nothing typed can differ from what is stored.
    QVERIFY(!w.CmNed->isEditable());
    QVERIFY(!w.Cm1->isEditable());
    QCOMPARE(w.CmNed->count(), 2);
    QCOMPARE(w.CmNed->currentText(), QStringLiteral("5-дневная"));
    QCOMPARE(w.Cm1->count(), 12);
    QCOMPARE(w.Cm1->currentText(), QStringLiteral("Сентябрь-Август"));
    QCOMPARE(w.Cm1->itemText(0), QStringLiteral("Январь-Декабрь"));
    QCOMPARE(w.Cm1->itemData(7).toInt(), 8);
    QCOMPARE(w.Cm1->itemText(11), QStringLiteral("Декабрь-Ноябрь"));
    // The focus starts on "ОК"; Tab goes on to "Отмена", then the two lists.
    auto nextTab = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    QCOMPARE(nextTab(w.Command1), static_cast<QWidget*>(w.Command2));
    QCOMPARE(nextTab(w.Command2), static_cast<QWidget*>(w.CmNed));
    QCOMPARE(nextTab(w.CmNed), static_cast<QWidget*>(w.Cm1));
    QCOMPARE(nextTab(w.Cm1), static_cast<QWidget*>(w.Command1));
    // Neither button is the default: Enter confirms the window's choice (below), a focused
    // button is not drawn as the one Enter presses.
    for (const QPushButton* b : {w.Command1, w.Command2}) {
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
    }
    // Centred on the screen.
    w.show();
    const QPoint centre = w.screen()->availableGeometry().center();
    QVERIFY2((w.frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2")
                            .arg(w.frameGeometry().center().x())
                            .arg(w.frameGeometry().center().y())));
    w.hide();
}

void TestFrmSpros::confirmWrites_data() {
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    QTest::newRow("defaults") << -1 << -1 << "5-дневная\nУчебный год: Сентябрь-Август"
                              << "-1|9";
    QTest::newRow("six days, January") << 1 << 0 << "6-дневная\nУчебный год: Январь-Декабрь"
                                       << "0|1";
    QTest::newRow("six days, December") << 1 << 11 << "6-дневная\nУчебный год: Декабрь-Ноябрь"
                                        << "0|12";
}

void TestFrmSpros::confirmWrites() {
    QFETCH(int, week);
    QFETCH(int, year);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    openFixture();
    ScriptedAnswerer answers;
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<frmSpros&>(d);
        if (week >= 0) w.CmNed->setCurrentIndex(week);
        if (year >= 0) w.Cm1->setCurrentIndex(year);
        QTest::keyClick(w.Command1, Qt::Key_Space);  // the focus starts on "ОК"
        return int(QDialog::Rejected);               // ignored: "ОК" has closed the window
    });
    frmSpros w;
    QCOMPARE(kv::messages::Exec(w), int(QDialog::Accepted));

    QCOMPARE(answers.messages().size(), 1);
    const kv::messages::Message& m = answers.messages().first();
    QCOMPARE(m.icon, kv::messages::Icon::Information);
    QCOMPARE(m.buttons, kv::messages::Buttons::Ok);
    QCOMPARE(m.text, "База данных будет создана с параметрами: \r\nРабочая неделя: " +
                         shown.replace(u'\n', QStringLiteral("\r\n")));
    QCOMPARE(infRow(), stored);
    QCOMPARE(kv::core::App().RefreshAfterSave, 0);  // the creation goes on
}

void TestFrmSpros::everyWayOutConfirms_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Отмена") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
    QTest::newRow("Enter on Отмена") << 3;
    QTest::newRow("Enter in a list") << 4;
}

// The window has no way to give up: each way out writes and tells what "ОК" would.
void TestFrmSpros::everyWayOutConfirms() {
    QFETCH(int, way);
    openFixture();
    ScriptedAnswerer answers;
    bool enterInListConfirms = true;
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<frmSpros&>(d);
        w.CmNed->setCurrentIndex(1);
        w.Cm1->setCurrentIndex(11);
        if (way == 0) w.Command2->click();
        if (way == 1) QTest::keyClick(&w, Qt::Key_Escape);
        if (way == 2) w.close();
        if (way == 3) {
            w.Command2->setFocus();
            QTest::keyClick(w.Command2, Qt::Key_Return);
        }
        if (way == 4) {
            w.Cm1->setFocus();
            QTest::keyClick(w.Cm1, Qt::Key_Return);
            enterInListConfirms = !w.isVisible() && answers.messages().size() == 1;
        }
        return int(QDialog::Rejected);  // ignored: the window has closed itself
    });
    frmSpros w;
    QCOMPARE(kv::messages::Exec(w), int(QDialog::Accepted));
    QCOMPARE(answers.messages().size(), 1);
    QCOMPARE(answers.messages()[0].text,
             QStringLiteral("База данных будет создана с параметрами: \r\nРабочая неделя: "
                            "6-дневная\r\nУчебный год: Декабрь-Ноябрь"));
    QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::Information);
    QCOMPARE(infRow(), QStringLiteral("0|12"));
    QCOMPARE(kv::core::App().RefreshAfterSave, 0);  // the creation goes on
    QVERIFY(w.NewDbParamsConfirmed);
    QVERIFY(enterInListConfirms);
}

void TestFrmSpros::plainFunctions() {
    // Nothing chosen gives the five-day week and August, and the message names exactly that.
    const auto fallback = kv::database::ParamsFromChoice(0, 0);
    QVERIFY(fallback.fiveDayWeek);
    QCOMPARE(fallback.month, 8);
    QVERIFY(kv::database::ConfirmationText(fallback).endsWith(
        "Рабочая неделя: 5-дневная\r\nУчебный год: Август-Июль"));

    // No database, no INF row: nothing written, no error.
    kv::core::App().Reset();
    QVERIFY(!kv::database::WriteNewDbParams(nullptr, fallback));
    openFixture(false);
    QVERIFY(!kv::database::WriteNewDbParams(kv::core::App().AppDb.get(), fallback));
    QCOMPARE(infRow(), QStringLiteral("<no row>"));
}

QTEST_MAIN(TestFrmSpros)
#include "test_frm_spros.moc"
