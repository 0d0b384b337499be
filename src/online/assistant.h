#pragma once

// The assistant window's logic: where its links lead and where the window stands.

#include <QString>
#include <QUrl>

namespace kv::online {

// What a link of an assistant page does.
struct LinkRoute {
    enum Action {
        LoadPage,      // the window loads the target (the start page once, other local pages)
        Stay,          // nothing: the page shown stays
        RunCommand,    // the main window's public command `command`
        Notice,        // the notice about links
        OpenExternal,  // a remote page: the system browser shows it
    } action = Stay;
    QString command;
};

// Routes a navigation to `url` (already resolved against the page shown). `startPage` is the
// assistant's start page; `startPageLoaded` says whether it was requested before and is set
// by a request of it. `fromLocalPage`: the link sits on a local page, the only kind whose
// links may run commands.
LinkRoute RouteAssistantLink(const QUrl& url, const QString& startPage, bool& startPageLoaded,
                             bool fromLocalPage = true);

// The notice of the links "Ссылка" and "ссылка".
QString LinkNoticeText();
// The notice when the box "open at start" is cleared.
QString AssistantOffNoticeText();

// The assistant window's placement, in twips within the main window's client area.
struct BrowserPlacement {
    int left = 0;
    int top = 0;
    int width = 11000;
    int height = 6500;
    int state = 0;  // 0 normal, 1 minimised, 2 maximised
};
// The stored placement ("Settings"/"BrowserLeft", ...), kept within a client area of
// `clientWidth` by `clientHeight` twips; a stored minimised state opens normal.
BrowserPlacement ReadBrowserPlacement(int clientWidth, int clientHeight);
// Stores the placement as the window closes: the four figures unless it is minimised, the state
// always.
void SaveBrowserPlacement(const BrowserPlacement& placement);

}  // namespace kv::online
