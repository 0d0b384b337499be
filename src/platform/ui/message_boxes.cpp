#include "platform/ui/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <memory>

#include "platform/busy.h"
#include "platform/messages.h"
#include "platform/ui/file_dialog.h"

// The widget side of the message seam: the real boxes, file dialogs and modal windows, and the
// scripted answerer's driving of a modal window.

namespace kv::messages {

namespace {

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

// A box she must answer with one of its buttons: Esc and the close button do nothing; closed
// by the program (its end) it is closed without an answer.
class ChoiceBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Cancel)) return e->accept();
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (e->spontaneous()) return e->ignore();
        e->accept();
        QDialog::closeEvent(e);
    }
};

class RealHandler : public Handler {
  public:
    Answer message(const Message& m) override {
        std::unique_ptr<QMessageBox> owned = m.choice
                                                 ? std::make_unique<ChoiceBox>(DialogParent())
                                                 : std::make_unique<QMessageBox>(DialogParent());
        QMessageBox& box = *owned;
        box.setWindowTitle(m.title);
        box.setIcon(ToQtIcon(m.icon));
        // Plain text: a message such as "дата < 01.01.2020" must not be taken for markup.
        box.setTextFormat(Qt::PlainText);
        QString text = m.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        box.setText(text);
        if (!m.details.isEmpty()) box.setDetailedText(m.details);
        const QList<Answer> answers = ButtonAnswers(m.buttons);
        for (Answer a : answers) {
            box.addButton(ToStandard(a));
            box.button(ToStandard(a))->setText(Caption(a));
        }
        box.setDefaultButton(ToStandard(m.defaultButton));
        const std::optional<Answer> escape = m.choice ? std::nullopt : EscapeAnswer(m.buttons);
        if (escape) box.setEscapeButton(ToStandard(*escape));
        box.exec();
        for (Answer a : answers) {
            if (box.clickedButton() == box.button(ToStandard(a))) return a;
        }
        if (m.choice) return Answer::Cancel;
        return escape.value_or(m.defaultButton);
    }

    QString fileDialog(FileRequest& r) override { return RunFileDialog(r, DialogParent()); }

    int dialog(QDialog& d) override { return d.exec(); }
};

}  // namespace

void InstallWindowHandler() {
    static RealHandler real;
    SetWindowHandler(&real);
}

int Exec(QDialog& dialog) {
    const kv::busy::Pause pause;  // the window is worked in with the usual cursor
    const Asking asking;
    return CurrentHandler().dialog(dialog);
}

}  // namespace kv::messages
