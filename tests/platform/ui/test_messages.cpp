#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "platform/messages.h"
#include "platform/ui/message_boxes.h"
#include "platform/ui/question_keys.h"
#include "testsupport.h"

using namespace kv::messages;

Q_DECLARE_METATYPE(kv::messages::Answer)
Q_DECLARE_METATYPE(kv::messages::Buttons)

namespace {

// A typical destructive command: it asks first and deletes only on Yes.
bool DeleteRowAsked(QStringList& rows, int row) {
    if (Show(QStringLiteral("Удалить запись \"%1\"?").arg(rows[row]), Icon::Exclamation,
             Buttons::YesNo, Answer::No) != Answer::Yes) {
        return false;
    }
    rows.removeAt(row);
    return true;
}

// A small entry window that refuses an empty name with a message, as entry windows do.
class NameDialog : public QDialog {
  public:
    QLineEdit* name = new QLineEdit(this);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), this);
    NameDialog() {
        setWindowTitle(QStringLiteral("Имя"));
        connect(ok, &QPushButton::clicked, this, [this] {
            if (name->text().trimmed().isEmpty()) {
                Show(QStringLiteral("Введите имя."), Icon::Exclamation);
                return;
            }
            accept();
        });
    }
};

// Whether the question in front takes her answer: she has paused, and its buttons came alive.
bool TakesAnswers(const QMessageBox& box) {
    if (kv::keys::QuietForMs() > 0) return false;
    const QList<QAbstractButton*> buttons = box.buttons();
    return std::all_of(buttons.cbegin(), buttons.cend(),
                       [](const QAbstractButton* b) { return b->isEnabled(); });
}

// A message box up: its text noted and Enter pressed on it, as she does.
bool AnswerBox(QStringList& boxes) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    // She reads it before she answers.
    if (!box->isVisible() || !TakesAnswers(*box)) return true;
    boxes << box->text();
    QTest::keyClick(box, Qt::Key_Return);
    return true;
}

}  // namespace

class TestMessages : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    void boxParentIsTheShownMainWindowOnly() {
        // A window that closes by itself (a splash) is active: a box must not become its child.
        auto* passing = new QDialog;
        passing->setAttribute(Qt::WA_DeleteOnClose);
        passing->show();
        passing->activateWindow();
        QCOMPARE(kv::messages::DialogParent(), nullptr);
        QMainWindow main;
        QCOMPARE(kv::messages::DialogParent(), nullptr);  // not shown yet
        main.show();
        QCOMPARE(kv::messages::DialogParent(), &main);
        passing->close();
    }

    void initTestCase() {
        SetApplicationTitle(QStringLiteral("Кварион"));
        InstallWindowHandler();
    }

    void askedDeletion_data() {
        QTest::addColumn<int>("answer");  // -1: nothing queued
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Yes deletes") << int(Answer::Yes) << true;
        QTest::newRow("No keeps") << int(Answer::No) << false;
        QTest::newRow("unanswered takes the default No") << -1 << false;
    }
    void askedDeletion() {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        ScriptedAnswerer answers;
        if (answer >= 0) answers.answer(Answer(answer));
        QStringList rows{"Иванов", "Петров"};
        QCOMPARE(DeleteRowAsked(rows, 1), deleted);
        QCOMPARE(rows.size(), deleted ? 1 : 2);
        QCOMPARE(answers.messages().size(), 1);
        const Message& m = answers.messages().first();
        QCOMPARE(m.text, QStringLiteral("Удалить запись \"Петров\"?"));
        QCOMPARE(m.icon, Icon::Exclamation);
        QCOMPARE(m.buttons, Buttons::YesNo);
        QCOMPARE(m.defaultButton, Answer::No);
        QCOMPARE(m.title, QStringLiteral("Кварион"));
        QCOMPARE(answers.pending(), 0);
    }

    void defaultButton_data() {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<int>("requested");  // -1: none given
        QTest::addColumn<Answer>("expected");
        QTest::newRow("Ok") << Buttons::Ok << -1 << Answer::Ok;
        QTest::newRow("YesNo first") << Buttons::YesNo << -1 << Answer::Yes;
        QTest::newRow("YesNo No given") << Buttons::YesNo << int(Answer::No) << Answer::No;
        QTest::newRow("YesNoCancel Cancel given")
            << Buttons::YesNoCancel << int(Answer::Cancel) << Answer::Cancel;
        QTest::newRow("OkCancel first") << Buttons::OkCancel << -1 << Answer::Ok;
        QTest::newRow("RetryCancel first") << Buttons::RetryCancel << -1 << Answer::Retry;
        QTest::newRow("AbortRetryIgnore Ignore given")
            << Buttons::AbortRetryIgnore << int(Answer::Ignore) << Answer::Ignore;
        QTest::newRow("not on the box: first")
            << Buttons::OkCancel << int(Answer::No) << Answer::Ok;
    }
    void defaultButton() {
        QFETCH(Buttons, buttons);
        QFETCH(int, requested);
        QFETCH(Answer, expected);
        ScriptedAnswerer answers;
        const std::optional<Answer> given =
            requested < 0 ? std::nullopt : std::optional<Answer>(Answer(requested));
        QCOMPARE(Show("Текст", Icon::Question, buttons, given), expected);
        QCOMPARE(answers.messages().first().defaultButton, expected);
    }

    void answersInOrderAndNesting() {
        ScriptedAnswerer outer;
        outer.answer(Answer::Ok);
        outer.answer(Answer::Retry);  // does not fit a Yes/No box
        outer.answer(Answer::Cancel);
        QCOMPARE(Show("Готово.", Icon::Information), Answer::Ok);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not fit"));
        QCOMPARE(Show("Продолжить?", Icon::Exclamation, Buttons::YesNo, Answer::No), Answer::No);
        {
            ScriptedAnswerer inner;
            inner.answer(Answer::Yes);
            QCOMPARE(Show("Сохранить изменения?", Icon::Exclamation, Buttons::YesNoCancel),
                     Answer::Yes);
            QCOMPARE(inner.messages().size(), 1);
        }
        // The outer answerer is back and its last answer still waits.
        QCOMPARE(Show("Сохранить изменения?", Icon::Exclamation, Buttons::YesNoCancel),
                 Answer::Cancel);
        QCOMPARE(outer.messages().size(), 3);
        QCOMPARE(outer.pending(), 0);
        for (const Message& m : outer.messages())
            QCOMPARE(m.title, ApplicationTitle());
    }

    void filterConversion_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pattern already shown") << "Таблица Microsoft Excel (*.xls)|*.xls"
                                               << "Таблица Microsoft Excel (*.xls)";
        QTest::newRow("two pairs, all files") << "Description (*.xls)|*.xls|All (*.*)|*.*"
                                              << "Description (*.xls);;All (*)";
        QTest::newRow("several patterns") << "Текст|*.txt;*.log"
                                          << "Текст (*.txt *.log)";
        QTest::newRow("trailing bar") << "База данных (*.mdb)|*.mdb|"
                                      << "База данных (*.mdb)";
        QTest::newRow("other patterns in description") << "Excel (*.xls)|*.xls;*.xlsx"
                                                       << "Excel (*.xls *.xlsx)";
        QTest::newRow("parentheses that are no patterns") << "Отчёт (весь год)|*.pdf"
                                                          << "Отчёт (весь год) (*.pdf)";
        QTest::newRow("Qt form kept") << "Images (*.png *.jpg);;All (*)"
                                      << "Images (*.png *.jpg);;All (*)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void filterConversion() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(ToQtFilter(given), expected);
    }

    void fileDialogs() {
        ScriptedAnswerer answers;
        answers.chooseFile("/data/список.xls", 2);
        answers.chooseFile("");
        answers.chooseFile("/data/архив");
        int index = 1;
        QCOMPARE(GetOpenFileName("Импорт", "/data", "Excel (*.xls)|*.xls|Все (*.*)|*.*", &index),
                 QStringLiteral("/data/список.xls"));
        QCOMPARE(index, 2);
        // Cancelled: "" and the filter index stays as it was.
        QCOMPARE(GetSaveFileName("Сохранить", "/data", "База (*.mdb)|*.mdb", &index), QString());
        QCOMPARE(index, 2);
        QCOMPARE(GetExistingDirectory("Папка", "/data"), QStringLiteral("/data/архив"));
        QCOMPARE(GetOpenFileName("Ещё", "/", "x|*.x"), QString());  // nothing queued

        const QList<FileRequest>& r = answers.fileRequests();
        QCOMPARE(r.size(), 4);
        QCOMPARE(r[0].kind, FileRequest::Open);
        QCOMPARE(r[0].caption, QStringLiteral("Импорт"));
        QCOMPARE(r[0].directory, QStringLiteral("/data"));
        QCOMPARE(r[0].filter, QStringLiteral("Excel (*.xls);;Все (*)"));
        QCOMPARE(r[1].kind, FileRequest::Save);
        QCOMPARE(r[1].filterIndex, 2);
        QCOMPARE(r[2].kind, FileRequest::Directory);
    }

    // A save dialog adds the extension of the filter shown first to a name typed without one.
    void saveDialogExtension_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("database") << "База данных (*.mdb)|*.mdb|Все файлы (*.*)|*.*" << 1 << "mdb";
        QTest::newRow("all files shown first") << "Книга (*.xls)|*.xls|Все (*.*)|*.*" << 2 << "";
        QTest::newRow("two patterns, Qt form") << "Книга (*.xlsx *.xls);;Все (*)" << 1 << "xlsx";
        QTest::newRow("no filter") << "" << 1 << "";
    }
    void saveDialogExtension() {
        QFETCH(QString, filter);
        QFETCH(int, index);
        QFETCH(QString, suffix);
        ScriptedAnswerer answers;
        GetSaveFileName("Сохранить", "/data", filter, &index);
        GetOpenFileName("Открыть", "/data", filter, &index);
        QCOMPARE(answers.fileRequests()[0].defaultSuffix, suffix);
        QCOMPARE(answers.fileRequests()[1].defaultSuffix, QString());
    }

    // The real save dialog gives the name the extension of the filter chosen when it does not
    // end in it: typed without one, or with a dotted date that is none; with "Все файлы" it
    // stays as typed.
    void realSaveDialogAddsExtension_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const QString database = QStringLiteral("База данных (*.mdb)|*.mdb|Все файлы (*.*)|*.*");
        QTest::newRow("no extension") << database << 1 << "копия"
                                      << "копия.mdb";
        QTest::newRow("dotted date") << database << 1 << "zolk 14.12.2026"
                                     << "zolk 14.12.2026.mdb";
        QTest::newRow("extension in capitals") << database << 1 << "zolk.MDB"
                                               << "zolk.MDB";
        QTest::newRow("all files") << database << 2 << "zolk 14.12.2026"
                                   << "zolk 14.12.2026";
        QTest::newRow("report") << "Документ PDF (*.pdf)" << 1 << "Журнал 14.12.2026"
                                << "Журнал 14.12.2026.pdf";
    }
    void realSaveDialogAddsExtension() {
        QFETCH(QString, filter);
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        kv::test::RealBoxCloser boxes;  // a box of Qt's own (a file not found) must not wait
        QTemporaryDir folder;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !kv::test::TypeFileName(*dialog, typed)) return;
            poll.stop();
            static_cast<QDialog*>(dialog)->accept();    // as the Save button does
            if (dialog->isVisible()) dialog->reject();  // never leave a dialog waiting
        });
        poll.start(10);
        const QString path =
            GetSaveFileName("Сохранить базу данных как", folder.path(), filter, &index);
        QCOMPARE(path, QDir(folder.path()).filePath(expected));
        QCOMPARE(boxes.texts, QStringList());
    }

    // The real open dialog takes a name typed without its extension for the file with it, and
    // a file of that very name, when there is one, for itself.
    void realOpenDialogFindsTheExtension() {
        kv::test::RealBoxCloser boxes;
        QTemporaryDir folder;
        for (const char* name : {"zolk 14.12.2026.mdb", "копия", "копия.mdb"}) {
            QFile file(QDir(folder.path()).filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList typed{QStringLiteral("zolk 14.12.2026"), QStringLiteral("копия")};
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || typed.isEmpty() || !kv::test::TypeFileName(*dialog, typed.first()))
                return;
            typed.removeFirst();
            static_cast<QDialog*>(dialog)->accept();    // as the Open button does
            if (dialog->isVisible()) dialog->reject();  // never leave a dialog waiting
        });
        poll.start(10);
        const QString filter = QStringLiteral("База данных (*.mdb)|*.mdb|Все файлы (*.*)|*.*");
        const QString first = GetOpenFileName("Открыть базу данных", folder.path(), filter);
        int all = 2;
        const QString second = GetOpenFileName("Открыть базу данных", folder.path(), filter, &all);
        QCOMPARE(first, QDir(folder.path()).filePath(QStringLiteral("zolk 14.12.2026.mdb")));
        QCOMPARE(second, QDir(folder.path()).filePath(QStringLiteral("копия")));
        QCOMPARE(boxes.texts, QStringList());
    }

    // A file behind a folder she may not open is named as such by the real dialogs, not as a
    // missing file or after the dialog has gone, and the dialog stays open for another name.
    void realDialogsNameAClosedFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");  // %1 the file, %2 the folder
        QTest::newRow("open") << QStringLiteral("open") << QStringLiteral("Файл %1 недоступен: ");
        QTest::newRow("save") << QStringLiteral("save")
                              << QStringLiteral("Файл %1 нельзя записать: ");
        QTest::newRow("new file") << QStringLiteral("new")
                                  << QStringLiteral("Файл %1 нельзя записать: ");
    }
    void realDialogsNameAClosedFolder() {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        Handler* saved = SetHandler(nullptr);
        QTemporaryDir folder;
        const QString closed = QDir(folder.path()).filePath(QStringLiteral("closed"));
        QVERIFY(QDir().mkpath(closed));
        const QString file = QDir(closed).filePath(QStringLiteral("zolk.mdb"));
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        QVERIFY(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QStringList boxes;
        bool typed = false, refused = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (AnswerBox(boxes)) return;
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (typed) {
                poll.stop();
                refused = dialog->isVisible();
                dialog->reject();  // never leave a dialog waiting
                return;
            }
            if (!kv::test::TypeFileName(*dialog, file)) return;
            typed = true;
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        });
        poll.start(10);
        QString path;
        {
            kv::test::OwnPermissionsOnly own;
            const QString filter = QStringLiteral("База данных (*.mdb)|*.mdb|");
            if (kind == QStringLiteral("open"))
                path = GetOpenFileName("Открыть базу данных", folder.path(), filter);
            else if (kind == QStringLiteral("save"))
                path = GetSaveFileName("Сохранить базу данных как", folder.path(), filter);
            else
                path = GetNewFileName("Создать базу данных", folder.path(), filter,
                                      [](const QString&) { return QString(); });
        }
        poll.stop();
        SetHandler(saved);
        QFile::setPermissions(
            closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(boxes, QStringList{(told + QStringLiteral("нет доступа к папке %2 (ваша учетная "
                                                           "запись не может ее открыть)."))
                                        .arg(QDir::toNativeSeparators(file),
                                             QDir::toNativeSeparators(closed))});
        QVERIFY(refused);
        QCOMPARE(path, QString());
    }

    // The real save dialog refuses a file the caller names (the file of a new database that is
    // there already, the open database as a target) at once with the caller's text: no question
    // about replacing it is asked first, and the dialog stays open for another name.
    void realSaveDialogRefusesBeforeAsking_data() {
        QTest::addColumn<bool>("newFile");
        QTest::newRow("new file") << true;
        QTest::newRow("target refused") << false;
    }
    void realSaveDialogRefusesBeforeAsking() {
        QFETCH(bool, newFile);
        Handler* saved = SetHandler(nullptr);
        QTemporaryDir folder;
        const QString existing = QDir(folder.path()).filePath(QStringLiteral("zolk.mdb"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList boxes;
        int named = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (AnswerBox(boxes)) return;
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (named == 2) {
                poll.stop();
                dialog->reject();  // never leave a dialog waiting
                return;
            }
            if (!kv::test::TypeFileName(
                    *dialog, named == 0 ? QStringLiteral("zolk") : QStringLiteral("новая")))
                return;
            ++named;
            // As the Save button does; outside this tick, so the poll answers any box it shows.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        });
        poll.start(10);
        const auto refusal = [&](const QString& p) {
            return p == existing ? QStringLiteral("Файл %1 занят.").arg(p) : QString();
        };
        const QString filter = QStringLiteral("База данных (*.mdb)|*.mdb|Все файлы (*.*)|*.*");
        const QString path =
            newFile ? GetNewFileName("Создать базу данных", folder.path(), filter, refusal)
                    : GetSaveFileName("Сохранить базу данных как", folder.path(), filter, nullptr,
                                      refusal);
        poll.stop();
        SetHandler(saved);
        QCOMPARE(boxes, QStringList{QStringLiteral("Файл %1 занят.").arg(existing)});
        QCOMPARE(path, QDir(folder.path()).filePath(QStringLiteral("новая.mdb")));
    }

    void modalWindow() {
        ScriptedAnswerer answers;
        // The script first presses OK on an empty form, then fills the name and presses OK.
        answers.onDialog([](QDialog& d) {
            auto& form = static_cast<NameDialog&>(d);
            form.ok->click();
            if (!form.isVisible()) return int(QDialog::Rejected);
            form.name->setText(QStringLiteral("Маша"));
            form.ok->click();
            return int(QDialog::Rejected);  // only used if OK did not close it
        });
        answers.onDialog([](QDialog&) { return 5; });
        NameDialog first;
        QCOMPARE(Exec(first), int(QDialog::Accepted));
        QCOMPARE(first.name->text(), QStringLiteral("Маша"));
        QVERIFY(!first.isVisible());
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().first().text, QStringLiteral("Введите имя."));

        NameDialog second;  // left open by its script: closed with the code it returned
        QCOMPARE(Exec(second), 5);
        NameDialog third;  // no script: rejected
        QCOMPARE(Exec(third), int(QDialog::Rejected));
        QVERIFY(!third.isVisible());
        QCOMPARE(answers.dialogs(), QStringList({"Имя", "Имя", "Имя"}));
    }

    // The real box, driven by the keyboard: Russian captions, the title, Enter presses the
    // default button, Esc means Cancel or No.
    void realBox_data() {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("key");
        QTest::addColumn<Answer>("expected");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("Ok Enter") << Buttons::Ok << -1 << int(Qt::Key_Return) << Answer::Ok
                                  << QStringList{"ОК"};
        QTest::newRow("YesNo Enter on No")
            << Buttons::YesNo << int(Answer::No) << int(Qt::Key_Return) << Answer::No
            << QStringList{"Да", "Нет"};
        QTest::newRow("YesNo Enter on Yes") << Buttons::YesNo << -1 << int(Qt::Key_Return)
                                            << Answer::Yes << QStringList{"Да", "Нет"};
        QTest::newRow("YesNo Esc") << Buttons::YesNo << -1 << int(Qt::Key_Escape) << Answer::No
                                   << QStringList{"Да", "Нет"};
        QTest::newRow("YesNoCancel Esc") << Buttons::YesNoCancel << -1 << int(Qt::Key_Escape)
                                         << Answer::Cancel << QStringList{"Да", "Нет", "Отмена"};
        QTest::newRow("AbortRetryIgnore Enter")
            << Buttons::AbortRetryIgnore << int(Answer::Retry) << int(Qt::Key_Return)
            << Answer::Retry << QStringList{"Прервать", "Повтор", "Пропустить"};
    }
    void realBox() {
        QFETCH(Buttons, buttons);
        QFETCH(int, requested);
        QFETCH(int, key);
        QFETCH(Answer, expected);
        QFETCH(QStringList, captions);
        Handler* saved = SetHandler(nullptr);
        QString title;
        QStringList seen;
        Qt::TextFormat format = Qt::AutoText;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // She reads it before she answers.
            if (!box || !box->isVisible() || !TakesAnswers(*box)) return;
            poll.stop();
            title = box->windowTitle();
            format = box->textFormat();
            for (QAbstractButton* b : box->buttons())
                seen << b->text();
            QTest::keyClick(box, Qt::Key(key));
            if (box->isVisible()) box->done(-1);  // never leave a box waiting
        });
        poll.start(10);
        const std::optional<Answer> given =
            requested < 0 ? std::nullopt : std::optional<Answer>(Answer(requested));
        const Answer got = Show("Дата < 01.01.2020?", Icon::Exclamation, buttons, given);
        SetHandler(saved);
        QCOMPARE(got, expected);
        QCOMPARE(title, QStringLiteral("Кварион"));
        QCOMPARE(format, Qt::PlainText);
        seen.sort();
        captions.sort();
        QCOMPARE(seen, captions);
    }

    // A question each of whose answers writes: Esc and the window's close button leave it open,
    // a button answers it, and closed by the program it gives Cancel.
    void choiceBoxWaitsForAButton_data() {
        QTest::addColumn<QString>("then");  // after Esc and the close button
        QTest::addColumn<Answer>("expected");
        QTest::newRow("Нет") << "Нет" << Answer::No;
        QTest::newRow("Да") << "Да" << Answer::Yes;
        QTest::newRow("closed by the program") << "close" << Answer::Cancel;
    }
    void choiceBoxWaitsForAButton() {
        QFETCH(QString, then);
        QFETCH(Answer, expected);
        Handler* saved = SetHandler(nullptr);
        bool openAfterEsc = false, openAfterClose = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // She reads it before she answers: Esc and the close button are tried where a
            // button would answer.
            if (!box || !box->isVisible() || !TakesAnswers(*box)) return;
            poll.stop();
            QTest::keyClick(box, Qt::Key_Escape);
            openAfterEsc = box->isVisible();
            kv::test::CloseByItsButton(*box);
            openAfterClose = box->isVisible();
            if (then == u"close") {
                box->close();
            } else {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == then) QTest::mouseClick(b, Qt::LeftButton);
            }
            if (box->isVisible()) box->done(-1);  // never leave a box waiting
        });
        poll.start(10);
        const Answer got = kv::messages::Choose(QStringLiteral("Выполнить приход?"), Icon::Question,
                                                Buttons::YesNo, Answer::Yes);
        SetHandler(saved);
        QVERIFY(openAfterEsc);
        QVERIFY(openAfterClose);
        QCOMPARE(got, expected);
    }

    // A message's details are in the real box, behind its button.
    void detailsInTheBox() {
        Handler* saved = SetHandler(nullptr);
        QString shown;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll.stop();
            shown = box->detailedText();
            QTest::keyClick(box, Qt::Key_Return);
            if (box->isVisible()) box->done(-1);
        });
        poll.start(10);
        kv::messages::ShowWithDetails(QStringLiteral("Найдены записи"),
                                      QStringLiteral("первая;\nвторая."), Icon::Information);
        SetHandler(saved);
        QCOMPARE(shown, QStringLiteral("первая;\nвторая."));
    }
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
