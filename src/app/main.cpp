#include <QApplication>

#include "app/startup.h"
#include "app/translations.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    kv::app::InstallQtTranslations();
    if (!kv::app::Main(application.arguments().mid(1))) return 0;
    return application.exec();
}
