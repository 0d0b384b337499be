// Qt's own dialogs speak Russian once the translation is installed.

#include <QCoreApplication>
#include <QtTest>

#include "app/translations.h"
#include "testsupport.h"

namespace {

// The question Qt's save dialog asks before it replaces a file.
QString ReplaceQuestion() {
    return QCoreApplication::translate("QFileDialog",
                                       "%1 already exists.\nDo you want to replace it?");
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
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
