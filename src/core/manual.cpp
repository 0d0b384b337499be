/*
 * Opens the user manual and the assistant window, and turns assistant page links into main-window
 * command names. OpenUserManual first asks the update service, whose address comes from the
 * settings, whether it offers the online manual; if it does, it opens the manual on that service's
 * host and stops there. Otherwise it falls back to the local file and reports what it could not
 * find or open. The assistant is shown only through the opener installed with
 * SetAssistantWindowOpener; until one is installed, ShowAssistantPage shows nothing. A link name
 * becomes a command only if LinkTable holds it and PublicCommands also lists that command.
 */
#include "core/manual.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QUrlQuery>

#include "core/app_state.h"
#include "core/desktop.h"
#include "core/log.h"
#include "core/setting_keys.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/net/http.h"
#include "platform/settings.h"

namespace kv::core {

using kv::messages::Icon;

namespace {

// Seconds, since ServiceRequest passes it on as its timeoutSeconds; it bounds the single question
// asked each time the manual is opened.
constexpr int kManualRequestTimeout = 15;
// Passed to HttpDownload as its timeout for a whole file, so it is far longer than the request
// timeout.
constexpr int kDownloadTimeout = 600;
// The manual of our own, installed beside the program (or copied into the program folder).
constexpr char kLocalManualName[] = "Руководство пользователя.html";

// A function-local static is made on first use, so an opener installed during start-up is kept
// whatever the order of static initialisation. It stays empty until SetAssistantWindowOpener is
// called, and ShowAssistantPage tests it before calling it.
std::function<void()>& AssistantOpener() {
    static std::function<void()> opener;
    return opener;
}

// Link names of the assistant pages and the commands they run. Names compare exactly: the
// "C" of "ДезинфицирующиеCредства" is the Latin letter.
const QHash<QString, QString>& LinkTable() {
    // Built once, on the first call. Keys are the file-name part of a link exactly as
    // AssistantLinkName returns it, so a link written with an extension ("Дети.htm") matches no
    // entry.
    static const QHash<QString, QString> table = {
        {QStringLiteral("ПериодыОцениванияИндРазвития"), QStringLiteral("mnuPeriodOzen_Click")},
        {QStringLiteral("СоздатьБазуДанных"), QStringLiteral("mnuFileCr_Click")},
        {QStringLiteral("ВозрастДетей"), QStringLiteral("mnuAge_Click")},
        {QStringLiteral("ЖурналАнтропометрическихИзмерений"), QStringLiteral("mnuJAnIzm_Click")},
        {QStringLiteral("ЖурналНаблюдения"), QStringLiteral("mnuJnabl_Click")},
        {QStringLiteral("ЖурналОсмотровНаПедикулез"), QStringLiteral("mnuJped_Click")},
        {QStringLiteral("СправочникУчреждение"), QStringLiteral("mnuUchr_Click")},
        {QStringLiteral("Пользователи"), QStringLiteral("mnuSprUsers_Click")},
        {QStringLiteral("ФиксированнаяСтоимостьДня"), QStringLiteral("mnuFixx_Click")},
        {QStringLiteral("ВыходныеИПраздничныеДни"), QStringLiteral("mnuVih_Click")},
        {QStringLiteral("Дети"), QStringLiteral("mnuChild1_Click")},
        {QStringLiteral("Группы"), QStringLiteral("mnuGroup_Click")},
        {QStringLiteral("ТипыГрупп"), QStringLiteral("mnuTypeGroup_Click")},
        {QStringLiteral("Сотрудники"), QStringLiteral("mnuPersonal1_Click")},
        {QStringLiteral("Должности"), QStringLiteral("mnuWork_Click")},
        {QStringLiteral("Прививки"), QStringLiteral("mnuPrivivki_Click")},
        {QStringLiteral("ВидыЗаболеваний"), QStringLiteral("mnuTypeIll_Click")},
        {QStringLiteral("Поставщики"), QStringLiteral("mnuSupplier_Click")},
        {QStringLiteral("Заболевания"), QStringLiteral("mnuIll1_Click")},
        {QStringLiteral("Помещения"), QStringLiteral("mnuRoom1_Click")},
        {QStringLiteral("СанитарныеРаботы"), QStringLiteral("mnuWorkRoom_Click")},
        {QStringLiteral("ОбслуживающиеПоликлиники"), QStringLiteral("mnuClinic_Click")},
        {QStringLiteral("ДезинфицирующиеCредства"), QStringLiteral("mnuMeds_Click")},
        {QStringLiteral("Заводы-изготовители"), QStringLiteral("mnuZavod_Click")},
        {QStringLiteral("АнализЗаболеваемостиИПосещаемостиДетей"), QStringLiteral("mnuAN_Click")},
        {QStringLiteral("ЕжегодныйОтчетЗаболеваемостиИПосещаемостиДетей"),
         QStringLiteral("mnuOt_Click")},
        {QStringLiteral("ЧислоСлучаевЗаболеванияДетей"), QStringLiteral("mnuChis_Click")},
        {QStringLiteral("УчетСлучаевБолезнейИТравмДетей"), QStringLiteral("mnuUchet_Click")},
        {QStringLiteral("ОстаткиНаСкладе"), QStringLiteral("mnuOstatok_Click")},
        {QStringLiteral("Заказ"), QStringLiteral("mnuOrder_Click")},
        {QStringLiteral("Приход"), QStringLiteral("mnuReceip_Click")},
        {QStringLiteral("ЖурналУчетаПосещаемостиДетей"), QStringLiteral("mnuPlan_Click")},
        {QStringLiteral("ЖурналУчетаЗаболеваемостиДетей"), QStringLiteral("mnuDayMenu_Click")},
        {QStringLiteral("Расход"), QStringLiteral("mnuExpense_Click")},
        {QStringLiteral("Списание"), QStringLiteral("mnuSpisanie_Click")},
        {QStringLiteral("ВидыВозбудителей"), QStringLiteral("mnuInfectAgents_Click")},
        {QStringLiteral("ХолодильноеОборудование"), QStringLiteral("mnuFridge_Click")},
        {QStringLiteral("ЖурналУчетаКарантина"), QStringLiteral("mnuJkar_Click")},
        {QStringLiteral("ПрививочныйЖурнал"), QStringLiteral("mnuJPriviv_Click")},
        {QStringLiteral("ЖурналРеакцииМанту"), QStringLiteral("mnuJReaction_Click")},
        {QStringLiteral("ЖурналКонтроляЗаСанитарнымСостояниемПомещений"),
         QStringLiteral("mnuTypeMenu_Click")},
        {QStringLiteral("ЖурналПроведенияМедосмотровСотрудников"), QStringLiteral("mnuDays_Click")},
        {QStringLiteral("ЖурналСанацииПолостиРта"), QStringLiteral("mnuSanacia_Click")},
        {QStringLiteral("ЖурналУчетаПриемаДетей"), QStringLiteral("mnuJpriem_Click")},
        {QStringLiteral("ЖурналУчетаТемпературногоРежимаХолодильногоОборудования"),
         QStringLiteral("mnuJtempRej_Click")},
        {QStringLiteral("ЖурналРегистрицииОбследуемыхНаВозбудителейПаразитныхЗаболеваний"),
         QStringLiteral("mnuJregPar_Click")},
        {QStringLiteral("ЖурналДегельминтизации"), QStringLiteral("mnuJdeg_Click")},
        {QStringLiteral("ЖурналУчетаДетейНаправленныхВтуберкулезныйДиспансер"),
         QStringLiteral("mnuJtubdisp_Click")},
        {QStringLiteral("ДиспансерныйЖурнал"), QStringLiteral("mnuJdisp_Click")},
        {QStringLiteral("ЖурналЗдоровьяСотрудников"), QStringLiteral("mnuZdorSotr_Click")},
        {QStringLiteral("ЛичнаяКарта"), QStringLiteral("mnuLichKarta_Click")},
        {QStringLiteral("УсловОбозначения"), QStringLiteral("mnuUsOb_Click")},
    };
    return table;
}

// cleanPath removes "." and ".." parts and doubled separators before the path is shown to the user
// in a message.
QString NativeFolder(const QString& folder) {
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

}  // namespace

// ---- Addresses -------------------------------------------------------------------------------

QString UpdateServiceAddress() {
    // Trimmed so that blanks around the stored value do not count. A value made only of blanks is
    // therefore empty, and OpenUserManual then makes no request.
    return kv::settings::GetSetting(kUpdateServiceSection, QString::fromUtf8(kUpdateServiceKey))
        .trimmed();
}

QString OnlineManualAddress() {
    // Both checks match those in ServiceRequest, so any address that can get an answer also yields
    // a manual address here.
    const QUrl service(UpdateServiceAddress());
    if (!service.isValid() || service.host().isEmpty()) return QString();
    QUrl manual;
    manual.setScheme(QStringLiteral("https"));
    manual.setHost(service.host());
    manual.setPath(QStringLiteral("/docs/zolk/index.html"));
    return manual.toString();
}

QString ServiceRequest(const QString& address, int timeoutSeconds, const QStringList& names,
                       const QStringList& values) {
    // An empty or blank address, or one without a host, returns "" before any network call.
    // OnlineManualOffered reads that "" as "not offered".
    if (address.trimmed().isEmpty()) return QString();
    QUrl url(address.trimmed());
    if (!url.isValid() || url.host().isEmpty()) return QString();
    // Starts from the query the address already carries, so items written into the stored address
    // are kept and the new ones are added after them.
    QUrlQuery query(url);
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString name = names[i];
        // The trailing "=" is dropped because QUrlQuery writes its own. A name without a value
        // gets an empty value, and values beyond the last name are ignored. For example, {"mode=",
        // "prog="} with {"getVersion", name} gives "?mode=getVersion&prog=name".
        if (name.endsWith(u'=')) name.chop(1);
        query.addQueryItem(name, i < values.size() ? values[i] : QString());
    }
    url.setQuery(query);
    const kv::net::HttpAnswer answer =
        kv::net::HttpGet(url.toString(QUrl::FullyEncoded), timeoutSeconds);
    if (!answer.ok()) return QString();
    return QString::fromUtf8(answer.body);
}

bool OnlineManualOffered(const QString& answer) {
    // Any other non-empty answer counts as an offer, whatever text it holds.
    return !answer.isEmpty() && !answer.startsWith(QStringLiteral("N ")) &&
           !answer.startsWith(QStringLiteral("N|"));
}

QString LocalManualPath() {
    return kv::files::ResourcePath(QString::fromUtf8(kLocalManualName));
}

QString AssistantStartPage() {
    // A page path set in the application state takes the place of the page under the program's
    // resources.
    if (!App().AssistantPagePath.isEmpty()) return App().AssistantPagePath;
    return kv::files::ResourcePath(QStringLiteral("Помощник")) + QStringLiteral("/index.htm");
}

// ---- The manual -------------------------------------------------------------------------------

void OpenUserManual() {
    WriteLog(QStringLiteral("Открытие руководства"));
    // Set before the request because it is sent as the "prog" value.
    App().ProgramProductName = QString::fromUtf8(kProductName);

    // The online manual when the maker's service offers it for this product. Without a service
    // address no request is made at all.
    const QString address = UpdateServiceAddress();
    if (!address.isEmpty()) {
        const QString answer = ServiceRequest(
            address, kManualRequestTimeout, {QStringLiteral("mode="), QStringLiteral("prog=")},
            {QStringLiteral("getVersion"), App().ProgramProductName});
        // An empty answer, which means no address or a failed request, falls through to the local
        // file just as a refusal does.
        if (OnlineManualOffered(answer)) {
            // Offered is final: a browser that does not start is no reason for the local file,
            // but the nurse is told where the manual is.
            const QString manual = OnlineManualAddress();
            // The manual address is only checked for emptiness here; a browser that does not start
            // gives only a message, and the local file is not tried.
            if (!manual.isEmpty() && !OpenUrl(QUrl(manual)))
                kv::messages::Show(QStringLiteral("Не удается открыть Руководство пользователя: ") +
                                   manual + QStringLiteral(". Откройте этот адрес в браузере."));
            return;
        }
    }

    WriteLog(QStringLiteral("Открытие руководства"));
    const QString local = LocalManualPath();
    // A file that exists but that no program opens is named in the message, and the function
    // returns without the "not found" text.
    if (kv::files::FileExists(local)) {
        if (OpenUrl(QUrl::fromLocalFile(local))) return;
        kv::messages::Show(QStringLiteral("Не удается открыть Руководство пользователя: ") +
                           QDir::toNativeSeparators(local) +
                           QStringLiteral(". Откройте этот файл в браузере."));
        return;
    }
    // Where it was looked for, in that order.
    kv::messages::Show(
        QStringLiteral("Руководство пользователя не найдено. Программа ищет файл \"") +
            QString::fromUtf8(kLocalManualName) + QStringLiteral("\" в папке программы: ") +
            NativeFolder(QCoreApplication::applicationDirPath()) +
            QStringLiteral(" и в папке данных: ") + NativeFolder(kv::files::ProgramFolder()) +
            QStringLiteral(". Установите программу заново или скопируйте файл в одну из этих "
                           "папок."),
        Icon::Exclamation);
}

// ---- The assistant ----------------------------------------------------------------------------

bool AssistantAtStartSetting() {
    const QString section = kUserSection;
    const QString key = QStringLiteral("IsOurHelp");
    QString value = kv::settings::GetSetting(section, key);
    // A missing or empty value is written back as "1", so the assistant is on by default, and
    // later reads find the stored value.
    if (value.isEmpty()) {
        kv::settings::SaveSetting(section, key, QStringLiteral("1"));
        value = QStringLiteral("1");
    }
    // The leading "0" gives a number even for an empty or non-numeric text. For example, "1" gives
    // "01" and so 1 (on); "0" gives "00" (off); "yes" gives "0yes" and so 0 (off).
    return kv::convert::Val(QStringLiteral("0") + value) > 0;
}

void SetAssistantWindowOpener(std::function<void()> opener) {
    AssistantOpener() = std::move(opener);
}

bool ShowAssistantPage(bool forced) {
    bool wanted = true;  // an unreadable setting shows the assistant
    // A failure to read the setting is logged under "manual" and leaves wanted at true.
    kv::ContinueOnError("manual", [&] { wanted = AssistantAtStartSetting(); });
    // Without forced, a setting that is off stops here; the page is not even looked for.
    if (!forced && !wanted) return false;
    const QString page = AssistantStartPage();
    if (kv::files::FileExists(page)) {
        // The page exists but no opener is installed: the result is false and no message is shown,
        // even when forced.
        if (!AssistantOpener()) return false;
        AssistantOpener()();
        return true;
    }
    // At start-up a missing page passes in silence; only the menu command reports it.
    if (forced)
        kv::messages::Show(
            QStringLiteral("Файл страницы Помощника не найден. Он должен находится в "
                           "папке программы в файле: ") +
                QDir::toNativeSeparators(page) +
                QStringLiteral(" Вы можете воспользоваться руководством "
                               "пользователя (Справка - Руководство пользователя)."),
            Icon::Exclamation);
    return false;
}

const QStringList& PublicCommands() {
    // Names are compared with case counted, and the list is searched item by item.
    static const QStringList commands = {
        QStringLiteral("mnuAge_Click"),        QStringLiteral("mnuFixx_Click"),
        QStringLiteral("mnuFridge_Click"),     QStringLiteral("mnuInfectAgents_Click"),
        QStringLiteral("mnuJAnIzm_Click"),     QStringLiteral("mnuJdeg_Click"),
        QStringLiteral("mnuJdisp_Click"),      QStringLiteral("mnuJkar_Click"),
        QStringLiteral("mnuJnabl_Click"),      QStringLiteral("mnuJped_Click"),
        QStringLiteral("mnuJpriem_Click"),     QStringLiteral("mnuJregPar_Click"),
        QStringLiteral("mnuJtempRej_Click"),   QStringLiteral("mnuJtubdisp_Click"),
        QStringLiteral("mnuSanacia_Click"),    QStringLiteral("mnuUsOb_Click"),
        QStringLiteral("mnuVidBalls_Click"),   QStringLiteral("mnuZdorSotr_Click"),
        QStringLiteral("mnuGroup_Click"),      QStringLiteral("mnuTypeGroup_Click"),
        QStringLiteral("mnuIll1_Click"),       QStringLiteral("mnuWorkRoom_Click"),
        QStringLiteral("mnuSprUsers_Click"),   QStringLiteral("mnuTypeIll_Click"),
        QStringLiteral("mnuChild1_Click"),     QStringLiteral("mnuPockgr_Click"),
        QStringLiteral("mnuPock1_Click"),      QStringLiteral("mnuPockoz_Click"),
        QStringLiteral("mnuDayMenu_Click"),    QStringLiteral("mnuTypeMenu_Click"),
        QStringLiteral("mnuDays_Click"),       QStringLiteral("mnuPrivivki_Click"),
        QStringLiteral("mnuPeriodOzen_Click"), QStringLiteral("mnuPersonal1_Click"),
        QStringLiteral("mnuWork_Click"),       QStringLiteral("mnuVih_Click"),
        QStringLiteral("mnuRoom1_Click"),      QStringLiteral("mnuClinic_Click"),
        QStringLiteral("mnuMeds_Click"),       QStringLiteral("mnuOstatok_Click"),
        QStringLiteral("mnuRazvitie_Click"),   QStringLiteral("mnuLichKarta_Click"),
        QStringLiteral("mnucardObs_Click"),    QStringLiteral("mnuBalls_Click"),
        QStringLiteral("mnuProg_Click"),       QStringLiteral("mnuJPriviv_Click"),
        QStringLiteral("mnuUchr_Click"),       QStringLiteral("mnuUchet_Click"),
        QStringLiteral("mnuChis_Click"),       QStringLiteral("mnuAN_Click"),
        QStringLiteral("mnuOt_Click"),         QStringLiteral("mnuExpense_Click"),
        QStringLiteral("mnuReceip_Click"),     QStringLiteral("mnuSpisanie_Click"),
        QStringLiteral("mnuOrder_Click"),      QStringLiteral("mnuSupplier_Click"),
        QStringLiteral("mnuJReaction_Click"),  QStringLiteral("mnuZavod_Click"),
        QStringLiteral("mnuPlan_Click"),       QStringLiteral("mnuHelpManual_Click"),
        QStringLiteral("mnuFileCr_Click"),
    };
    return commands;
}

bool IsPublicCommand(const QString& name) {
    return PublicCommands().contains(name, Qt::CaseSensitive);
}

QString AssistantLinkName(const QUrl& url) {
    // The path as written in the page: percent-encoding of non-Latin names undone.
    QString path = url.path(QUrl::FullyDecoded);
    // A URL with no path part falls back to the whole decoded text, so the name is still cut from
    // it.
    if (path.isEmpty()) path = url.toString(QUrl::FullyDecoded);
    // The later of the two separators wins, so mixed paths such as "C:\Помощник/Дети" still give
    // "Дети". With neither separator present the whole path is the name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut >= 0 ? path.mid(cut + 1) : path;
}

QStringList AssistantLinkNames() {
    // QHash keys come in no fixed order.
    return LinkTable().keys();
}

QString AssistantLinkCommand(const QString& linkName) {
    // An unknown name gives an empty command, which IsPublicCommand rejects, so the result is "".
    const QString command = LinkTable().value(linkName);
    // A command outside the public ones is never run from a page.
    return IsPublicCommand(command) ? command : QString();
}

// ---- Downloads and the update guard ----------------------------------------------------------

bool DownloadFile(const QString& url, const QString& path) {
    // The download's own result is not used; success is judged by whether a file is at the path
    // afterwards.
    kv::net::HttpDownload(url, path, kDownloadTimeout);
    return kv::files::FileExists(path);
}

bool UpdateGuard() {
    // Always false, so nothing ever stops the update request here.
    return false;
}

}  // namespace kv::core
