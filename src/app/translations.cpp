#include "app/translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace kv::app {

namespace {

// Texts Qt shows that its Russian catalogue lacks, by context and source text.
class MissingQtTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        (void)disambiguation;
        (void)n;
        static const QHash<QString, QString> texts = {
            // The type of a folder and a drive in the file dialog's list.
            {QStringLiteral("QAbstractFileIconProvider|Folder"), QStringLiteral("Папка")},
            {QStringLiteral("QAbstractFileIconProvider|Drive"), QStringLiteral("Диск")},
        };
        return texts.value(QString::fromUtf8(context) + u'|' + QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

bool InstallQtTranslations(const QString& folder) {
    auto* application = QCoreApplication::instance();
    if (!application) return false;
    // Qt's own month names, number forms and file types by the default locale: Russian.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Installed first, so that Qt's catalogue, installed after it, is asked first.
    static QPointer<MissingQtTexts> missing;
    if (!missing) {
        missing = new MissingQtTexts(application);
        QCoreApplication::installTranslator(missing);
    }
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // qtbase carries the texts of every Qt module the program uses: Core, Gui, Widgets and
    // PrintSupport (their dialogs, standard buttons and context menus).
    auto* translator = new QTranslator(application);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), from) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace kv::app
