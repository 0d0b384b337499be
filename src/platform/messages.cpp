/*
 * Routes every modal question (message boxes, file dialogs, modal windows) to one handler picked
 * at call time: the one installed by SetHandler, else the window side's, else a headless fallback
 * that warns and takes the default. Ask and AskFile build a Message or FileRequest, pause the busy
 * cursor and hold an Asking while the handler answers, so NewestOpenAsk and AskOpen see every ask
 * in progress. A save dialog's result is checked again after the handler returns, so a handler
 * that ignores refusals still cannot hand out a refused path. The file also turns "|" filters into
 * Qt's ";;" form and keeps the box title and the status-note receiver.
 */
#include "platform/messages.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/busy.h"
#include "platform/dao/database.h"

namespace kv::messages {

namespace {

// g_titleSet tells "never set" from "set to empty": a title once set, even "", no longer falls
// back to the application name.
QString g_title;
bool g_titleSet = false;
// Set by SetHandler and not owned; when non-null it wins over g_windowHandler.
Handler* g_handler = nullptr;

// Without a window side (a program with no screen, a window side not installed yet) a box gets
// its default button, a file dialog is cancelled and a modal window is not shown; each is
// reported, so that nothing passes unseen.
class Headless : public Handler {
  public:
    // m.defaultButton has already been passed through DefaultAnswer by Ask, so the answer is
    // always a button the box has.
    Answer message(const Message& m) override {
        qWarning("Message box without a screen: %s", qPrintable(m.text));
        return m.defaultButton;
    }
    QString fileDialog(FileRequest& r) override {
        qWarning("File dialog without a screen: %s", qPrintable(r.caption));
        return QString();
    }
    // 0 is the value of QDialog::Rejected.
    int dialog(QDialog&) override {
        qWarning("Modal window without a screen");
        return 0;
    }
};

Handler* g_windowHandler = nullptr;

// Resolved on every call, so a handler swapped between asks answers the next one; the fallback is
// built on first use and lives to the end of the program.
Handler& Current() {
    static Headless headless;
    if (g_handler) return *g_handler;
    return g_windowHandler ? *g_windowHandler : headless;
}

QString AskFile(FileRequest::Kind kind, const QString& caption, const QString& directory,
                const QString& filter, int* filterIndex,
                std::function<QString(const QString&)> existingRefusal = {},
                std::function<QString(const QString&)> targetRefusal = {}, bool askReplace = true) {
    FileRequest r;
    r.kind = kind;
    r.askReplace = askReplace;
    r.existingRefusal = std::move(existingRefusal);
    r.targetRefusal = std::move(targetRefusal);
    r.caption = caption;
    r.directory = directory;
    r.filter = ToQtFilter(filter);
    // A null or non-positive index starts at the first filter: *filterIndex 0 gives 1.
    r.filterIndex = filterIndex && *filterIndex > 0 ? *filterIndex : 1;
    // QStringList::value gives "" past the end, so an index beyond the filters gives no suffix;
    // with "DB (*.mdb);;All (*)" index 1 gives "mdb", index 2 gives "".
    if (kind == FileRequest::Save)
        r.defaultSuffix =
            FilterSuffix(r.filter.split(QStringLiteral(";;")).value(r.filterIndex - 1));
    // Both guards end only when AskFile returns, after the refusal box below too, so that box is a
    // newer ask nested inside this one.
    const kv::busy::Pause pause;  // the user answers with the usual cursor
    const Asking asking;
    const QString path = Current().fileDialog(r);
    // The dialog has refused it already; whatever else answered, the file is not given out,
    // nor the one its filter's extension leads to.
    if (kind == FileRequest::Save && !path.isEmpty()) {
        // Recomputed rather than reusing r.defaultSuffix because the handler leaves in
        // r.filterIndex the filter the user actually chose.
        const QString suffix =
            FilterSuffix(r.filter.split(QStringLiteral(";;")).value(r.filterIndex - 1));
        // The name is checked as returned and then with the suffix added: "out" with suffix "mdb"
        // checks "out", then "out.mdb".
        QString refused = TargetRefusal(r, path);
        if (refused.isEmpty() && WithSuffix(path, suffix) != path)
            refused = TargetRefusal(r, WithSuffix(path, suffix));
        if (!refused.isEmpty()) {
            Show(refused, Icon::Exclamation);
            return QString();
        }
    }
    // Written back only for a path given out; a cancel or a refusal leaves the caller's index as
    // it was.
    if (filterIndex && !path.isEmpty()) *filterIndex = r.filterIndex;
    return path;
}

}  // namespace

Handler::~Handler() = default;

namespace {

// The asks open now, the newest last; each numbered once.
std::vector<quint64>& OpenAsks() {
    // A function-local static, so it exists before any Asking is built, whatever the order of
    // static initialisation.
    static std::vector<quint64> open;
    return open;
}
// Pre-incremented from 0, so the first ask is 1 and 0 never names one; NewestOpenAsk uses 0 for
// "none".
quint64 g_lastAsk = 0;

}  // namespace

Asking::Asking() : ask_(++g_lastAsk) {
    OpenAsks().push_back(ask_);
}

Asking::~Asking() {
    // Erasing by value removes this ask wherever it sits, so asks that end out of order leave the
    // others in place; numbers are unique, so exactly one goes.
    std::erase(OpenAsks(), ask_);
}

quint64 NewestOpenAsk() {
    return OpenAsks().empty() ? 0 : OpenAsks().back();
}

// A linear search; 0 is never found.
bool AskOpen(quint64 ask) {
    return std::find(OpenAsks().begin(), OpenAsks().end(), ask) != OpenAsks().end();
}

void SetApplicationTitle(const QString& title) {
    g_title = title;
    g_titleSet = true;
}

QString ApplicationTitle() {
    return g_titleSet ? g_title : QCoreApplication::applicationName();
}

QList<Answer> ButtonAnswers(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return {Answer::Ok};
        case Buttons::OkCancel:
            return {Answer::Ok, Answer::Cancel};
        case Buttons::YesNo:
            return {Answer::Yes, Answer::No};
        case Buttons::YesNoCancel:
            return {Answer::Yes, Answer::No, Answer::Cancel};
        case Buttons::RetryCancel:
            return {Answer::Retry, Answer::Cancel};
        case Buttons::AbortRetryIgnore:
            return {Answer::Abort, Answer::Retry, Answer::Ignore};
    }
    // Reached only for a value outside the enumeration, since the switch covers each enumerator.
    return {Answer::Ok};
}

Answer DefaultAnswer(Buttons buttons, std::optional<Answer> requested) {
    const QList<Answer> answers = ButtonAnswers(buttons);
    // YesNo with Cancel requested gives Yes; YesNo with No gives No.
    if (requested && answers.contains(*requested)) return *requested;
    return answers.first();
}

namespace {

Answer Ask(const QString& text, Icon icon, Buttons buttons, std::optional<Answer> defaultButton,
           bool choice, const QString& details = {}) {
    Message m;
    m.details = details;
    m.text = text;
    m.icon = icon;
    m.buttons = buttons;
    m.defaultButton = DefaultAnswer(buttons, defaultButton);
    // Read on every ask, so SetApplicationTitle affects all later boxes.
    m.title = ApplicationTitle();
    m.choice = choice;
    const kv::busy::Pause pause;  // the user answers with the usual cursor
    const Asking asking;
    return Current().message(m);
}

}  // namespace

Answer Show(const QString& text, Icon icon, Buttons buttons, std::optional<Answer> defaultButton) {
    return Ask(text, icon, buttons, defaultButton, false);
}

void ShowWithDetails(const QString& text, const QString& details, Icon icon) {
    // The answer is dropped: the box has only Ok.
    Ask(text, icon, Buttons::Ok, std::nullopt, false, details);
}

Answer Choose(const QString& text, Icon icon, Buttons buttons,
              std::optional<Answer> defaultButton) {
    return Ask(text, icon, buttons, defaultButton, true);
}

QString GetOpenFileName(const QString& caption, const QString& directory, const QString& filter,
                        int* filterIndex) {
    return AskFile(FileRequest::Open, caption, directory, filter, filterIndex);
}

QString GetSaveFileName(const QString& caption, const QString& directory, const QString& filter,
                        int* filterIndex,
                        const std::function<QString(const QString& path)>& targetRefusal) {
    return AskFile(FileRequest::Save, caption, directory, filter, filterIndex, {}, targetRefusal);
}

QString GetExistingDirectory(const QString& caption, const QString& directory) {
    // AskFile then uses filter ToQtFilter("") = "" and filterIndex 1.
    return AskFile(FileRequest::Directory, caption, directory, QString(), nullptr);
}

QString GetNewFileName(const QString& caption, const QString& directory, const QString& filter,
                       const std::function<QString(const QString& path)>& existingRefusal) {
    return AskFile(FileRequest::Save, caption, directory, filter, nullptr, existingRefusal);
}

QString GetOutputFileName(const QString& caption, const QString& directory, const QString& filter) {
    // askReplace false is the only difference from GetSaveFileName without a refusal.
    return AskFile(FileRequest::Save, caption, directory, filter, nullptr, {}, {}, false);
}

QString TargetRefusal(const FileRequest& r, const QString& path) {
    const QString refused = r.targetRefusal ? r.targetRefusal(path) : QString();
    // The working database is consulted only when the caller's refusal is unset or gives "".
    return refused.isEmpty() ? kv::dao::WorkingDatabaseRefusal(path) : refused;
}

std::function<void(const QString&)>& StatusNoteReceiver() {
    // Empty until SetStatusNoteReceiver; while empty, notes are dropped.
    static std::function<void(const QString&)> receiver;
    return receiver;
}

void SetStatusNoteReceiver(std::function<void(const QString&)> receiver) {
    StatusNoteReceiver() = std::move(receiver);
}

void ShowStatusNote(const QString& text) {
    // Tested first because calling an empty std::function throws std::bad_function_call.
    if (StatusNoteReceiver()) StatusNoteReceiver()(text);
}

QString FilterSuffix(const QString& qtFilter) {
    // Matches the first "(*.ext" followed by a space or ")": "(*.mdb *.accdb)" gives "mdb"; "(*)"
    // and "(*.tar.gz)" do not match, and captured(1) of a failed match is "".
    static const QRegularExpression firstPattern(QStringLiteral(R"(\(\s*\*\.(\w+)[\s)])"));
    return firstPattern.match(qtFilter).captured(1);
}

QString WithSuffix(const QString& path, const QString& suffix) {
    // "out.MDB" with "mdb" stays; "zolk 14.12.2026" becomes "zolk 14.12.2026.mdb".
    if (suffix.isEmpty() || path.endsWith(u'.' + suffix, Qt::CaseInsensitive)) return path;
    return path + u'.' + suffix;
}

QString ToQtFilter(const QString& filter) {
    // Without "|" the filter, Qt form or empty, is returned untouched.
    if (!filter.contains(QLatin1Char('|'))) return filter;
    static const QRegularExpression trailingGroup(QStringLiteral(R"(^(.*?)\s*\(([^()]*)\)\s*$)"));
    static const QRegularExpression patternSeparator(QStringLiteral("[;,\\s]+"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Parts alternate description and pattern; a last description with no pattern gets "*".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString pattern = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        // Skips the empty pair a trailing "|" leaves: "A|*.a|" splits into "A", "*.a", "".
        if (description.isEmpty() && pattern.isEmpty()) continue;
        QStringList patterns = pattern.split(patternSeparator, Qt::SkipEmptyParts);
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        // Patterns the description already shows in parentheses would be shown twice (or,
        // when they differ, wrongly): the real ones take their place.
        const QRegularExpressionMatch shown = trailingGroup.match(description);
        // Only a group holding a wildcard is taken for patterns, so "Report (old)" keeps its
        // parentheses.
        if (shown.hasMatch() && (shown.captured(2).contains(QLatin1Char('*')) ||
                                 shown.captured(2).contains(QLatin1Char('?')))) {
            description = shown.captured(1);
        }
        for (QString& p : patterns) {
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        const QString qtPatterns = patterns.join(QLatin1Char(' '));
        // "Excel (*.xls)|*.xls;*.xlsx|All (*.*)|*.*" becomes "Excel (*.xls *.xlsx);;All (*)".
        result << (description.isEmpty()
                       ? qtPatterns
                       : description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')'));
    }
    return result.join(QStringLiteral(";;"));
}

// Returns the handler replaced so the caller can put it back; no pointer is owned.
Handler* SetWindowHandler(Handler* handler) {
    Handler* previous = g_windowHandler;
    g_windowHandler = handler;
    return previous;
}

Handler& CurrentHandler() {
    return Current();
}

Handler* SetHandler(Handler* handler) {
    Handler* previous = g_handler;
    g_handler = handler;
    return previous;
}

}  // namespace kv::messages
