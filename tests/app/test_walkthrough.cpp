// The whole program driven as a nurse drives it: start-up on a small but complete database, then
// every main-menu command and toolbar key; in every register window each toolbar key and drop-down
// item, the list keys and a name typed into the list, the record editor for a new and an existing
// row (a new row's screen met as a user meets it: the focus in a field, each date typed again in
// short), the month grids' keys, each filter and the period, the print, and the close; then the
// program again without a database. Boxes and modal
// windows are answered through the message seam. A crash, an exception reaching the event loop, a
// warning of ours, a "not available" answer outside the expected list or a window left open fails
// the walk.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>
#include <QWidgetAction>
#include <QtTest>
#include <exception>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/desktop.h"
#include "core/ui/date_field.h"
#include "core/ui/dispatcher.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_parameters.h"
#include "core/ui/frm_splash.h"
#include "database/create.h"
#include "import/ui/frm_import.h"
#include "online/online_seams.h"
#include "online/remote_access.h"
#include "online/ui/frm_browser.h"
#include "platform/dao/database.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/print_preview.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/grid/ui/frm_hpos.h"
#include "registers/list/list_definition.h"
#include "registers/list/ui/frm_sprav.h"
#include "registers/list/ui/list_model.h"
#include "reports/ui/frm_print_disp.h"
#include "reports/ui/frm_ur_dial.h"
#include "reports/ui/report_commands.h"
#include "stock/ui/frm_pfsch.h"
#include "testsupport.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "vaccination/group_entry/ui/frm_priv.h"
#include "walk_fixture.h"

using kv::core::App;
using kv::messages::Answer;

namespace {

// KV_WALK_VERBOSE=1 reports every act, box, window and list on the way.
bool Verbose() {
    static const bool verbose = qEnvironmentVariableIsSet("KV_WALK_VERBOSE");
    return verbose;
}

const QString kNotAvailable = QStringLiteral("Эта функция в данной версии программы недоступна.");

const QString kDesignedStopRefusal = QStringLiteral("В диспансерном журнале уже есть запись о ");

// Acts that must reach their work, each with a text it shows: the start of a modal window's
// caption (an editor, a preview) or of a box's text; "|" parts a text's alternatives.
struct Effect {
    const char* step;
    const char* shown;
};
const Effect kEffects[] = {
    // The first row of a lower list is current after its fill: its keys act on it.
    {"27/Спр2 Enter", "Склад: "},
    {"14/Спр2 Enter", "Прививка сотрудника: "},
    {"14/Спр2 F9", "Прививка сотрудника: Новая"},
    // The main window's print in the month grids that have a print button of their own.
    {"47/mnuFilePrint", "Журнал учета температурного режима холодильного оборудования"},
    {"71/mnuFilePrint", "Журнал учета температуры и влажности в складских помещениях"},
    {"63/mnuFilePrint", "Гигиенический журнал (сотрудники)"},
    {"13/keyAddV", "Параметры заполнения дня по умолчанию"},
    {"10/keyFiltr", "Заполнить выбранный день (|В списке нет детей!"},
    {"mnuUchr", "Организация: "},
    {"assistant Ссылка", "Вы нажали на ссылку."},
    {"4/keyImp", "Импортировано строк: "},
    {"6/keyImp", "Импортировано строк: "},
    {"21/keyImp", "Импортировано строк: "},
    {"4/PrintV", "Справочник Дети"},
};

// The workbooks the import of a register reads, by register code.
const QHash<QString, QString> kImportWorkbooks = {
    {QStringLiteral("4"), QStringLiteral("children.xls")},
    {QStringLiteral("6"), QStringLiteral("staff.xls")},
    {QStringLiteral("21"), QStringLiteral("medicines.xls")},
};

// Qt's own notes that say nothing of our code.
const QStringList kHarmlessNoise = {
    // The headless platform has no window manager for these requests (size hints, and the
    // raise and keyboard grab of a popup menu).
    QStringLiteral("This plugin does not support propagateSizeHints()"),
    QStringLiteral("This plugin does not support raise()"),
    QStringLiteral("This plugin does not support grabbing the keyboard"),
};

// What was reported while the walk ran.
QStringList& Reported() {
    static QStringList reported;
    return reported;
}

QtMessageHandler& PreviousHandler() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void RecordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        bool noise = false;
        for (const QString& n : kHarmlessNoise)
            noise = noise || text.contains(n);
        if (noise) return;
        Reported() << text;
    }
    if (PreviousHandler()) PreviousHandler()(type, context, text);
}

// Exceptions that would reach the event loop are caught and counted here rather than ending the
// program.
class WalkApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Reported() << QStringLiteral("exception in the event loop: ") +
                              QString::fromUtf8(e.what());
        } catch (...) {
            Reported() << QStringLiteral("exception in the event loop");
        }
        return false;
    }
};

// Answers every box and modal window the walk meets: boxes with their default button (so a
// destructive question is declined), file dialogs cancelled, windows by their kind.
class Walker : public kv::messages::ScriptedAnswerer {
  public:
    enum class EditorMode { Save, Cancel };
    EditorMode editorMode = EditorMode::Save;
    // Yes to the delete question; otherwise it gets its default, No.
    bool confirmDelete = false;
    // What the file had written when she last declined a delete, until the step ends; the
    // declined deletes the walk checked.
    std::optional<kv::dao::WriteMark> declined;
    int declinedDeletes = 0;
    // Where the current step stands, for the failure report.
    QString step;
    QStringList faults;
    QStringList editorsOpened;
    QStringList previews;
    int unavailable = 0;

    Answer message(const kv::messages::Message& m) override {
        if (m.text == kNotAvailable) {
            // Every command's work is in this build: the box is a fault wherever it shows.
            ++unavailable;
            faults << step + QStringLiteral(": \"not available\"");
        }
        // A failure of ours told to the user: the stop icon, or the system's error texts. A
        // refusal designed with the stop icon is no failure where the walk causes it on purpose
        // (a copy of a dispensary record overlaps the record it copies).
        const bool designed = m.text.startsWith(kDesignedStopRefusal);
        if (!designed &&
            (m.icon == kv::messages::Icon::Stop || m.text.contains(QStringLiteral("ошибка")) ||
             m.text.contains(QStringLiteral("Ошибка"))))
            faults << step + QStringLiteral(": ") + m.text;
        if (Verbose()) qInfo("message at %s: %s", qPrintable(step), qPrintable(m.text));
        if (givingUp_ && (m.text == QStringLiteral("Сохранить изменения?") ||
                          m.text.startsWith(QStringLiteral("Были внесены изменения."))))
            answer(Answer::No);
        const bool deleteQuestion = m.text.startsWith(QStringLiteral("Удалить выделенн")) ||
                                    m.text.startsWith(QStringLiteral("Удалить запись?")) ||
                                    m.text.startsWith(QStringLiteral("Удалить все строки"));
        if (confirmDelete && deleteQuestion) answer(Answer::Yes);
        // A delete she declines leaves the file as it was: the walk checks it after the step.
        if (deleteQuestion && !confirmDelete && kv::core::App().AppDb)
            declined = kv::core::App().AppDb->Written();
        return ScriptedAnswerer::message(m);
    }

    int dialog(QDialog& d) override {
        onDialog([this](QDialog& w) { return answerWindow(w); });
        return ScriptedAnswerer::dialog(d);
    }

  private:
    bool givingUp_ = false;

    int variant_ = 0;                           // the report variant chosen next, in turn
    QSet<kv::core::RegisterCode> focusWalked_;  // screens whose fields had the focus in turn

    void fillEmptyFields(kv::registers::editor::ui::frmSD1& editor) {
        if (editor.EditorCode == kv::core::RegReportVariantDialog && editor.Ch1.size() >= 4)
            if (QCheckBox* box = editor.Ch1[std::size_t(variant_++ % 4)]) box->setChecked(true);
        for (QComboBox* combo : editor.Cm1)
            if (combo && combo->isEnabled() && combo->currentIndex() < 0 && combo->count() > 0)
                combo->setCurrentIndex(0);
        for (std::size_t i = 0; i < editor.Text1.size() && i < editor.Fields.size(); ++i) {
            QLineEdit* text = editor.Text1[i];
            if (!text || !text->isEnabled() || text->isReadOnly() || !text->text().isEmpty())
                continue;
            // A name that sorts after the fixture's, so the lists keep their first items.
            const auto check = editor.Fields[i].check;
            const bool number = check == kv::registers::editor::CheckKind::WholeNumber ||
                                check == kv::registers::editor::CheckKind::DecimalNumber;
            text->setText(number ? QStringLiteral("1") : QStringLiteral("Ястреб"));
        }
        // Through every field with the focus, as Tab takes a user: the rules of leaving a
        // field run. Once per screen is enough for them, and keeps the walk short.
        if (focusWalked_.contains(editor.EditorCode)) return;
        focusWalked_.insert(editor.EditorCode);
        showAsAUser(editor);
        QApplication::setActiveWindow(&editor);
        for (int i = 0; i < int(editor.Fields.size()); ++i)
            if (QWidget* control = editor.GetFieldControl(i))
                if (control->isEnabled() && control->isVisible())
                    control->setFocus(Qt::TabFocusReason);
        editor.Ok->setFocus(Qt::TabFocusReason);
    }

    // The editor of a new row as she meets it: the focus in a field, never on a button; each
    // date shown typed again in its short form ("5.3.24") reads back as the same date.
    void showAsAUser(kv::registers::editor::ui::frmSD1& editor) {
        editor.show();
        QApplication::setActiveWindow(&editor);
        QCoreApplication::processEvents();
        if (qobject_cast<QPushButton*>(QApplication::focusWidget()))
            faults << step + QStringLiteral(": a new row opens with the focus on ") +
                          QApplication::focusWidget()->objectName();
        const int year = QDate::currentDate().year();
        for (int i = 0; i < int(editor.Fields.size()); ++i) {
            kv::core::DateField* date = editor.DateAt(i);
            if (!date || !date->isEnabled() || !date->value().isValid()) continue;
            const QDate shown = date->value();
            const bool near = shown.year() > year - 80 && shown.year() <= year + 20;
            date->setFocus(Qt::TabFocusReason);
            date->selectAll();
            kv::test::TypeAsKeyboard(
                date, shown.toString(near ? QStringLiteral("d.M.yy") : QStringLiteral("d.M.yyyy")));
            date->FinishTyping();
            if (date->value() != shown)
                faults << step + QStringLiteral(": %1 typed as %2")
                                     .arg(shown.toString(), date->value().toString());
        }
    }

    int answerWindow(QDialog& w) {
        if (auto* editor = qobject_cast<kv::registers::editor::ui::frmSD1*>(&w)) {
            editorsOpened << step + QStringLiteral(": ") + editor->windowTitle();
            if (Verbose()) {
                QStringList lists;
                for (QComboBox* c : editor->Cm1)
                    if (c) lists << QStringLiteral("%1/%2").arg(c->currentIndex()).arg(c->count());
                qInfo("editor at %s: %s [%s]", qPrintable(step), qPrintable(editor->windowTitle()),
                      qPrintable(lists.join(u' ')));
            }
            // An opened row is saved as if a field had been changed: every field is written.
            if (editorMode == EditorMode::Save) {
                // A new row gets what a user types first: the first item of each list left
                // empty and a text in each empty text field.
                if (App().CurrentRecordId <= 0 || App().CopyMode) fillEmptyFields(*editor);
                editor->MarkModified();
                editor->Ok->click();
            }
            if (editorMode == EditorMode::Cancel) {
                // A change given up at the window's close box: No to saving it.
                editor->MarkModified();
                givingUp_ = true;
                editor->close();
                givingUp_ = false;
            }
            if (editor->isVisible()) {
                // A refused save leaves the entry open: the user gives it up.
                givingUp_ = true;
                editor->Cancel->click();
                givingUp_ = false;
            }
            return QDialog::Rejected;
        }
        if (auto* preview = qobject_cast<kv::print::ui::PrintPreview*>(&w)) {
            previews << step + QStringLiteral(": ") + preview->windowTitle();
            if (preview->pageCount() < 1) faults << step + QStringLiteral(": an empty preview");
            return QDialog::Rejected;
        }
        if (auto* disp = qobject_cast<kv::reports::ui::frmPrintDisp*>(&w)) {
            disp->OK->click();
            return QDialog::Accepted;
        }
        if (auto* input = qobject_cast<kv::reports::ui::frmInput*>(&w)) {
            input->bPrint->click();
            return QDialog::Accepted;
        }
        if (auto* entry = qobject_cast<kv::vaccination::group_entry::ui::frmPriv*>(&w)) {
            // The group entry confirmed as it opens; a refusal keeps it open and it is left.
            entry->Ok->click();
            if (entry->isVisible()) {
                givingUp_ = true;
                entry->reject();
                givingUp_ = false;
            }
            return QDialog::Rejected;
        }
        if (auto* document = qobject_cast<kv::stock::ui::frmPFSch*>(&w)) {
            // A document: its print and its first line opened, then OK (saving and executing
            // it); a refusal keeps it open and it is given up.
            editorsOpened << step + QStringLiteral(": ") + document->windowTitle();
            document->bPrint->click();
            document->Toolbar1_ButtonClick(QStringLiteral("keyEdit"));
            if (editorMode == EditorMode::Save) document->OKButton->click();
            if (document->isVisible()) {
                givingUp_ = true;
                document->bCancel->click();
                givingUp_ = false;
            }
            return QDialog::Rejected;
        }
        if (auto* card = qobject_cast<kv::vaccination::card::ui::FrmSprav2*>(&w)) {
            editorsOpened << step + QStringLiteral(": ") + card->windowTitle();
            if (editorMode == EditorMode::Save) {
                card->MarkModified();
                card->Ok->click();
            }
            if (card->isVisible()) {
                givingUp_ = true;
                card->close();
                givingUp_ = false;
            }
            return QDialog::Rejected;
        }
        if (auto* parameters = qobject_cast<kv::core::frmParameters*>(&w)) {
            parameters->OKButton->click();
            return QDialog::Accepted;
        }
        if (qobject_cast<kv::import::frmImport*>(&w)) {
            // The rows checked, then imported.
            for (const char* button : {"CheckIt", "OKButton"})
                if (auto* b = w.findChild<QPushButton*>(QString::fromLatin1(button)))
                    if (b->isVisible() && b->isEnabled()) b->click();
            return QDialog::Rejected;
        }
        if (auto* ur = qobject_cast<kv::reports::ui::frmUrDial*>(&w)) {
            ur->OKButton->click();
            return QDialog::Accepted;
        }
        if (Verbose())
            qInfo("window at %s: %s %s", qPrintable(step), w.metaObject()->className(),
                  qPrintable(w.windowTitle()));
        return QDialog::Rejected;
    }
};

kv::core::frmMain* MainWindow() {
    return kv::core::frmMain::Instance();
}

// Visible top-level windows other than the main window.
QStringList StrayWindows() {
    QStringList stray;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != MainWindow() && !qobject_cast<QMenu*>(w))
            stray << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" ") +
                         w->windowTitle();
    return stray;
}

// Child windows not wholly inside the frame, or maximised without filling it.
QStringList ChildWindowsOutsideTheFrame() {
    QStringList outside;
    if (!MainWindow()) return outside;
    const QRect room = MainWindow()->mdiArea()->viewport()->rect();
    for (QMdiSubWindow* w : MainWindow()->mdiArea()->subWindowList()) {
        const bool fits = w->isMaximized() ? w->geometry() == room : room.contains(w->geometry());
        if (!fits)
            outside << kv::core::CaptionOf(w) + QStringLiteral(" %1,%2 %3x%4")
                                                    .arg(w->x())
                                                    .arg(w->y())
                                                    .arg(w->width())
                                                    .arg(w->height());
    }
    return outside;
}

bool Triggerable(const QAction* a) {
    return a && !a->isSeparator() && !a->objectName().isEmpty() && a->isVisible() &&
           a->isEnabled() && !qobject_cast<const QWidgetAction*>(a);
}

}  // namespace

class TestWalkthrough : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    Walker* walker = nullptr;
    QStringList opened;                 // register windows walked
    QHash<QString, QStringList> shown;  // by step: the boxes' texts and windows' captions
    QHash<QString, QString> fileFor;    // by main-menu item: the file its dialog gives

    QList<QMdiSubWindow*> children() const {
        if (!MainWindow()) return {};
        return MainWindow()->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    }

    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // One user act under a name, then the checks every act must pass.
    template <typename F>
    void act(const QString& name, F&& f) {
        walker->step = name;
        const qsizetype before = Reported().size();
        const qsizetype asked =
            walker->messages().size() + walker->dialogs().size() + walker->fileRequests().size();
        const qsizetype windows = children().size();
        const qsizetype messages = walker->messages().size();
        const qsizetype dialogs = walker->dialogs().size();
        QElapsedTimer took;
        took.start();
        f();
        if (const auto declined = std::exchange(walker->declined, std::nullopt);
            declined && kv::core::App().AppDb) {
            ++walker->declinedDeletes;
            if (kv::core::App().AppDb->Written() != *declined)
                walker->faults << name + QStringLiteral(": a declined delete wrote to the file");
        }
        settle();
        for (qsizetype i = messages; i < walker->messages().size(); ++i)
            shown[name] << walker->messages().at(i).text;
        for (qsizetype i = dialogs; i < walker->dialogs().size(); ++i)
            shown[name] << walker->dialogs().at(i);
        if (Verbose())
            qInfo("act %s: %d asked, %d windows, %lld ms", qPrintable(name),
                  int(walker->messages().size() + walker->dialogs().size() +
                      walker->fileRequests().size() - asked),
                  int(children().size() - windows), took.elapsed());
        for (qsizetype i = before; i < Reported().size(); ++i)
            walker->faults << name + QStringLiteral(": ") + Reported().at(i);
        const QStringList stray = StrayWindows();
        if (!stray.isEmpty())
            walker->faults << name + QStringLiteral(": left open ") + stray.join(u',');
        for (const QString& w : ChildWindowsOutsideTheFrame())
            walker->faults << name + QStringLiteral(": outside the frame ") + w;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != MainWindow() && w->isVisible() && !qobject_cast<QMenu*>(w)) w->close();
    }

    void activate(QMdiSubWindow* sub) {
        MainWindow()->mdiArea()->setActiveSubWindow(sub);
        settle();
    }

    void walkList(QMdiSubWindow* sub, kv::registers::ui::frmSprav* w) {
        const QString code = QString::number(w->WindowRegisterCode());
        const auto name = [&](const QString& what) { return code + u'/' + what; };
        opened << code;
        if (Verbose())
            qInfo("list %s: %d rows; %s | %s | %s; %s - %s", qPrintable(code),
                  w->UpperModel()->rowCount(), qPrintable(w->Cm1(0)->currentText()),
                  qPrintable(w->Cm1(1)->currentText()), qPrintable(w->Cm1(2)->currentText()),
                  qPrintable(w->DTPicker2()->date().toString()),
                  qPrintable(w->DTPicker3()->date().toString()));
        // Filters: each item of each shown list (the first few), then the period.
        for (int i = 0; i < 3; ++i) {
            QComboBox* combo = w->Cm1(i);
            if (!combo->isVisibleTo(w)) continue;
            const int keep = combo->currentIndex();
            for (int item = 0; item < std::min(combo->count(), 4); ++item)
                act(name(QStringLiteral("Cm1_%1=%2").arg(i).arg(item)),
                    [&] { combo->setCurrentIndex(item); });
            act(name(QStringLiteral("Cm1_%1 back").arg(i)), [&] { combo->setCurrentIndex(keep); });
        }
        for (QDateEdit* picker : {w->DTPicker2(), w->DTPicker3()}) {
            if (!picker->isVisibleTo(w)) continue;
            const QDate keep = picker->date();
            act(name(picker->objectName()), [&] { picker->setDate(keep.addMonths(-2)); });
            act(name(picker->objectName() + QStringLiteral(" back")),
                [&] { picker->setDate(keep); });
        }
        // Filters as they were, so the lists show the fixture's rows again.
        act(name(QStringLiteral("Cm1_0 first")), [&] {
            if (w->Cm1(0)->isVisibleTo(w) && w->Cm1(0)->count() > 0) w->Cm1(0)->setCurrentIndex(0);
        });

        // The record editor for an existing row and a new one, both saved (a refusal of what was
        // typed is a box, not a fault), then the copy cancelled.
        for (auto [key, mode] : {std::pair{"keyEdit", Walker::EditorMode::Save},
                                 std::pair{"keyAdd", Walker::EditorMode::Save},
                                 std::pair{"keyCopy", Walker::EditorMode::Cancel}}) {
            QAction* a = kv::core::ToolbarButton(w->Toolbar1(), QString::fromLatin1(key));
            if (!Triggerable(a)) continue;
            walker->editorMode = mode;
            act(name(QString::fromLatin1(key)), [&] { a->trigger(); });
        }
        walker->editorMode = Walker::EditorMode::Save;
        // Every other key of both toolbars and every drop-down item.
        for (QToolBar* bar : {w->Toolbar1(), w->Toolbar_spr2()}) {
            if (!bar->isVisibleTo(w)) continue;
            for (QAction* a : bar->actions()) {
                if (!Triggerable(a)) continue;
                const QString key = a->objectName();
                if (bar == w->Toolbar1() &&
                    (key == QLatin1String("keyEdit") || key == QLatin1String("keyAdd") ||
                     key == QLatin1String("keyCopy") || key == QLatin1String("keyDel")))
                    continue;
                if (!children().contains(sub)) return;
                activate(sub);
                if (key == QLatin1String("keyImp") && kImportWorkbooks.contains(code))
                    walker->chooseFile(QStringLiteral(KV_WORKBOOKS "/") +
                                       kImportWorkbooks.value(code));
                act(name(key), [&] { a->trigger(); });
                if (QMenu* menu = a->menu())
                    for (QAction* item : menu->actions())
                        if (Triggerable(item))
                            act(name(item->objectName()), [&] { item->trigger(); });
            }
        }
        // The keys of the lists, the double click, and the main window's row commands.
        for (QTreeView* list : {w->Спр(), w->Спр2()}) {
            if (!list->isVisibleTo(w)) continue;
            for (const auto& keyText :
                 {std::pair{Qt::Key_Insert, "Insert"}, std::pair{Qt::Key_Return, "Enter"},
                  std::pair{Qt::Key_F9, "F9"}, std::pair{Qt::Key_Delete, "Delete"}}) {
                const Qt::Key key = keyText.first;
                const char* text = keyText.second;
                if (!children().contains(sub)) return;
                activate(sub);
                act(name(list->objectName() + u' ' + QString::fromLatin1(text)),
                    [&] { QTest::keyClick(list, key); });
            }
            if (list == w->Спр() && list->model()->rowCount() > 0) {
                // The row menu at the right button: "Изменить (открыть)" chosen by the keys.
                if (!children().contains(sub)) return;
                activate(sub);
                QTimer pick;
                connect(&pick, &QTimer::timeout, this, [&] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    if (!menu) return;
                    pick.stop();
                    menu->setActiveAction(MainWindow()->item(QStringLiteral("mnuDS2")));
                    QTest::keyClick(menu, Qt::Key_Return);
                });
                pick.start(10);
                act(name(QStringLiteral("row menu")), [&] {
                    const QRect r = list->visualRect(list->model()->index(0, 0));
                    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, r.center());
                });
            }
            // Typing the start of the last row's name finds a row of that name.
            const kv::registers::ListLayout* layout =
                kv::registers::ListDefinition(w->WindowRegisterCode());
            const int nameColumn =
                layout ? layout->NameColumn(list == w->Спр() ? kv::registers::ListPart::Upper
                                                             : kv::registers::ListPart::Lower)
                       : -1;
            const int rows = list->model()->rowCount();
            const QString last = nameColumn < 0 || rows == 0 ? QString()
                                                             : list->model()
                                                                   ->index(rows - 1, nameColumn)
                                                                   .data()
                                                                   .toString()
                                                                   .trimmed()
                                                                   .left(2);
            if (!last.isEmpty() && last.at(0).isLetter() && children().contains(sub)) {
                activate(sub);
                act(name(list->objectName() + QStringLiteral(" typed ") + last), [&] {
                    for (const QChar c : last) {
                        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                                        QString(c));
                        QApplication::sendEvent(list, &press);
                    }
                    const QString found =
                        list->currentIndex().siblingAtColumn(nameColumn).data().toString();
                    if (!found.trimmed().startsWith(last, Qt::CaseInsensitive))
                        walker->faults << walker->step + QStringLiteral(": found ") + found;
                });
            }
            if (list->model()->rowCount() > 0)
                act(name(list->objectName() + QStringLiteral(" double click")), [&] {
                    const QRect r = list->visualRect(list->model()->index(0, 0));
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
                });
        }
        for (const char* command : {"mnuDS1", "mnuDS2", "mnuDS3", "mnuDS4", "mnuViewRefresh",
                                    "mnuFilePrint", "mnuEditCopy"}) {
            if (!children().contains(sub)) return;
            activate(sub);
            act(name(QString::fromLatin1(command)),
                [&] { MainWindow()->item(QString::fromLatin1(command))->trigger(); });
        }
        // Last, the toolbar's delete, confirmed: it takes the row the add saved, or is refused
        // for a row that others refer to.
        QAction* del = kv::core::ToolbarButton(w->Toolbar1(), QStringLiteral("keyDel"));
        if (Triggerable(del) && children().contains(sub)) {
            activate(sub);
            // As after a click in the upper list: the delete acts there.
            w->Спр()->setFocus();
            walker->confirmDelete = true;
            act(name(QStringLiteral("keyDel")), [&] { del->trigger(); });
            walker->confirmDelete = false;
        }
    }

    void walkGrid(QMdiSubWindow* sub, kv::registers::grid::ui::frmHPos* w) {
        const QString code = QString::number(w->WindowRegisterCode());
        const auto name = [&](const QString& what) { return code + u'/' + what; };
        opened << code;
        // The month, group and fridge lists, the groups of the group list, the year.
        for (const auto& comboTitle :
             {std::pair{w->Cm1(), "Cm1"}, std::pair{w->Cm2(), "Cm2"}, std::pair{w->Cm3(), "Cm3"}}) {
            QComboBox* combo = comboTitle.first;
            const char* title = comboTitle.second;
            if (!combo->isVisibleTo(w)) continue;
            const int keep = combo->currentIndex();
            for (int item = 0; item < std::min(combo->count(), 3); ++item)
                act(name(QStringLiteral("%1=%2").arg(QLatin1String(title)).arg(item)),
                    [&] { combo->setCurrentIndex(item); });
            act(name(QLatin1String(title) + QStringLiteral(" back")),
                [&] { combo->setCurrentIndex(keep); });
        }
        if (QListWidget* groups = w->List1(); groups->isVisibleTo(w)) {
            for (int row = 0; row < std::min(groups->count(), 3); ++row)
                act(name(QStringLiteral("List1=%1").arg(row)), [&] { groups->setCurrentRow(row); });
        }
        const QString year = w->Text1()->text();
        for (const QString& typed : {QString::number(year.toInt() - 1), year}) {
            act(name(QStringLiteral("year ") + typed), [&] {
                w->Text1()->selectAll();
                QTest::keyClicks(w->Text1(), typed);
            });
        }
        for (QAction* a : w->Toolbar1()->actions()) {
            if (!Triggerable(a)) continue;
            activate(sub);
            // The day fills and the mark modes act on the current cell: a day of the first row.
            if (w->HF1()->rowCount() > 2 && w->Grid().DayColumn(2) > 0)
                w->HF1()->setCurrentCell(2, w->Grid().DayColumn(2));
            act(name(a->objectName()), [&] { a->trigger(); });
            if (QMenu* menu = a->menu())
                for (QAction* item : menu->actions())
                    if (Triggerable(item)) act(name(item->objectName()), [&] { item->trigger(); });
        }
        // A day of the first row: the cell's record, and the keys.
        QTableWidget* grid = w->HF1();
        if (grid->rowCount() > 2 && grid->columnCount() > 3) {
            for (const auto& keyText :
                 {std::pair{Qt::Key_Return, "Enter"}, std::pair{Qt::Key_Space, "Space"},
                  std::pair{Qt::Key_Insert, "Insert"}, std::pair{Qt::Key_Delete, "Delete"}}) {
                const Qt::Key key = keyText.first;
                const char* text = keyText.second;
                if (!children().contains(sub)) return;
                activate(sub);
                grid->setCurrentCell(2, std::max(w->Grid().DayColumn(2), 3));
                act(name(QStringLiteral("HF1 ") + QString::fromLatin1(text)),
                    [&] { QTest::keyClick(grid, key); });
            }
            // The arrows move from cell to cell; Tab leaves the grid.
            if (grid->rowCount() > 3 && children().contains(sub)) {
                activate(sub);
                act(name(QStringLiteral("HF1 arrows, Tab")), [&] {
                    const int column = std::max(w->Grid().DayColumn(2), 3);
                    grid->setFocus();
                    grid->setCurrentCell(2, column);
                    QTest::keyClick(grid, Qt::Key_Right);
                    QTest::keyClick(grid, Qt::Key_Down);
                    if (grid->currentRow() != 3 || grid->currentColumn() != column + 1)
                        walker->faults << walker->step + QStringLiteral(": the arrows moved to ") +
                                              QString::number(grid->currentRow()) + u',' +
                                              QString::number(grid->currentColumn());
                    QTest::keyClick(grid, Qt::Key_Tab);
                    if (grid->hasFocus())
                        walker->faults << walker->step + QStringLiteral(": Tab stays in the grid");
                });
            }
        }
        // The attendance of a day opened by "Изменить", and the counted absences shown or not.
        if (auto* change = w->Frame1()->findChild<QPushButton*>(); change && change->isVisibleTo(w))
            act(name(QStringLiteral("Изменить")), [&] { change->click(); });
        if (w->Check1()->isVisibleTo(w)) {
            act(name(QStringLiteral("Check1")), [&] { w->Check1()->click(); });
            act(name(QStringLiteral("Check1 back")), [&] { w->Check1()->click(); });
        }
        for (const char* command : {"mnuViewRefresh", "mnuFilePrint"}) {
            if (!children().contains(sub)) return;
            activate(sub);
            act(name(QString::fromLatin1(command)),
                [&] { MainWindow()->item(QString::fromLatin1(command))->trigger(); });
        }
    }

    // Walks the windows a command opened, then closes them.
    void walkNewWindows(const QList<QMdiSubWindow*>& before) {
        for (QMdiSubWindow* sub : children()) {
            if (before.contains(sub)) continue;
            QWidget* w = sub->widget();
            if (auto* list = qobject_cast<kv::registers::ui::frmSprav*>(w)) {
                list->FinishFill();
                walkList(sub, list);
            } else if (auto* grid = qobject_cast<kv::registers::grid::ui::frmHPos*>(w)) {
                walkGrid(sub, grid);
            }
        }
        // Windows a key opened (the admission register from the children) close too.
        for (QMdiSubWindow* sub : children()) {
            if (before.contains(sub)) continue;
            act(QStringLiteral("close ") + kv::core::CaptionOf(sub), [&] {
                activate(sub);
                // "&Закрыть окно" while the menu offers it (not without a database), else the
                // window's own close box.
                QAction* close = MainWindow()->item(QStringLiteral("mnuFileClose"));
                if (Triggerable(close))
                    close->trigger();
                else
                    sub->close();
            });
        }
        settle();
        for (QMdiSubWindow* sub : children())
            if (!before.contains(sub))
                walker->faults << QStringLiteral("window left open: ") + kv::core::CaptionOf(sub);
    }

    // Start-up as the program runs it, with the splash closed; false without a main window.
    bool startProgram() {
        if (!kv::app::Main({})) return false;
        // Main() wires the real seams; nothing may leave the machine after it either.
        kv::online::Online().StartDetached = [](const QString&, const QStringList&,
                                                const QStringList&) { return false; };
        if (!MainWindow()) return false;
        // A small laptop's screen, the main window maximised on it.
        MainWindow()->showMaximized();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<kv::core::frmSplash*>(w)) w->close();
        settle();
        return true;
    }

    // Every shown main-menu item in display order (the exit and the row commands aside), then
    // every key of the main toolbar, each with the windows it opens. Returns the items run.
    int walkMainCommands() {
        kv::core::frmMain* main = MainWindow();
        QList<QAction*> items;
        const std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu()) {
                    if (a->isVisible()) collect(a->menu());
                } else if (Triggerable(a)) {
                    items << a;
                }
            }
        };
        for (QAction* top : main->menuBar()->actions())
            if (top->menu() && top->isVisible()) collect(top->menu());
        const QStringList skipped{QStringLiteral("mnuFileExit"), QStringLiteral("mnuDS1"),
                                  QStringLiteral("mnuDS2"), QStringLiteral("mnuDS3"),
                                  QStringLiteral("mnuDS4")};
        for (QAction* a : items) {
            if (skipped.contains(a->objectName())) continue;
            const QList<QMdiSubWindow*> before = children();
            if (fileFor.contains(a->objectName()))
                walker->chooseFile(fileFor.value(a->objectName()));
            act(a->objectName(), [&] { a->trigger(); });
            walkNewWindows(before);
        }
        for (QAction* a : main->toolButtons()) {
            if (!Triggerable(a)) continue;
            const QList<QMdiSubWindow*> before = children();
            act(QStringLiteral("toolbar ") + a->objectName(), [&] { a->trigger(); });
            walkNewWindows(before);
        }
        return int(items.size());
    }

  private slots:
    void initTestCase() {
        PreviousHandler() = qInstallMessageHandler(RecordMessage);
        App().Reset();
        const QString path = env.path(QStringLiteral("walk.mdb"));
        {
            kv::messages::ScriptedAnswerer quiet;
            QVERIFY(kv::database::CreateDatabaseFile(path, false));
            kv::test::CreateWalkFixture(*App().AppDb);
            App().AppDb.reset();
        }
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        // The assistant's start page, which the main window opens at its load.
        QVERIFY(QDir(env.programFolder()).mkpath(QStringLiteral("Помощник")));
        QFile page(env.path(QStringLiteral("Помощник/index.htm")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(QStringLiteral("<html><body><p>Помощник</p>"
                                  "<p><a href=\"Дети\">Дети</a></p>"
                                  "<p><a href=\"ЖурналУчетаПосещаемостиДетей\">Посещаемость</a></p>"
                                  "<p><a href=\"ОстаткиНаСкладе\">Склад</a></p>"
                                  "<p><a href=\"Ссылка\">Ссылка</a></p>"
                                  "<p><a href=\"index.htm\">В начало</a></p>"
                                  "</body></html>")
                       .toUtf8());
        page.close();
        // Nothing leaves this machine: pages and programs are only noted.
        kv::core::SetUrlOpener([](const QUrl&) { return true; });
        kv::online::Online().StartDetached = [](const QString&, const QStringList&,
                                                const QStringList&) { return false; };
        for (const char* key :
             {kv::online::kRemoteSiteUrlKey, kv::online::kRemoteInstructionsUrlKey})
            kv::settings::SaveSetting(QStringLiteral("Settings"), QString::fromLatin1(key),
                                      QStringLiteral("https://localhost/remote"));
    }

    void walkEveryCommand() {
        QElapsedTimer clock;
        clock.start();
        Walker answers;
        walker = &answers;
        QVERIFY(startProgram());
        QVERIFY(App().DbOpen);
        kv::core::frmMain* main = MainWindow();

        // The assistant opened with the main window; its links run the main window's commands.
        kv::online::frmBrowser* assistant = nullptr;
        for (QMdiSubWindow* sub : children())
            if (auto* b = qobject_cast<kv::online::frmBrowser*>(sub->widget())) assistant = b;
        QVERIFY(assistant);
        for (const char* link :
             {"Дети", "ЖурналУчетаПосещаемостиДетей", "ОстаткиНаСкладе", "Ссылка", "index.htm"}) {
            const QList<QMdiSubWindow*> before = children();
            act(QStringLiteral("assistant ") + QString::fromUtf8(link),
                [&] { emit assistant->WebBrowser1->anchorClicked(QUrl(QString::fromUtf8(link))); });
            walkNewWindows(before);
        }

        // "Save as" goes on in a copy of the database.
        const QString copy = env.path(QStringLiteral("walk-copy.mdb"));
        fileFor.insert(QStringLiteral("mnuFileSaveAs"), copy);
        QVERIFY(walkMainCommands() > 60);
        fileFor.clear();
        QCOMPARE(QDir::fromNativeSeparators(App().DbPath), copy);
        // A real box, closed by a timer.
        {
            kv::test::RealBoxCloser boxes;
            act(QStringLiteral("real box"),
                [&] { main->item(QStringLiteral("mnuDokHassp"))->trigger(); });
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY(boxes.texts[0].contains(QStringLiteral("Травелин")));
        }
        // Two windows at once, then the exit closes them with the main window.
        act(QStringLiteral("two windows"), [&] {
            main->item(QStringLiteral("mnuChild1"))->trigger();
            main->item(QStringLiteral("mnuPlan"))->trigger();
        });
        QCOMPARE(children().size(), 2);
        // The window menu lists both; choosing the first brings it forward.
        QMenu* windowMenu = main->item(QStringLiteral("mnuWindow"))->menu();
        emit windowMenu->aboutToShow();
        QList<QAction*> entries;
        for (QAction* a : windowMenu->actions())
            if (a->isCheckable()) entries << a;
        QCOMPARE(entries.size(), 2);
        act(QStringLiteral("window list"), [&] { entries[0]->trigger(); });
        QCOMPARE(kv::core::CaptionOf(main->ActiveChild()), QStringLiteral("Дети"));
        // Arranged as a cascade (the act checks they stay inside the frame), then the active one
        // closed by Ctrl+F4.
        act(QStringLiteral("cascade"),
            [&] { main->item(QStringLiteral("mnuWindowCascade"))->trigger(); });
        act(QStringLiteral("Ctrl+F4"), [&] {
            QApplication::setActiveWindow(main);
            QTest::keyClick(main, Qt::Key_F4, Qt::ControlModifier);
        });
        QCOMPARE(children().size(), 1);
        QCOMPARE(kv::core::CaptionOf(main->ActiveChild()),
                 QStringLiteral("Журнал учета посещаемости детей"));
        act(QStringLiteral("exit"), [&] { main->item(QStringLiteral("mnuFileExit"))->trigger(); });
        QVERIFY(!MainWindow());  // closed and gone
        walker = nullptr;

        qInfo(
            "walked %d windows in %lld ms; %d editors, %d previews, %d \"not available\", %d "
            "declined deletes",
            int(opened.size()), clock.elapsed(), int(answers.editorsOpened.size()),
            int(answers.previews.size()), answers.unavailable, answers.declinedDeletes);
        QVERIFY2(answers.faults.isEmpty(), qPrintable(answers.faults.join(u'\n')));
        // Every list's Delete key, toolbar button and menu item, the grids' Delete, the
        // documents' lines: each declined delete was checked.
        QVERIFY2(answers.declinedDeletes > 60,
                 qPrintable(QString::number(answers.declinedDeletes)));
        for (const Effect& e : kEffects) {
            const QStringList either = QString::fromUtf8(e.shown).split(u'|');
            const QStringList& seen = shown.value(QString::fromUtf8(e.step));
            const bool found = std::any_of(seen.begin(), seen.end(), [&](const QString& t) {
                return std::any_of(either.begin(), either.end(),
                                   [&](const QString& start) { return t.startsWith(start); });
            });
            QVERIFY2(found, qPrintable(QString::fromUtf8(e.step) + QStringLiteral(": ") +
                                       seen.join(QStringLiteral(" | "))));
        }
        // Every register window of the menus was reached.
        for (const char* code : {"3", "4", "6", "9", "10", "13", "14", "19", "27", "61", "63"})
            QVERIFY2(opened.contains(QString::fromLatin1(code)), code);
    }

    // A new user's first start: the database made with its defaults, its reference books as the
    // new file brings them and nothing else; every command once more.
    void walkNewDatabase() {
        App().Reset();
        kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("DB"));
        QFile::remove(kv::files::ProgramFile(QStringLiteral("zolk.mdb")));
        Walker answers;
        walker = &answers;
        QVERIFY(startProgram());
        QVERIFY(App().DbOpen);
        QVERIFY(walkMainCommands() > 60);
        act(QStringLiteral("exit"),
            [&] { MainWindow()->item(QStringLiteral("mnuFileExit"))->trigger(); });
        QVERIFY(!MainWindow());
        walker = nullptr;
        QVERIFY2(answers.faults.isEmpty(), qPrintable(answers.faults.join(u'\n')));
    }

    // Without a database, its file gone: what the menus still offer (the file commands, the
    // service and help), then the exit.
    void walkWithoutDatabase() {
        App().Reset();
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"),
                                  env.path(QStringLiteral("gone.mdb")));
        Walker answers;
        walker = &answers;
        QVERIFY(startProgram());
        QVERIFY(!App().DbOpen);
        QCOMPARE(answers.messages().size(), 1);  // the file is not found
        QVERIFY(walkMainCommands() > 5);
        act(QStringLiteral("exit"),
            [&] { MainWindow()->item(QStringLiteral("mnuFileExit"))->trigger(); });
        QVERIFY(!MainWindow());
        walker = nullptr;
        QVERIFY2(answers.faults.isEmpty(), qPrintable(answers.faults.join(u'\n')));
    }
};

int main(int argc, char** argv) {
    kv::test::UseScreenSize(1366, 768);
    WalkApplication app(argc, argv);
    TestWalkthrough test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_walkthrough.moc"
