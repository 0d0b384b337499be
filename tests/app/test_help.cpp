// Help that exists: the manual installed beside the program covers a nurse's daily work, and the
// "Помощь" button of every entry and parameter window opens it, leaving the window open.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "core/desktop.h"
#include "core/manual.h"
#include "core/ui/frm_login.h"
#include "import/ui/frm_import.h"
#include "platform/files.h"
#include "program_walk.h"
#include "reports/ui/frm_ur_dial.h"

namespace {

using namespace kv::test::walk;

const QString kManualName = QStringLiteral("Руководство пользователя.html");

QString InstalledManual() {
    return QStringLiteral(KV_PROGRAM_DIR) + u'/' + kManualName;
}

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class TestHelp : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    QList<QUrl> opened_;

    // Presses the window's "Помощь"; the window must stay open, and the manual be opened.
    void pressHelp(QDialog& window, QStringList& faults) {
        const auto asked = opened_.size();
        QPushButton* help = nullptr;
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Помощь")) help = b;
        if (!help) {
            faults << window.windowTitle() + QStringLiteral(": no help button");
            return;
        }
        help->click();
        if (opened_.size() != asked + 1 || opened_.last() != manualUrl())
            faults << window.windowTitle() + QStringLiteral(": the manual did not open");
        if (!window.isVisible()) faults << window.windowTitle() + QStringLiteral(": closed");
    }

    QUrl manualUrl() const { return QUrl::fromLocalFile(kv::files::ProgramFile(kManualName)); }

  private slots:
    void initTestCase() {
        kv::core::SetUrlOpener([this](const QUrl& url) {
            opened_ << url;
            return true;
        });
    }

    // The build puts the manual beside the program; it is Russian and covers a nurse's work.
    void manualBesideTheProgram() {
        const QString text = ReadText(InstalledManual());
        QVERIFY2(!text.isEmpty(), qPrintable(InstalledManual()));
        QVERIFY(text.contains(QStringLiteral("<html lang=\"ru\">")));
        QVERIFY(text.contains(QStringLiteral("charset=\"utf-8\"")));
        for (const char* section :
             {"Первый запуск", "Справочники", "Дети и группы", "Журналы по месяцам", "Прививки",
              "Складские документы", "Отчеты и печать", "Резервные копии"})
            QVERIFY2(text.contains(QStringLiteral("</a></li>").prepend(QString::fromUtf8(section))),
                     section);
        // Every link of its contents leads to a section of it.
        static const QRegularExpression link(QStringLiteral("href=\"#([a-z]+)\""));
        int links = 0;
        for (const QRegularExpressionMatch& m : link.globalMatch(text)) {
            ++links;
            QVERIFY2(text.contains(QStringLiteral("id=\"%1\"").arg(m.captured(1))),
                     qPrintable(m.captured(1)));
        }
        QVERIFY(links >= 8);
        // No menus of another system to look for.
        QVERIFY(!text.contains(QStringLiteral("Пуск")));
        // "Сохранить базу данных как" moves the work to the new file: the manual says so, and
        // that a backup copy is made by the archive command.
        static const QRegularExpression item(QStringLiteral("<li>((?:(?!</li>).)*)</li>"),
                                             QRegularExpression::DotMatchesEverythingOption);
        QString saveAs;
        for (const QRegularExpressionMatch& m : item.globalMatch(text))
            if (m.captured(1).contains(QStringLiteral("Сохранить базу данных как")))
                saveAs = m.captured(1).simplified();
        QVERIFY(!saveAs.isEmpty());
        QVERIFY2(saveAs.contains(QStringLiteral("работает с новым файлом")), qPrintable(saveAs));
        QVERIFY2(saveAs.contains(QStringLiteral("Сервис → Архивировать базу данных")),
                 qPrintable(saveAs));
    }

    // Every window with a "Помощь" button opens the manual and stays open.
    void everyHelpButtonOpensTheManual() {
        QVERIFY(StartProgram(env_.path(QStringLiteral("help.mdb")), {}));
        // As an installation with the manual in the program folder.
        QVERIFY(QFile::copy(InstalledManual(), kv::files::ProgramFile(kManualName)));
        QStringList faults;
        QStringList windows;
        kv::messages::ScriptedAnswerer answers;
        const auto helpIn = [&](const std::function<void()>& open) {
            answers.onDialog([&](QDialog& d) {
                windows << d.windowTitle();
                pressHelp(d, faults);
                return int(QDialog::Rejected);
            });
            open();
            Settle();
        };
        kv::core::frmMain* main = MainWindow();
        helpIn([&] { main->mnuUchr_Click(); });          // the record editor
        helpIn([&] { main->mnuChis_Click(); });          // the report-variant dialog
        helpIn([&] { main->mnuUchet_Click(); });         // a report's parameter window
        helpIn([&] { main->mnuToolsOptions_Click(); });  // the settings window
        helpIn([&] { main->mnuToolsLock_Click(); });     // the password window
        answers.chooseFile(QStringLiteral(KV_WORKBOOKS) + QStringLiteral("/children.xls"));
        helpIn([&] { kv::import::OpenImportWindow(kv::core::RegChildren); });
        for (QDialog* window : std::initializer_list<QDialog*>{new kv::reports::ui::frmUrDial,
                                                               new kv::core::frmLoginMulti}) {
            window->show();
            pressHelp(*window, faults);
            delete window;
        }
        QCOMPARE(windows.size(), 6);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        MainWindow()->close();
        Settle();
    }

    // With no program on the desktop to open the manual (the launcher starts and finds none),
    // "Помощь" says so, naming the file, and the window stays open.
    void helpWithoutAViewerSaysSo() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        const QString manual = kv::files::ProgramFile(kManualName);
        QVERIFY(QFile::exists(manual) || QFile::copy(InstalledManual(), manual));
        const QString bin = env_.path(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QFile launcher(bin + QStringLiteral("/xdg-open"));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        launcher.write(
            "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
            "exit 3\n");
        launcher.close();
        QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const kv::core::UrlOpener seam = kv::core::SetUrlOpener(nullptr);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8());
        kv::messages::ScriptedAnswerer answers;
        kv::reports::ui::frmUrDial window;
        window.show();
        QPushButton* help = nullptr;
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Помощь")) help = b;
        QVERIFY(help);
        help->click();
        qputenv("PATH", path);
        kv::core::SetUrlOpener(seam);
        QCOMPARE(answers.messages().size(), 1);
        const QString text = answers.messages()[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("Не удается открыть Руководство пользователя")),
                 qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(manual)), qPrintable(text));
        QVERIFY(window.isVisible());
#else
        QSKIP("the desktop opens files by itself here");
#endif
    }

    // Missing: the message names the file and both folders it is looked for in.
    void missingManualNamesTheFolders() {
        QFile::remove(kv::files::ProgramFile(kManualName));
        kv::messages::ScriptedAnswerer answers;
        kv::core::OpenUserManual();
        QCOMPARE(answers.messages().size(), 1);
        const QString text = answers.messages()[0].text;
        QVERIFY2(text.contains(kManualName), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())),
                 qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(kv::files::ProgramFolder())),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Пуск")));
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
