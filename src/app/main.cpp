#include <QApplication>

#include "app/startup.h"
#include "app/translations.h"
#include "platform/dao/allocator.h"

int main(int argc, char* argv[]) {
    kv::dao::TuneAllocator();
    QApplication application(argc, argv);
    kv::app::InstallQtTranslations();
    if (!kv::app::Main(application.arguments().mid(1))) return 0;
    return application.exec();
}
