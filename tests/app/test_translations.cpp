// Qt's own dialogs speak Russian once the translations are installed: the texts of one real file
// dialog, its file list among them.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeView>
#include <QtTest>

#include "app/translations.h"
#include "platform/messages.h"
#include "platform/ui/file_dialog.h"
#include "testsupport.h"

namespace {

// The question Qt's save dialog asks before it replaces a file.
QString ReplaceQuestion() {
    return QCoreApplication::translate("QFileDialog",
                                       "%1 already exists.\nDo you want to replace it?");
}

// A text of the dialog written in Latin letters alone: an untranslated one ("Folder", "KiB",
// "Dec"). File names and filter patterns are the user's and pass.
bool English(const QString& text) {
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    return text.contains(latinWord) && !text.contains(cyrillic);
}

}  // namespace

class TestTranslations : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    void missingTranslationLeavesEnglish() {
        QVERIFY(!kv::app::InstallQtTranslations(env_.path(QStringLiteral("нет такой папки"))));
        QVERIFY(ReplaceQuestion().startsWith(QStringLiteral("%1 already exists")));
    }

    void qtDialogsSpeakRussian() {
        QVERIFY(kv::app::InstallQtTranslations());
        QVERIFY2(ReplaceQuestion().contains(QStringLiteral("существует")),
                 qPrintable(ReplaceQuestion()));
    }

    void fileSizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(512) << "512 байт";
        QTest::newRow("a kilobyte") << qint64(1024) << "1 КБ";
        QTest::newRow("kilobytes rounded up") << qint64(5000) << "5 КБ";
        QTest::newRow("megabytes") << qint64(1572864) << "1,5 МБ";
        QTest::newRow("gigabytes") << qint64(2415919104) << "2,25 ГБ";
    }
    void fileSizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(kv::messages::FileSizeText(bytes), text);
    }

    // A real save dialog, as "Сохранить в PDF" opens it, on a folder with a subfolder and a file.
    void fileDialogTexts() {
        QVERIFY(kv::app::InstallQtTranslations());
        const QString folder = env_.path(QStringLiteral("Документы"));
        QDir().mkpath(folder + QStringLiteral("/Архив"));
        QFile file(folder + QStringLiteral("/Журнал.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'x'));
        file.close();
        const QString modified =
            QFileInfo(file).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"));

        QStringList english;
        QStringList rows;
        QString filterShown;
        bool filterWhole = false;
        QTimer::singleShot(0, [&] { readDialog(english, rows, filterShown, filterWhole); });
        // The real dialog, not the tests' answerer.
        kv::messages::Handler* previous = kv::messages::SetHandler(nullptr);
        const QString chosen = kv::messages::GetSaveFileName(
            QStringLiteral("Сохранить в PDF"), folder + QStringLiteral("/Отчет.pdf"),
            QStringLiteral("Документ PDF (*.pdf)|*.pdf|Все файлы (*.*)|*.*"));
        kv::messages::SetHandler(previous);

        QVERIFY(chosen.isEmpty());
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u'\n')));
        QCOMPARE(filterShown, QStringLiteral("Документ PDF (*.pdf)"));
        QVERIFY(filterWhole);
        QVERIFY2(rows.contains(QStringLiteral("Архив||Папка|") +
                               QFileInfo(folder + QStringLiteral("/Архив"))
                                   .lastModified()
                                   .toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
                 qPrintable(rows.join(u'\n')));
        QVERIFY2(rows.contains(QStringLiteral("Журнал.pdf|5 КБ|Документ PDF|") + modified),
                 qPrintable(rows.join(u'\n')));
    }

  private:
    // Reads the open file dialog's texts, then closes it.
    void readDialog(QStringList& english, QStringList& rows, QString& filterShown,
                    bool& filterWhole) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            english << QStringLiteral("no file dialog open");
            return;
        }
        // The list of files is read in the background: both entries, with the file's size.
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractItemModel* model = list->model();
        (void)QTest::qWaitFor(
            [&] {
                const QModelIndex root = list->rootIndex();
                if (model->rowCount(root) < 2) return false;
                for (int r = 0; r < model->rowCount(root); ++r)
                    if (model->index(r, 3, root).data().toString().isEmpty()) return false;
                return true;
            },
            5000);
        for (auto* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && English(label->text())) english << label->text();
        for (auto* button : dialog->findChildren<QAbstractButton*>()) {
            if (!button->isVisible()) continue;
            if (English(button->text())) english << button->text();
            if (English(button->toolTip())) english << button->toolTip();
        }
        for (int c = 0; c < model->columnCount(list->rootIndex()); ++c) {
            const QString header = model->headerData(c, Qt::Horizontal).toString();
            if (English(header)) english << header;
        }
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << model->index(r, c, list->rootIndex()).data().toString();
            rows << cells.join(u'|');
            for (const QString& cell : cells.mid(1))
                if (English(cell)) english << cell;
        }
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        filterShown = types->currentText();
        filterWhole = true;
        for (int i = 0; i < types->count(); ++i)
            filterWhole =
                filterWhole &&
                types->width() > types->fontMetrics().horizontalAdvance(types->itemText(i)) + 20;
        dialog->reject();
    }
};

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
