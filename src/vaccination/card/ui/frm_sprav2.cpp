/*
 * Shows the vaccination card as a dialog: fields for the record's name, type and note sit above a
 * list of its allowed vaccines, and a toolbar, a context menu and keys add, edit, copy and delete
 * lines of that list. Form_Load takes the record, register and copy mode from AppState, builds the
 * controls through factory_, keeps each loaded value in Tag as the baseline and lays out the
 * window. A change that differs from Tag stars the caption and sets IsModified. Ok_Click gathers
 * the controls into a CardSaveTask for SaveCard, and on success it resets Tag, the star and the
 * copy mode. List actions need a saved record first (SaveFirst), and they restore the AppState
 * fields the card relies on after the editor returns.
 */
#include "vaccination/card/ui/frm_sprav2.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

#include "core/app_state.h"
#include "core/log.h"
#include "core/placement.h"
#include "core/record_names.h"
#include "core/registers.h"
#include "core/step.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/frm_main.h"
#include "core/ui/listview.h"
#include "core/ui/lookup_lists.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "registers/editor/editor_opening.h"
#include "registers/editor/ui/field_controls.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/list/list_window_rules.h"
#include "registers/list/ui/frm_sprav.h"

namespace kv::vaccination::card::ui {

using kv::core::App;
using kv::core::AppState;
using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;
using kv::registers::editor::StoredDate;
using kv::registers::editor::StoredKey;
using kv::registers::editor::StoredText;
using kv::registers::editor::StoredTime;
using kv::registers::editor::StoredTrue;
using kv::registers::editor::ui::DateField;
using kv::registers::editor::ui::UpDown;

namespace {

using kv::core::Px;
// Column 2 holds the key text that FillVariantsList puts third. Its zero width keeps it hidden.
constexpr int kKeyColumn = 2;  // the tree column of the vaccine's key

// The toolbar of the list: key and caption; an empty key is a separator.
struct ToolButton {
    const char* key;
    const char* caption;
};
// Toolbar1_ButtonClick looks up captions here for its log, and the keys double as object names.
const ToolButton kToolButtons[] = {
    {"keyAdd", "Новая запись"},
    {"keyEdit", "Изменить"},
    {"keyCopy", "Копировать"},
    {"keyDel", "Удалить"},
    {"", ""},
    {"keyDelAll", "Удалить все"},
    {"", ""},
};

}  // namespace

// This is shared by every card in the process. It is set after each save, and a newly built type
// list preselects it.
qint32 FrmSprav2::SavedTypeKey = 0;

// Defaults to OpenRecordEditor and can be replaced. OpenVariantEditor calls it only when it is not
// empty.
std::function<void()>& FrmSprav2::VariantEditor() {
    static std::function<void()> editor = kv::registers::editor::ui::OpenRecordEditor;
    return editor;
}

void OpenVaccinationCard() {
    FrmSprav2 window(kv::core::frmMain::Instance());
    // The dialog is shown only when Form_Load found what it needs, such as an existing row.
    if (window.Form_Load()) kv::messages::Exec(window);
}

// ---- Window -----------------------------------------------------------------------------------

FrmSprav2::FrmSprav2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSprav2"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    // Separators get neither a tooltip nor a connection. Each button hands its key to
    // Toolbar1_ButtonClick.
    for (const ToolButton& b : kToolButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction* action = key.isEmpty()
                              ? Toolbar1->addSeparator()
                              : Toolbar1->addAction(kv::registers::ui::ToolbarButtonIcon(key),
                                                    QString::fromUtf8(b.caption));
        action->setObjectName(key);
        if (key.isEmpty()) continue;
        action->setToolTip(QString::fromUtf8(b.caption));
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    Ok = new QPushButton(QStringLiteral("Сохранить прививку"), Toolbar1);
    Ok->setObjectName(QStringLiteral("Ok"));
    Ok->setAutoDefault(false);
    Ok->setMinimumSize(Px(1695), Px(270));
    Toolbar1->addWidget(Ok);
    connect(Ok, &QPushButton::clicked, this, [this] { Ok_Click(); });
    // Takes a place in the tab order only.
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setAutoDefault(false);
    Cancel->hide();

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));

    // Key presses reach eventFilter from the tree itself, and mouse events from its viewport.
    Спр2 = new kv::core::RowsWidget(this);
    Спр2->setObjectName(QStringLiteral("Спр2"));
    // Typing a name jumps to its row.
    kv::core::SetUpRowList(*Спр2, 1);
    Спр2->header()->setSectionsClickable(false);
    Спр2->installEventFilter(this);
    Спр2->viewport()->installEventFilter(this);

    mnuDSS = new QMenu(this);
    mnuDSS->setObjectName(QStringLiteral("mnuDSS"));
    // The menu items reuse the toolbar keys, so both go through Toolbar1_ButtonClick.
    const std::pair<QAction**, std::pair<const char*, const char*>> items[] = {
        {&mnuDSS1, {"Новая строка", "keyAdd"}},
        {&mnuDSS2, {"Изменить (открыть)", "keyEdit"}},
        {&mnuDSS3, {"Копировать", "keyCopy"}},
        {&mnuDSS4, {"Удалить строку", "keyDel"}},
    };
    int n = 1;
    for (const auto& [action, item] : items) {
        *action = mnuDSS->addAction(QString::fromUtf8(item.first));
        (*action)->setObjectName(QStringLiteral("mnuDSS%1").arg(n++));
        const QString key = QString::fromLatin1(item.second);
        connect(*action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
}

FrmSprav2::~FrmSprav2() = default;

bool FrmSprav2::Form_Load() {
    AppState& app = App();
    kv::dao::Database* db = app.AppDb.get();
    CardRecordId = app.CurrentRecordId;
    CardRegisterCode = app.CurrentRegisterCode;
    CardCopyMode = app.CopyMode;
    // A copy is captioned as new, but below it still reads its source row, so the fields start
    // filled with the source's values.
    const bool isNew = CardRecordId == 0 || CardCopyMode;
    Step([&] {
        QString name;
        if (!isNew && db)
            name = kv::convert::ToText(kv::database::LookupValue(
                *db, CaptionNameQuery(CardRecordId), QStringLiteral("pname")));
        setWindowTitle(CardCaption(kv::core::RegisterTitles(CardRegisterCode), isNew, name));
    });
    IsLoading = true;
    app.RefreshAfterSave = 0;
    // New and copied cards start modified, so a save writes them even untouched. untouchedNew_
    // covers only a plain new card, so closing one that is still untouched asks nothing.
    IsModified = isNew;
    untouchedNew_ = CardRecordId == 0 && !CardCopyMode;
    osbn = false;
    SqlText = CardRowQuery(CardRecordId);
    hasRow_ = false;
    // Ids of 0 or below skip the read. hasRow_ then stays false, and the controls keep their
    // defaults.
    if (CardRecordId >= 1) {
        const bool read = Step([&] {
            if (db) CardRecordset = db->OpenRecordset(SqlText);
            hasRow_ = CardRecordset.IsOpen() && !CardRecordset.Eof();
        });
        // Step's result tells whether the read ran to its end, and only then is the missing-row
        // message shown.
        if (!hasRow_) {
            // A row that cannot be read has been told as such, not as a missing one.
            if (read) Ask(NotFoundMessage(CardCopyMode), Icon::Exclamation);
            kv::database::CloseRecordset(CardRecordset);
            IsLoading = false;
            return false;
        }
    }

    Fields = CardFields(NameLocked(CardRecordId, CardCopyMode));
    BuildFieldControls();
    // For a plain new card, the type last handed back in app.SecondRecordId overrides the
    // SavedTypeKey preselection, but only when that type is in the list. IsLoading is still set,
    // so the change marks nothing.
    if (CardRecordId == 0 && !CardCopyMode && Fields.size() > 1 && Cm1[1]) {
        const int i = Cm1[1]->findData(app.SecondRecordId);
        if (i >= 0) Cm1[1]->setCurrentIndex(i);
    }
    // Cleared only after every control holds its value, so the fill's own change signals do not
    // mark the card.
    IsLoading = false;

    QVariantList headers, alignments;
    for (const VariantColumn& c : VariantColumns()) {
        headers << QString::fromUtf8(c.header);
        alignments << c.alignment;
    }
    kv::core::ListViewSetColumns(*Спр2, headers, alignments);
    // The columns must exist first: LayOutWindow sizes only up to columnCount().
    LayOutWindow();
    FillVariantsList();
    Form_Activate();
    factory_.FocusFirst();
    return true;
}

// ---- Building -----------------------------------------------------------------------------------

QVariant FrmSprav2::Stored(int i) const {
    const QString column = Fields[size_t(i)].Column();
    if (!hasRow_ || column.isEmpty()) return {};
    try {
        return CardRecordset.Value(column);
    } catch (const kv::Error&) {
        return {};
    }
}

void FrmSprav2::BuildFieldControls() {
    using kv::registers::editor::ui::FieldCell;
    using kv::registers::editor::ui::KindBit;
    kv::registers::editor::ui::FieldGrid grid(kLabelColumnWidth, kSpanUnit, kColumnPitch);
    grid.lockDisables = false;
    grid.enterMovesOn = KindBit(FieldKind::Text) | KindBit(FieldKind::Memo) |
                        KindBit(FieldKind::List) | KindBit(FieldKind::ListSecondStyle) |
                        KindBit(FieldKind::Date) | KindBit(FieldKind::Time);
    // Tag holds each field's baseline in the same text form CurrentValueText produces. A field not
    // loaded keeps empty text.
    Tag.assign(Fields.size(), QString());
    layout_ = LayOutCard(Fields);
    factory_.Begin(Fields, Frame1, grid);
    factory_.changed = [this](int i) { FieldChanged(i); };
    factory_.leaving = [this](int i) { return LeaveText(i); };
    factory_.tell = [this](const QString& why) { Ask(why, Icon::Exclamation); };
    // Typing marks the card whatever it leads to.
    factory_.typed = [this](int) {
        if (IsLoading) return;
        untouchedNew_ = false;
        MarkModified();
    };
    for (int i = 0; i < int(Fields.size()); ++i) {
        const EditorField& f = Fields[size_t(i)];
        const CardPlace& p = layout_.places[size_t(i)];
        const FieldCell cell{p.column, p.controlRow, p.labelRow};
        Step([&] {
            if (!factory_.MakeControl(i, cell)) return;  // headings and the rest: a label only
            const size_t k = size_t(i);
            // Text1 and Text3 boxes are handled alike.
            if (QLineEdit* box = Text1[k] ? Text1[k] : Text3[k]) {
                if (hasRow_) box->setText(StoredText(Stored(i)));
                Tag[k] = box->text();
            } else if (QPlainTextEdit* box = Text2[k]) {
                if (hasRow_) box->setPlainText(StoredText(Stored(i)));
                Tag[k] = box->toPlainText();
            } else if (QComboBox* combo = Cm1[k]) {
                Step([&] { kv::core::FillFixedList(*combo, f.listOrLength, 0); });
                combo->setCurrentIndex(-1);
                // The type list first takes SavedTypeKey. findData gives -1 when the key is
                // absent, which leaves it unselected with Tag "-1".
                if (i == 1) {
                    combo->setCurrentIndex(combo->findData(SavedTypeKey));
                    Tag[k] = QString::number(combo->currentIndex());
                }
                // For a loaded row, the stored key wins. Tag stays "-1" unless the key is found,
                // and then becomes its index.
                if (hasRow_) {
                    Tag[k] = QStringLiteral("-1");
                    const int at = combo->findData(StoredKey(Stored(i)));
                    if (at >= 0) {
                        combo->setCurrentIndex(at);
                        Tag[k] = QString::number(at);
                    }
                }
            } else if (QComboBox* second = Cm2[k]) {
                Step([&] { kv::core::FillFixedList(*second, f.listOrLength, 0); });
                second->setCurrentIndex(-1);
                if (hasRow_) second->setEditText(StoredText(Stored(i)));
                Tag[k] = second->currentText();
            } else if (QCheckBox* box = Ch1[k]) {
                if (hasRow_) {
                    box->setChecked(StoredTrue(Stored(i)));
                    Tag[k] = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
                }
            } else if (DateField* date = DateAt(i)) {
                const QDate stored = StoredDate(Stored(i));
                // With no row, or an invalid stored date, the control shows today.
                date->setValue(hasRow_ && stored.isValid() ? stored : QDate::currentDate());
                if (hasRow_) Tag[k] = kv::convert::FormatDate(date->value());
            } else if (QDateTimeEdit* time = DT1[k]) {
                const QTime stored = StoredTime(Stored(i));
                if (hasRow_ && stored.isValid()) time->setTime(stored);
                if (hasRow_) Tag[k] = kv::convert::FormatTime(time->time());
            }
            // Called once the control holds its loaded value and Tag its baseline.
            factory_.ReportChanges(i);
            GetFieldControl(i)->installEventFilter(this);
        });
        factory_.MakeCaption(i, cell);
    }
    // The fields in their order, then the save button and the hidden cancel.
    factory_.ChainTabOrder({Ok, Cancel});
}

void FrmSprav2::LayOutWindow() {
    const int toolbar = Toolbar1->sizeHint().height();
    // The window is 100 units wider than the frame. It is centred on its screen when one is known.
    Toolbar1->setGeometry(0, 0, Px(layout_.frameWidth + 100), toolbar);
    Frame1->setGeometry(0, toolbar + Px(50), Px(layout_.frameWidth), Px(layout_.frameHeight));
    const int listTop = toolbar + Px(layout_.frameHeight) + Px(50);
    Спр2->setGeometry(Px(50), listTop, Px(layout_.frameWidth), Px(kListHeight));
    const std::vector<int> widths = VariantColumnWidths(layout_.frameWidth);
    for (int c = 0; c < int(widths.size()) && c < Спр2->columnCount(); ++c) {
        Спр2->setColumnWidth(c, Px(widths[size_t(c)]));
        Спр2->setColumnHidden(c, widths[size_t(c)] == 0);
    }
    Спр2->show();
    setFixedSize(Px(layout_.frameWidth + 100), listTop + Px(kListHeight) + Px(50));
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

// ---- Field behaviour ----------------------------------------------------------------------------

QWidget* FrmSprav2::GetFieldControl(int i) const {
    return factory_.Control(i);
}

void FrmSprav2::FocusNextField(int i) {
    factory_.FocusNext(i);
}

void FrmSprav2::MarkModified() {
    const Marked m = card::MarkModified(windowTitle(), IsModified);
    setWindowTitle(m.caption);
    IsModified = m.modified;
}

// Must produce the same form as Tag: a list as its index, a checkbox as "1" or "0", and dates and
// times through the convert formats. Otherwise FieldChanged would see differences that are not
// there.
QString FrmSprav2::CurrentValueText(int i) const {
    const size_t k = size_t(i);
    switch (Fields[k].kind) {
        case FieldKind::Text:
            return Text1[k] ? Text1[k]->text() : QString();
        case FieldKind::Year:
            return Text3[k] ? Text3[k]->text() : QString();
        case FieldKind::Memo:
            return Text2[k] ? Text2[k]->toPlainText() : QString();
        case FieldKind::List:
            return Cm1[k] ? QString::number(Cm1[k]->currentIndex()) : QString();
        case FieldKind::ListSecondStyle:
            return Cm2[k] ? Cm2[k]->currentText() : QString();
        case FieldKind::CheckBox:
            return Ch1[k] && Ch1[k]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        case FieldKind::Date:
            // Assumes a Date field's DT1 control is a DateField.
            return DT1[k] ? kv::convert::FormatDate(static_cast<DateField*>(DT1[k])->value())
                          : QString();
        case FieldKind::Time:
            return DT1[k] ? kv::convert::FormatTime(DT1[k]->time()) : QString();
        default:
            return {};
    }
}

void FrmSprav2::FieldChanged(int i) {
    if (IsLoading) return;
    const QString& tag = Tag[size_t(i)];
    // Lists and checkboxes compare numerically, so Tag "-1" against index "2" differs. Other kinds
    // compare text exactly. Only a real difference marks the card.
    const bool differs =
        Fields[size_t(i)].kind == FieldKind::List || Fields[size_t(i)].kind == FieldKind::CheckBox
            ? kv::convert::Val(tag) != kv::convert::Val(CurrentValueText(i))
            : CurrentValueText(i) != tag;
    if (!differs) return;
    untouchedNew_ = false;
    MarkModified();
}

bool FrmSprav2::LeaveText(int i) {
    QLineEdit* box = Text1[size_t(i)];
    if (!box) return true;
    const TextLeave out = card::LeaveText(Fields[size_t(i)].check, box->text());
    // The box is rewritten only when the text changed, for example dots to commas.
    if (out.text != box->text()) box->setText(out.text);
    if (!out.refused) {
        factory_.Accept(i);
        return true;
    }
    // A refusal shows the number message, and false goes back through factory_.leaving.
    factory_.Refuse(i, DecimalNumberMessage());
    return false;
}

// ---- Save and closing
// -----------------------------------------------------------------------------

void FrmSprav2::Ok_Click() {
    AppState& app = App();
    CardRegisterCode = kCardCode;
    if (!app.AppDb) return;
    // Every way of saving stores what OK stores: the field she is in is left first, as Tab
    // and a click on OK leave it.
    if (!factory_.FinishFocusedField()) return;
    CardSaveTask task;
    task.fields = Fields;
    task.recordId = CardRecordId;
    task.copyMode = CardCopyMode;
    task.isModified = IsModified;
    for (int i = 0; i < int(Fields.size()); ++i) {
        const size_t k = size_t(i);
        FieldState v;
        // A field counts as existing only when it has a control that is not a plain label.
        v.exists = GetFieldControl(i) != nullptr && !qobject_cast<QLabel*>(GetFieldControl(i));
        if (Text1[k]) v.text = Text1[k]->text();
        if (Text3[k]) v.text = Text3[k]->text();
        if (Text2[k]) v.text = Text2[k]->toPlainText();
        // Cm1 lists send their index and data key; position -1 means no selection, with key 0. Cm2
        // lists send only their text.
        if (QComboBox* combo = Cm1[k] ? Cm1[k] : Cm2[k]) {
            v.text = combo->currentText();
            if (Cm1[k]) {
                v.position = combo->currentIndex();
                v.key = combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
            }
        }
        if (Ch1[k]) v.checked = Ch1[k]->isChecked() ? 1 : 0;
        // Every DT1 control sends its time, but only a DateField sends a date.
        if (DT1[k]) {
            if (auto* date = qobject_cast<DateField*>(DT1[k])) v.date = date->value();
            v.time = DT1[k]->time();
        }
        task.values.push_back(v);
    }
    const bool wasModified = IsModified;
    const CardSaveOutcome out = SaveCard(*app.AppDb, task);
    if (out.problem) {
        // An empty list she must fill leads to its book rather than only saying so.
        if (factory_.ExplainEmptyList(out.problem->field, true)) return;
        Ask(out.problem->text, Icon::Exclamation);
        factory_.FocusField(out.problem->field);
        return;
    }
    // On a store error, a card that was modified keeps its star.
    if (wasModified) MarkModified();
    if (!out.storeError.isEmpty()) {
        Ask(out.storeError, Icon::Exclamation);
        return;
    }
    // Also reached when nothing was modified. SaveCard then stores nothing and osbn stays false,
    // yet the type key is taken and the copy mode ends.
    CardRecordId = out.recordId;
    SavedTypeKey = out.savedTypeKey;
    if (out.secondRecordId) app.SecondRecordId = *out.secondRecordId;
    if (out.stored) {
        osbn = true;
        // What is stored now is what a later change is compared with.
        for (int i = 0; i < int(Fields.size()); ++i)
            Tag[size_t(i)] = CurrentValueText(i);
    }
    IsModified = false;
    CardCopyMode = false;
    app.CopyMode = false;
    setWindowTitle(UnmarkedCaption(windowTitle()));
    // Set after every save path that gets this far. Form_Load resets it to 0.
    app.RefreshAfterSave = -1;
}

bool FrmSprav2::Form_QueryUnload() {
    AppState& app = App();
    bool close = true;
    // An untouched new card closes without asking.
    if (IsModified && !untouchedNew_) {
        const Answer a = Ask(QStringLiteral("Были внесены изменения. Сохранить и закрыть? \"Да\" – "
                                            "сохранить, \"Нет\" – не сохранять, \"Отмена\" – не "
                                            "выходить."),
                             Icon::Exclamation, Buttons::YesNoCancel, Answer::Yes);
        if (a == Answer::Yes) {
            osbn = false;
            Ok_Click();
            // After Yes, the card closes only if the save really stored, because only that sets
            // osbn.
            close = osbn;
        } else if (a == Answer::No) {
            IsModified = false;
            app.CopyMode = false;
        } else {
            close = false;
        }
    } else {
        app.CopyMode = false;
    }
    // On closing, AppState gets the card's record id, which is the new key if this session saved a
    // new row.
    if (close) app.CurrentRecordId = CardRecordId;
    SetMenuVisible(false);
    return close;
}

void FrmSprav2::closeEvent(QCloseEvent* event) {
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    // Ends the modal loop that OpenVaccinationCard runs.
    done(QDialog::Rejected);
}

void FrmSprav2::Unload() {
    close();
}

void FrmSprav2::reject() {
    // Esc and the window system's own cancelling close the card as its close command does:
    // a change is asked about first.
    close();
}

void FrmSprav2::keyPressEvent(QKeyEvent* event) {
    // Enter does nothing of the window's own; Esc closes the card, as every card.
    const int key = event->key();
    // Esc with a modifier, Return and Enter are swallowed. Other keys go to QDialog.
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        reject();
        return;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Activation ---------------------------------------------------------------------------------

void FrmSprav2::SetMenuVisible(bool visible) {
    kv::core::frmMain* main = kv::core::frmMain::Instance();
    if (!main) return;
    // Losing the activation, the card leaves the menu to the window that is active now.
    if (!visible) return main->UpdateRowMenu();
    if (QMenu* menu = main->mnuDeySpr()) menu->menuAction()->setVisible(true);
}

void FrmSprav2::SetStatus(const QString& text) {
    statusText_ = text;
    if (kv::core::frmMain* main = kv::core::frmMain::Instance()) main->SetStatusText(text);
}

void FrmSprav2::Form_Activate() {
    SetMenuVisible(true);
    SetStatus(QString());
    FillVariantsList();
}

void FrmSprav2::Form_Deactivate() {
    SetMenuVisible(false);
}

bool FrmSprav2::event(QEvent* event) {
    // Activations during Form_Load are ignored.
    if (event->type() == QEvent::WindowActivate && !IsLoading) {
        if (ownModal_) {
            // Back from our own message box or editor: only the menu comes back.
            ownModal_ = false;
            SetMenuVisible(true);
        } else {
            Form_Activate();
        }
    } else if (event->type() == QEvent::WindowDeactivate) {
        Form_Deactivate();
    }
    return QDialog::event(event);
}

Answer FrmSprav2::Ask(const QString& text, Icon icon, Buttons buttons,
                      std::optional<Answer> defaultButton) {
    // ownModal_ is set before the box opens. The next activation clears it, and so does the timer
    // 300 ms after the box returns.
    ownModal_ = true;
    const Answer a = kv::messages::Show(text, icon, buttons, defaultButton);
    QTimer::singleShot(300, this, [this] { ownModal_ = false; });
    return a;
}

// ---- Allowed vaccines
// -----------------------------------------------------------------------------

int FrmSprav2::RowCount() const {
    return Спр2->topLevelItemCount();
}

int FrmSprav2::CurrentRow() const {
    QTreeWidgetItem* item = Спр2->currentItem();
    return item ? Спр2->indexOfTopLevelItem(item) : -1;
}

void FrmSprav2::SelectOnly(int row) {
    if (row < 0 || row >= RowCount()) return;
    Спр2->clearSelection();
    Спр2->setCurrentItem(Спр2->topLevelItem(row), 0, QItemSelectionModel::ClearAndSelect);
    Спр2->topLevelItem(row)->setSelected(true);
}

kv::core::RowKeys FrmSprav2::VariantKeys() const {
    return kv::core::ItemKeys(*Спр2, [](const QTreeWidgetItem& item) -> std::optional<qint32> {
        const qint32 key = VariantKey(item.text(kKeyColumn));
        // Rows whose key text gives 0 or less are left out.
        return key > 0 ? std::optional<qint32>(key) : std::nullopt;
    });
}

void FrmSprav2::FillVariantsList(bool ownDelete) {
    // The state of the rows is captured before clear(). It is handed to Keep together with the new
    // keys after the refill, with ownDelete telling apart a refill after the card's own delete.
    // Without a database the list stays empty.
    const kv::core::SeenRows seen = Спр2->Seen(VariantKeys(), ownDelete);
    Спр2->clear();
    SqlText = VariantsQuery(CardRecordId);
    if (!App().AppDb) return;
    std::vector<VariantRow> rows;
    Step([&] { rows = ReadVariants(*App().AppDb, CardRecordId); });
    for (const VariantRow& row : rows) {
        // The first column stays blank, then come the name and the key text.
        auto* item = new QTreeWidgetItem(Спр2, {QString(), row.name, row.key});
        kv::core::ApplyColumnAlignment(*item);
    }
    Спр2->Keep(seen, VariantKeys());
}

QString FrmSprav2::StepsWhat() const {
    return kv::core::WindowActionNotDone(
        windowTitle().isEmpty() ? kv::core::RegisterTitles(CardRegisterCode) : windowTitle());
}

void FrmSprav2::ShowListStatus() {
    // An empty list leaves the status as it was.
    if (RowCount() == 0) return;
    const QString text =
        kv::registers::RowStatusText(CurrentRow(), RowCount(), int(Спр2->selectedItems().size()),
                                     Спр2->selectionMode() != QAbstractItemView::SingleSelection);
    if (!text.isEmpty()) SetStatus(text);
}

void FrmSprav2::Toolbar1_ButtonClick(const QString& key) {
    QString caption = key;
    for (const ToolButton& b : kToolButtons)
        if (key == QLatin1String(b.key)) caption = QString::fromUtf8(b.caption);
    kv::core::WriteLog(QStringLiteral("Кнопка тулбара ") + caption + QStringLiteral(" (") +
                       windowTitle() + u')');
    // Keys other than these four are only logged.
    if (key == QLatin1String("keyAdd"))
        AddVariant();
    else if (key == QLatin1String("keyEdit"))
        EditVariant();
    else if (key == QLatin1String("keyCopy"))
        CopyVariant();
    else if (key == QLatin1String("keyDel"))
        DeleteSelectedVariants();
}

bool FrmSprav2::SaveFirst(bool keepRow) {
    // A saved record, not in copy mode, goes on at once. Otherwise she must agree and the save
    // must really store.
    if (CardRecordId != 0 && !CardCopyMode) return true;
    if (Ask(QStringLiteral("Необходимо сохранить прививку. Продолжить?"), Icon::Question,
            Buttons::YesNo, Answer::Yes) != Answer::Yes)
        return false;
    osbn = false;
    Ok_Click();
    if (!osbn) return false;
    // After saving a copy, the refill shows the lines copied under the new key.
    if (keepRow) FillVariantsList();
    return true;
}

void FrmSprav2::OpenVariantEditor(kv::core::OpenRequest request) {
    AppState& app = App();
    request.registerCode = kCardCode;
    // The editor ties a line to the card's own row by its key, whatever the name field shows.
    request.parentRecordId = CardRecordId;
    // The card's hand-back to its opener is its own, not the line editor's.
    const int refresh = app.RefreshAfterSave;
    const int cancelled = app.CancelledFlag;
    const qint32 savedType = app.SecondRecordId;
    app.HandOver(request);
    ownModal_ = true;
    if (VariantEditor()) VariantEditor()();
    QTimer::singleShot(300, this, [this] { ownModal_ = false; });
    app.RefreshAfterSave = refresh;
    app.CancelledFlag = cancelled;
    app.SecondRecordId = savedType;
    app.CurrentRegisterCode = kCardCode;
    CardRegisterCode = kCardCode;
    FillVariantsList();
    // Selects the line whose key matches AppState's CurrentRecordId after the editor returns, if
    // there is one.
    for (int r = 0; r < RowCount(); ++r)
        if (VariantKey(Спр2->topLevelItem(r)->text(kKeyColumn)) == app.CurrentRecordId) {
            SelectOnly(r);
            break;
        }
    app.CopyMode = false;
}

void FrmSprav2::AddVariant() {
    if (!SaveFirst(false)) return;
    OpenVariantEditor({});
}

void FrmSprav2::EditVariant() {
    if (!SaveFirst(true)) return;
    if (RowCount() == 0) return;
    kv::core::OpenRequest request;
    if (QTreeWidgetItem* item = Спр2->currentItem())
        request.recordId = VariantKey(item->text(kKeyColumn));
    // A current row whose key text gives 0 or less opens nothing.
    if (request.recordId > 0) OpenVariantEditor(request);
}

void FrmSprav2::CopyVariant() {
    if (!SaveFirst(true)) return;
    if (RowCount() == 0) {
        Ask(QStringLiteral("Нет строк для копирования!"), Icon::Exclamation);
        return;
    }
    kv::core::OpenRequest request;
    if (QTreeWidgetItem* item = Спр2->currentItem())
        request.recordId = VariantKey(item->text(kKeyColumn));
    if (request.recordId <= 0) return;
    request.copyMode = true;
    request.copySourceId = request.recordId;
    OpenVariantEditor(request);
}

void FrmSprav2::DeleteSelectedVariants() {
    AppState& app = App();
    // Nothing selected: nothing to delete, so nothing to save first or to ask.
    if (Спр2->selectedItems().isEmpty()) return;
    try {
        // Unsaved changes must be stored first. A kv::Error on the way is reported, and nothing is
        // deleted.
        if (IsModified) {
            if (Ask(QStringLiteral("Сначала необходимо сохранить прививку. Продолжить?"),
                    Icon::Question, Buttons::YesNo, Answer::Yes) != Answer::Yes)
                return;
            osbn = false;
            Ok_Click();
            if (!osbn) return;
            FillVariantsList();
        }
    } catch (const kv::Error& e) {
        SetStatus(QStringLiteral("Строка не удалена."));
        Ask(QStringLiteral("Произошла непредвиденная ошибка: ") + QString::number(e.number()) +
                u' ' + e.description() + QStringLiteral(" Строка не удалена."),
            Icon::None);
        return;
    }
    if (RowCount() == 0) return;
    std::vector<qint32> keys;
    QStringList names;
    // first is the 1-based position of the first selected row, and 0 while none is found. With
    // rows 2 and 4 selected (0-based), first is 3.
    int first = 0;
    for (int r = 0; r < RowCount(); ++r) {
        QTreeWidgetItem* item = Спр2->topLevelItem(r);
        if (!item->isSelected()) continue;
        if (first == 0) first = r + 1;
        keys.push_back(VariantKey(item->text(kKeyColumn)));
        names << u'«' + item->text(1).trimmed() + u'»';
    }
    // The question defaults to No.
    if (Ask(kv::core::DeleteQuestion(names), Icon::Exclamation, Buttons::YesNo, Answer::No) !=
        Answer::Yes) {
        Спр2->setFocus();
        return;
    }
    SetStatus(QStringLiteral("Идет удаление строк..."));
    int count = 0;
    try {
        if (app.AppDb) count = DeleteVariantLines(*app.AppDb, CardRecordId, keys);
    } catch (const kv::Error& e) {
        SetStatus(QStringLiteral("Строки не удалены."));
        kv::messages::Show(QStringLiteral("Строки не удалены: ") + e.description(),
                           kv::messages::Icon::Exclamation);
        Спр2->setFocus();
        return;
    }
    Спр2->setFocus();
    // The list is refilled and a row reselected only when some line was deleted.
    if (count > 0) {
        FillVariantsList(true);
        SelectOnly(RowAfterDelete(RowCount(), first));
    }
    SetStatus(QStringLiteral("Удалено строк: ") + QString::number(count));
}

// ---- Events
// ---------------------------------------------------------------------------------------

bool FrmSprav2::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == Спр2 && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain =
            (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
            Qt::NoModifier;
        // Up and Down update the status on release, once the current row has moved. Releases
        // always go on to the tree.
        if (type == QEvent::KeyRelease) {
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) ShowListStatus();
            return false;
        }
        // Shortcuts work only without Shift, Ctrl or Alt.
        if (!plain) return false;
        switch (key->key()) {
            case Qt::Key_Insert:
                AddVariant();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                EditVariant();
                return true;
            case Qt::Key_F9:
                CopyVariant();
                return true;
            case Qt::Key_Delete:
                DeleteSelectedVariants();
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            default:
                return false;
        }
    }
    if (watched == Спр2->viewport()) {
        // A double-click edits the current line, or adds one to an empty list.
        if (type == QEvent::MouseButtonDblClick) {
            if (RowCount() > 0)
                EditVariant();
            else
                AddVariant();
            return true;
        }
        if (type == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            // Returning false lets the view handle the press as well, so the clicked row becomes
            // current.
            mnuDSS->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return false;
        }
        if (type == QEvent::MouseButtonRelease) {
            // The click's own selection is in place once the press has been handled.
            QTimer::singleShot(0, this, [this] { ShowListStatus(); });
            return false;
        }
        return false;
    }

    const int i = factory_.FieldOf(watched);
    // Only the registered control itself is handled, not its children.
    if (i < 0 || watched != GetFieldControl(i)) return QDialog::eventFilter(watched, event);
    if (type == QEvent::FocusOut && Fields[size_t(i)].kind == FieldKind::Text) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus leaving for a popup or another window does not validate the text.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) LeaveText(i);
    }
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Shift+Enter is not offered to EnterPressed.
        if (enter && !(key->modifiers() & Qt::ShiftModifier) && factory_.EnterPressed(i))
            return true;
        // Esc closes the card, as in every card; in a list showing an offer it drops the offer
        // first, as in every list box.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            auto* list = qobject_cast<QComboBox*>(watched);
            if (!list || !kv::core::DropOffer(*list)) reject();
            return true;
        }
        // Enter and Esc reach nothing of the window's own.
        if (enter || key->key() == Qt::Key_Escape)
            return Fields[size_t(i)].kind != FieldKind::Memo || !enter;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kv::vaccination::card::ui
