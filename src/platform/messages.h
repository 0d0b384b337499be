#pragma once

// The one way the program talks to the user modally: message boxes, file dialogs and modal
// windows all pass through a handler, so that tests can answer them without a screen.
// This header names no widget; what needs widgets (the real boxes and dialogs, DialogParent,
// Exec and ScriptedAnswerer) is built in platform/ui (kv_platform_ui), and only windows and
// tests link it. Logic may ask through Show and the file dialogs.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace kv::messages {

enum class Icon { None, Information, Exclamation, Stop, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// The title every box carries; until set, the application's name.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The buttons of a box in the order they appear.
QList<Answer> ButtonAnswers(Buttons buttons);
// The button that Enter presses: `requested` when the box has it, else the first button.
Answer DefaultAnswer(Buttons buttons, std::optional<Answer> requested = {});

// Shows a message box and returns the button pressed. Destructive questions pass No as the
// default button themselves.
Answer Show(const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
            std::optional<Answer> defaultButton = {});

// A message whose `details` (every line of a long list the text names the first of) she opens
// from the box; none when empty.
void ShowWithDetails(const QString& text, const QString& details, Icon icon);

// A question each of whose answers writes something ("Да" executes a document, "Нет" keeps it a
// draft): Esc and the window's close button leave it open until she picks a button. Closed from
// outside (the program ending) it gives Cancel, which writes nothing.
Answer Choose(const QString& text, Icon icon, Buttons buttons,
              std::optional<Answer> defaultButton = {});

// File choice. Filters may be given in the "Description (*.xls)|*.xls|All (*.*)|*.*" form or in
// Qt's "Description (*.xls);;All (*)" form. `filterIndex`, when given, is the 1-based filter
// shown first and receives the filter the user chose. Cancelling gives "".
// A save dialog adds the extension of the filter chosen ("*.mdb") to a name that does not end in
// it ("zolk 14.12.2026" too, whose dotted date is no extension), so that its question before
// replacing a file is asked about the file really written; an open dialog takes a name typed
// without it for the file with it when only that one is there. `targetRefusal`, when given, is
// asked of the file chosen in a save dialog before any question about replacing it: a text
// refuses the file (shown, and the dialog stays open for another name), "" lets it be.
// Whatever the caller's refusal, no save dialog takes the database she works in
// (kv::dao::SetWorkingDatabase), by any of its names: it is refused as `targetRefusal` refuses
// (TargetRefusal), and a handler that returns it all the same has the refusal shown and ""
// returned.
QString GetOpenFileName(const QString& caption, const QString& directory, const QString& filter,
                        int* filterIndex = nullptr);
QString GetSaveFileName(const QString& caption, const QString& directory, const QString& filter,
                        int* filterIndex = nullptr,
                        const std::function<QString(const QString& path)>& targetRefusal = {});
QString GetExistingDirectory(const QString& caption, const QString& directory);
// A save dialog for a file that is to be made anew and never replaces one: it asks no question
// about replacing; a name of an existing file is refused at once with the text
// `existingRefusal` gives for that file's path, and the dialog stays open for another name.
QString GetNewFileName(const QString& caption, const QString& directory, const QString& filter,
                       const std::function<QString(const QString& path)>& existingRefusal);
// A save dialog for a file that the caller asks her about replacing when it writes it (the print
// dialog asks when she prints): this dialog asks nothing about replacing a file.
QString GetOutputFileName(const QString& caption, const QString& directory, const QString& filter);

// The parent that boxes and file dialogs get: the main window while it is shown, else none.
// Window side only (kv_platform_ui).
QWidget* DialogParent();

// Shows a modal window and returns its result: QDialog::Accepted, QDialog::Rejected or the code
// the window gave to done(). Window side only (kv_platform_ui).
int Exec(QDialog& dialog);

// Every box, file dialog and modal window shown through this seam is an ask, open until its
// answer is returned to the code that asked. A window closed from outside (a logout) is done with
// once its ask is no longer open: the code that opened it has gone on. The newest ask open now
// (0: none), and whether `ask` is still open.
quint64 NewestOpenAsk();
bool AskOpen(quint64 ask);
// Marks an ask open while it lives: the seam's own functions and Exec hold one.
class Asking {
  public:
    Asking();
    ~Asking();
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

  private:
    quint64 ask_;
};

// A note in the program's status line (the first panel of the main window's status bar) that
// needs no answer: where a file was saved. The main window receives it; without a receiver it
// goes nowhere.
void ShowStatusNote(const QString& text);
void SetStatusNoteReceiver(std::function<void(const QString&)> receiver);

// A filter in the "|" form turned into Qt's ";;" form; a Qt form is returned as it is.
// "*.*" becomes "*" so that files without an extension are listed too.
QString ToQtFilter(const QString& filter);
// The extension of the first pattern of one filter in Qt's form, "" when it names none:
// "База данных (*.mdb *.accdb)" gives "mdb", "Все файлы (*)" gives "".
QString FilterSuffix(const QString& qtFilter);
// `path` ending in ".`suffix`" (in any letter case): as it is, else with it added. "" adds none.
QString WithSuffix(const QString& path, const QString& suffix);

struct Message {
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
    QString title;
    bool choice = false;  // asked by Choose: no Esc, no close button; Cancel when closed so
    QString details;      // shown on her asking (ShowWithDetails); "" for none
};

struct FileRequest {
    enum Kind { Open, Save, Directory } kind = Open;
    QString caption;
    QString directory;
    QString filter;  // Qt's ";;" form
    // 1-based filter shown first; the handler leaves in it the filter the user chose.
    int filterIndex = 1;
    // Save dialogs: the extension (without dot) given to a name typed without one.
    QString defaultSuffix;
    // Save dialogs for a new file: the refusal of an existing file's name (by its path); set,
    // the dialog never offers to replace a file.
    std::function<QString(const QString& path)> existingRefusal;
    // Save dialogs: the refusal of the file chosen (by its path), asked before the question
    // about replacing it; "" lets it be.
    std::function<QString(const QString& path)> targetRefusal;
    // Save dialogs: whether the dialog asks before replacing an existing file.
    bool askReplace = true;
};

// Why a save dialog of `r` refuses `path` as the file it writes: the caller's refusal
// (`r.targetRefusal`), else that of the database she works in; "" when none.
QString TargetRefusal(const FileRequest& r, const QString& path);

class Handler {
  public:
    virtual ~Handler();
    virtual Answer message(const Message& m) = 0;
    // The chosen path, "" when cancelled.
    virtual QString fileDialog(FileRequest& r) = 0;
    virtual int dialog(QDialog& d) = 0;
};

// Installs `handler` (nullptr: the real boxes and dialogs) and returns the one it replaces.
Handler* SetHandler(Handler* handler);
// The real boxes and dialogs: installed by the window side (kv::messages::InstallWindowHandler()
// in platform/ui/message_boxes.h) at start. Until then, and in programs without windows, a box
// gets its default button, a file dialog is cancelled and a modal window is not shown, each with
// a warning. Returns the handler it replaces.
Handler* SetWindowHandler(Handler* handler);
// The handler that answers now: the one installed by SetHandler, else the window side's.
Handler& CurrentHandler();

// Answers everything without a screen, for tests (built in kv_platform_ui). While it lives it is
// the handler; its destructor puts the previous one back. Answers are taken in the order queued,
// one per box; a box with no queued answer gets its default button, a file dialog with no queued
// file is cancelled, a modal window with no queued script is rejected. Everything asked is
// recorded.
class ScriptedAnswerer : public Handler {
  public:
    ScriptedAnswerer();
    ~ScriptedAnswerer() override;
    ScriptedAnswerer(const ScriptedAnswerer&) = delete;
    ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

    // The next message box is answered with `a`. An answer the box does not offer is
    // reported as a warning and the box's default button is taken instead; Cancel to a
    // question asked by Choose is the box closed from outside.
    void answer(Answer a);
    // The next file dialog returns `path` ("" = cancelled); `filterIndex` > 0 is reported as
    // the chosen filter.
    void chooseFile(const QString& path, int filterIndex = 0);
    // The next modal window is shown and handed to `script`. The script may close the window
    // through its own buttons (accept(), reject(), done()); when it leaves it open, the value
    // it returns closes it.
    void onDialog(std::function<int(QDialog&)> script);

    const QList<Message>& messages() const { return messages_; }
    const QList<FileRequest>& fileRequests() const { return fileRequests_; }
    // Window titles of the modal windows shown, in order.
    const QStringList& dialogs() const { return dialogs_; }
    // Answers, files and scripts queued but not yet used.
    int pending() const;

    Answer message(const Message& m) override;
    QString fileDialog(FileRequest& r) override;
    int dialog(QDialog& d) override;

  private:
    struct FileChoice {
        QString path;
        int filterIndex;
    };
    Handler* previous_;
    QList<Answer> answers_;
    QList<FileChoice> files_;
    QList<std::function<int(QDialog&)>> scripts_;
    QList<Message> messages_;
    QList<FileRequest> fileRequests_;
    QStringList dialogs_;
};

}  // namespace kv::messages
