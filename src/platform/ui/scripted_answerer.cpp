#include <QDialog>

#include "platform/messages.h"

// The scripted answerer lives with the widget side: it drives modal windows through their own
// buttons.

namespace kv::messages {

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
    if (m.choice && a == Answer::Cancel) return a;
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

}  // namespace kv::messages
