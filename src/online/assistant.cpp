/*
 * Decides what the assistant window does with each link it is asked to follow, supplies the texts
 * of its two notices, and reads and writes the window's placement in the settings store. Placement
 * figures pass through StoredNumber and StoreNumber under kv::core::kSettingsSection; a missing or
 * unreadable figure falls back to a default, and the reader then pulls each figure back inside the
 * client area.
 */
#include "online/assistant.h"

#include <QFileInfo>

#include "core/manual.h"
#include "core/setting_keys.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/settings.h"

namespace kv::online {

namespace {

// A stored figure, or `fallback` when it is missing or no number.
int StoredNumber(const char* key, int fallback) {
    const auto text =
        kv::settings::FindSetting(kv::core::kSettingsSection, QString::fromLatin1(key));
    if (!text) return fallback;
    bool ok = false;
    // Read as a double, so a figure stored with a fraction still counts, truncated toward zero:
    // "6500.7" gives 6500.
    const double value = text->trimmed().toDouble(&ok);
    // The ±2e9 bounds keep the cast to int in range.
    if (!ok || value < -2e9 || value > 2e9) return fallback;
    return static_cast<int>(value);
}

void StoreNumber(const char* key, int value) {
    kv::settings::SaveSetting(kv::core::kSettingsSection, QString::fromLatin1(key),
                              QString::number(value));
}

// The file-name part of a path or address: after the last "/" or "\".
QString FileNamePart(const QString& path) {
    // lastIndexOf gives -1 where a separator is missing, so a bare name is returned whole;
    // "C:\help\start.htm" gives "start.htm".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

}  // namespace

LinkRoute RouteAssistantLink(const QUrl& url, const QString& startPage, bool& startPageLoaded,
                             bool fromLocalPage) {
    // The tests run in this order: the start page first, so its name wins over a command of the
    // same name.
    const QString name = kv::core::AssistantLinkName(url);
    if (name == FileNamePart(startPage)) {
        // Only the first request of the start page loads it; each later one stays on the page
        // shown.
        const bool again = startPageLoaded;
        startPageLoaded = true;
        return {again ? LinkRoute::Stay : LinkRoute::LoadPage, {}};
    }
    const QString command = kv::core::AssistantLinkCommand(name);
    if (!command.isEmpty())
        return fromLocalPage ? LinkRoute{LinkRoute::RunCommand, command} : LinkRoute{};
    if (name == QStringLiteral("Ссылка") || name == QStringLiteral("ссылка"))
        return {LinkRoute::Notice, {}};
    const QString scheme = url.scheme().toLower();
    // No scheme, or file, means a local page, which the window loads itself.
    if (scheme.isEmpty() || scheme == QLatin1String("file")) return {LinkRoute::LoadPage, {}};
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return {LinkRoute::OpenExternal, {}};
    return {};  // no other kind of address is followed from a page
}

QString LinkNoticeText() {
    return QStringLiteral(
               "Вы нажали на ссылку. С помощью других ссылок можно открывать "
               "справочники программы и другие возможности. Спасибо за работу в "
               "программе \"") +
           kv::messages::ApplicationTitle() + QStringLiteral("\".");
}

QString AssistantOffNoticeText() {
    return QStringLiteral(
        "При снятой галочке окно \"Ваш Помощник\" не будет отображаться при "
        "запуске программы. В случае необходимости Вы всегда сможете его "
        "открыть с помощью кнопки на панели инструментов \"Ваш Помощник\", "
        "либо через меню Справка - Ваш Помощник.");
}

BrowserPlacement ReadBrowserPlacement(int clientWidth, int clientHeight) {
    BrowserPlacement p;
    p.state = StoredNumber("BrowserState", 0);
    if (p.state == 1) p.state = 0;
    p.left = StoredNumber("BrowserLeft", 0);
    // Left and top outside 0 to 400 twips short of the client's edge fall back to 0: in a client
    // 15000 twips wide a stored left of 14800 becomes 0.
    if (p.left < 0 || p.left > clientWidth - 400) p.left = 0;
    p.top = StoredNumber("BrowserTop", 0);
    if (p.top < 0 || p.top > clientHeight - 400) p.top = 0;
    p.width = StoredNumber("BrowserWidth", 11000);
    // A width wider than the client or under 400 becomes the client width less 400: stored 11000
    // in a client 10000 wide gives 9600. Height follows the same rule.
    if (p.width > clientWidth || p.width < 400) p.width = clientWidth - 400;
    p.height = StoredNumber("BrowserHeight", 6500);
    if (p.height > clientHeight || p.height < 400) p.height = clientHeight - 400;
    return p;
}

void SaveBrowserPlacement(const BrowserPlacement& p) {
    // A minimised window's figures are not stored, so the last normal ones remain for the next
    // opening.
    if (p.state != 1) {
        StoreNumber("BrowserLeft", p.left);
        StoreNumber("BrowserTop", p.top);
        StoreNumber("BrowserWidth", p.width);
        StoreNumber("BrowserHeight", p.height);
    }
    StoreNumber("BrowserState", p.state);
}

}  // namespace kv::online
