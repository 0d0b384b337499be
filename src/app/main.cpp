#include <QApplication>
#include <QFont>

#include "app/ending.h"
#include "app/startup.h"
#include "app/translations.h"
#include "platform/dao/allocator.h"
#include "platform/ui/busy_view.h"

namespace {

// The windows are laid out in twips for a small 8-point interface font; the desktop's usual
// 10-point font cuts their captions and columns. An Arial-metric font keeps them whole.
void UseLayoutFont(QApplication& application) {
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    application.setFont(font);
}

}  // namespace

int main(int argc, char* argv[]) {
    kv::dao::TuneAllocator();
    QApplication application(argc, argv);
    UseLayoutFont(application);
    kv::app::InstallQtTranslations();
    kv::busy::InstallBusyView();
    // A logout or a shutdown closes the windows as her close boxes do, from the first window on.
    kv::app::WatchLogout();
    if (!kv::app::Main(application.arguments().mid(1))) return 0;
    return application.exec();
}
