#include "platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>

namespace kv::messages {

namespace {

QString g_title;
bool g_titleSet = false;
Handler* g_handler = nullptr;

QMessageBox::StandardButton ToStandard(Answer a) {
    switch (a) {
        case Answer::Ok:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Retry:
            return QMessageBox::Retry;
        case Answer::Abort:
            return QMessageBox::Abort;
        case Answer::Ignore:
            return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QString Caption(Answer a) {
    switch (a) {
        case Answer::Ok:
            return QStringLiteral("ОК");
        case Answer::Cancel:
            return QStringLiteral("Отмена");
        case Answer::Yes:
            return QStringLiteral("Да");
        case Answer::No:
            return QStringLiteral("Нет");
        case Answer::Retry:
            return QStringLiteral("Повтор");
        case Answer::Abort:
            return QStringLiteral("Прервать");
        case Answer::Ignore:
            return QStringLiteral("Пропустить");
    }
    return QString();
}

QMessageBox::Icon ToQtIcon(Icon icon) {
    switch (icon) {
        case Icon::None:
            return QMessageBox::NoIcon;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Stop:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// What Esc and the window's close button mean: Cancel or No where the box has it, the only
// button of a one-button box; otherwise the box's own choice.
std::optional<Answer> EscapeAnswer(Buttons buttons) {
    const QList<Answer> answers = ButtonAnswers(buttons);
    if (answers.contains(Answer::Cancel)) return Answer::Cancel;
    if (answers.contains(Answer::No)) return Answer::No;
    if (answers.size() == 1) return answers.first();
    return std::nullopt;
}

}  // namespace

QWidget* DialogParent() {
    // Only the main window: the active window may be one that closes by itself (the start-up
    // splash does, on a timer) and would take an open box with it. Without a shown main window
    // a box stands on its own.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<QMainWindow*>(w);
        if (main && main->isVisible()) return main;
    }
    return nullptr;
}

namespace {

class RealHandler : public Handler {
  public:
    Answer message(const Message& m) override {
        QMessageBox box(DialogParent());
        box.setWindowTitle(m.title);
        box.setIcon(ToQtIcon(m.icon));
        // Plain text: a message such as "дата < 01.01.2020" must not be taken for markup.
        box.setTextFormat(Qt::PlainText);
        QString text = m.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        box.setText(text);
        const QList<Answer> answers = ButtonAnswers(m.buttons);
        for (Answer a : answers) {
            box.addButton(ToStandard(a));
            box.button(ToStandard(a))->setText(Caption(a));
        }
        box.setDefaultButton(ToStandard(m.defaultButton));
        const std::optional<Answer> escape = EscapeAnswer(m.buttons);
        if (escape) box.setEscapeButton(ToStandard(*escape));
        box.exec();
        for (Answer a : answers) {
            if (box.clickedButton() == box.button(ToStandard(a))) return a;
        }
        return escape.value_or(m.defaultButton);
    }

    QString fileDialog(FileRequest& r) override {
        if (r.kind == FileRequest::Directory) {
            return QFileDialog::getExistingDirectory(DialogParent(), r.caption, r.directory);
        }
        const QStringList filters = r.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        QString selected = filters.value(r.filterIndex - 1);
        if (r.kind == FileRequest::Open) {
            const QString path = QFileDialog::getOpenFileName(DialogParent(), r.caption,
                                                              r.directory, r.filter, &selected);
            const int chosen = filters.indexOf(selected);
            if (chosen >= 0) r.filterIndex = chosen + 1;
            return path;
        }
        // Qt's static save dialog has no default extension, hence a dialog of our own.
        QFileDialog dialog(DialogParent(), r.caption, r.directory);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!filters.isEmpty()) dialog.setNameFilters(filters);
        if (!selected.isEmpty()) dialog.selectNameFilter(selected);
        dialog.setDefaultSuffix(r.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted) return QString();
        const int chosen = filters.indexOf(dialog.selectedNameFilter());
        if (chosen >= 0) r.filterIndex = chosen + 1;
        return dialog.selectedFiles().value(0);
    }

    int dialog(QDialog& d) override { return d.exec(); }
};

Handler& Current() {
    static RealHandler real;
    return g_handler ? *g_handler : real;
}

// The extension of the first pattern of a filter in Qt's form, "" when it names none:
// "База данных (*.mdb *.accdb)" gives "mdb", "Все файлы (*)" gives "".
QString FilterSuffix(const QString& qtFilter) {
    static const QRegularExpression firstPattern(QStringLiteral(R"(\(\s*\*\.(\w+)[\s)])"));
    return firstPattern.match(qtFilter).captured(1);
}

QString AskFile(FileRequest::Kind kind, const QString& caption, const QString& directory,
                const QString& filter, int* filterIndex) {
    FileRequest r;
    r.kind = kind;
    r.caption = caption;
    r.directory = directory;
    r.filter = ToQtFilter(filter);
    r.filterIndex = filterIndex && *filterIndex > 0 ? *filterIndex : 1;
    if (kind == FileRequest::Save)
        r.defaultSuffix =
            FilterSuffix(r.filter.split(QStringLiteral(";;")).value(r.filterIndex - 1));
    const QString path = Current().fileDialog(r);
    if (filterIndex && !path.isEmpty()) *filterIndex = r.filterIndex;
    return path;
}

}  // namespace

Handler::~Handler() = default;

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
    return {Answer::Ok};
}

Answer DefaultAnswer(Buttons buttons, std::optional<Answer> requested) {
    const QList<Answer> answers = ButtonAnswers(buttons);
    if (requested && answers.contains(*requested)) return *requested;
    return answers.first();
}

Answer Show(const QString& text, Icon icon, Buttons buttons, std::optional<Answer> defaultButton) {
    Message m;
    m.text = text;
    m.icon = icon;
    m.buttons = buttons;
    m.defaultButton = DefaultAnswer(buttons, defaultButton);
    m.title = ApplicationTitle();
    return Current().message(m);
}

QString GetOpenFileName(const QString& caption, const QString& directory, const QString& filter,
                        int* filterIndex) {
    return AskFile(FileRequest::Open, caption, directory, filter, filterIndex);
}

QString GetSaveFileName(const QString& caption, const QString& directory, const QString& filter,
                        int* filterIndex) {
    return AskFile(FileRequest::Save, caption, directory, filter, filterIndex);
}

QString GetExistingDirectory(const QString& caption, const QString& directory) {
    return AskFile(FileRequest::Directory, caption, directory, QString(), nullptr);
}

int Exec(QDialog& dialog) {
    return Current().dialog(dialog);
}

QString ToQtFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    static const QRegularExpression trailingGroup(QStringLiteral(R"(^(.*?)\s*\(([^()]*)\)\s*$)"));
    static const QRegularExpression patternSeparator(QStringLiteral("[;,\\s]+"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString pattern = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (description.isEmpty() && pattern.isEmpty()) continue;
        QStringList patterns = pattern.split(patternSeparator, Qt::SkipEmptyParts);
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        // Patterns the description already shows in parentheses would be shown twice (or,
        // when they differ, wrongly): the real ones take their place.
        const QRegularExpressionMatch shown = trailingGroup.match(description);
        if (shown.hasMatch() && (shown.captured(2).contains(QLatin1Char('*')) ||
                                 shown.captured(2).contains(QLatin1Char('?')))) {
            description = shown.captured(1);
        }
        for (QString& p : patterns) {
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        const QString qtPatterns = patterns.join(QLatin1Char(' '));
        result << (description.isEmpty()
                       ? qtPatterns
                       : description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')'));
    }
    return result.join(QStringLiteral(";;"));
}

// ScriptedAnswerer ------------------------------------------------------------------------------

ScriptedAnswerer::ScriptedAnswerer() : previous_(SetHandler(this)) {}

ScriptedAnswerer::~ScriptedAnswerer() {
    SetHandler(previous_);
}

void ScriptedAnswerer::answer(Answer a) {
    answers_ << a;
}

void ScriptedAnswerer::chooseFile(const QString& path, int filterIndex) {
    files_ << FileChoice{path, filterIndex};
}

void ScriptedAnswerer::onDialog(std::function<int(QDialog&)> script) {
    scripts_ << std::move(script);
}

int ScriptedAnswerer::pending() const {
    return int(answers_.size() + files_.size() + scripts_.size());
}

Answer ScriptedAnswerer::message(const Message& m) {
    messages_ << m;
    if (answers_.isEmpty()) return m.defaultButton;
    const Answer a = answers_.takeFirst();
    if (!ButtonAnswers(m.buttons).contains(a)) {
        qWarning("Scripted answer does not fit the box \"%s\"; its default button is taken",
                 qPrintable(m.text));
        return m.defaultButton;
    }
    return a;
}

QString ScriptedAnswerer::fileDialog(FileRequest& r) {
    fileRequests_ << r;
    if (files_.isEmpty()) return QString();
    const FileChoice choice = files_.takeFirst();
    if (choice.filterIndex > 0 && !choice.path.isEmpty()) r.filterIndex = choice.filterIndex;
    return choice.path;
}

int ScriptedAnswerer::dialog(QDialog& d) {
    dialogs_ << d.windowTitle();
    d.setResult(QDialog::Rejected);
    d.show();
    const std::function<int(QDialog&)> script =
        scripts_.isEmpty() ? std::function<int(QDialog&)>() : scripts_.takeFirst();
    const int code = script ? script(d) : int(QDialog::Rejected);
    if (d.isVisible()) {
        // Rejecting goes through reject(), as Esc does, so the window's own closing rules run.
        if (code == QDialog::Rejected) {
            d.reject();
        } else {
            d.done(code);
        }
    }
    if (d.isVisible()) {
        // The window refused to close; a modal window cannot stay open after Exec returns.
        qWarning("Dialog \"%s\" stayed open after its script", qPrintable(d.windowTitle()));
        d.hide();
        d.setResult(QDialog::Rejected);
    }
    return d.result();
}

Handler* SetHandler(Handler* handler) {
    Handler* previous = g_handler;
    g_handler = handler;
    return previous;
}

}  // namespace kv::messages
