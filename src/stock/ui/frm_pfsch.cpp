#include "stock/ui/frm_pfsch.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <optional>

#include "core/app_state.h"
#include "core/data_procedures.h"
#include "core/held_person.h"
#include "core/log.h"
#include "core/placement.h"
#include "core/record_names.h"
#include "core/step.h"
#include "core/ui/combo_typeahead.h"
#include "core/ui/frm_main.h"
#include "core/ui/listview.h"
#include "core/ui/lookup_lists.h"
#include "platform/busy.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "registers/editor/ui/field_controls.h"
#include "registers/editor/ui/frm_sd1.h"
#include "reports/ui/report_preview.h"
#include "stock/document_actions.h"
#include "stock/document_lines.h"
#include "stock/stock_values.h"

namespace kv::stock::ui {

using namespace kv::core;
using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;

namespace {

using kv::core::Px;
constexpr int kSpanUnit = 3200;
constexpr int kColumnPitch = 4590;
constexpr int kRowPitch = 360;

LineEditorOpener& Opener() {
    static LineEditorOpener opener = kv::registers::editor::ui::OpenRecordEditor;
    return opener;
}

// A failure as a message says it: `text`, then the error's number and description.
QString FailureText(const QString& text, const kv::Error& e) {
    return text + QString::number(e.number()) + u' ' + e.description();
}

void SetStatus(const QString& text) {
    if (frmMain* main = frmMain::Instance()) main->SetStatusText(text);
}

struct ToolButton {
    const char* key;
    const char* tooltip;  // UTF-8
    const char* themeIcon;
    const char* ownIcon;
};
const ToolButton kButtons[] = {
    {"keyAdd", "Новая строка (Insert)", "list-add", "database-new"},
    {"keyEdit", "Изменить (открыть) (Enter)", "document-edit", "report"},
    {"keyCopy", "Копировать строку (F9)", "edit-copy", "folder-open"},
    {"keyDel", "Удалить строку (Delete)", "edit-delete", "box"},
    {nullptr, nullptr, nullptr, nullptr},
    {"keyAllDay", "Удалить все строки", "edit-clear", "box"},
    {nullptr, nullptr, nullptr, nullptr},
    {"keyPrint", "Печать", "document-print", "printer"},
};

// What a delete question says besides: the lines go at once, not with the document's OK, and
// «Отмена» on the window gives up her other changes but does not bring them back.
QString DeletedAtOnce(qsizetype lines) {
    return lines < 2 ? QStringLiteral("Строка удаляется сразу: «Отмена» в этом окне ее не вернет.")
                     : QStringLiteral("Строки удаляются сразу: «Отмена» в этом окне их не вернет.");
}

LineRow Cells(const QTreeWidgetItem* item) {
    LineRow cells;
    for (int c = 0; c < item->columnCount(); ++c)
        cells << item->text(c);
    return cells;
}

}  // namespace

LineEditorOpener SetLineEditorOpener(LineEditorOpener opener) {
    LineEditorOpener previous = std::move(Opener());
    Opener() = opener ? std::move(opener) : kv::registers::editor::ui::OpenRecordEditor;
    return previous;
}

void OpenDocumentsWindow() {
    frmPFSch window(frmMain::Instance());
    if (window.Form_Load()) kv::messages::Exec(window);
}

// ---- Window -----------------------------------------------------------------------------------

frmPFSch::frmPFSch(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPFSch"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    for (const ToolButton& b : kButtons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction* action = Toolbar1->addAction(
            QIcon::fromTheme(QString::fromLatin1(b.themeIcon),
                             QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(b.ownIcon) +
                                   QStringLiteral(".svg"))),
            QString());
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.tooltip));
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        if (key == QLatin1String("keyPrint")) {
            auto* menu = new QMenu(this);
            menu->addAction(QStringLiteral("Меню"))->setObjectName(QStringLiteral("keyMenu"));
            menu->addAction(QStringLiteral("Меню-требование"))
                ->setObjectName(QStringLiteral("keyMenuTreb"));
            action->setMenu(menu);
            if (auto* button = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(action)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    Frame1 = new QGroupBox(QStringLiteral("Данные по документу:"), this);
    Frame3 = new QWidget(Frame1);
    Спр = new kv::core::RowsWidget(Frame1);
    Спр->setObjectName(QStringLiteral("Спр"));
    // Typing a name jumps to its row.
    kv::core::SetUpRowList(*Спр, 1);
    Спр->setSortingEnabled(false);
    // The columns keep the widths the layout gives them; only the last shown one takes up the
    // rest (Form_Resize).
    Спр->header()->setStretchLastSection(false);
    Спр->installEventFilter(this);
    // A double click on the empty part of the list counts too.
    Спр->viewport()->installEventFilter(this);
    Summa = new QLabel(Frame1);
    Summa->setObjectName(QStringLiteral("Summa"));
    Frame4 = new QWidget(Frame1);
    Label2 = new QLabel(QStringLiteral("Комментарий:"), Frame4);
    Text4 = new QLineEdit(Frame4);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->installEventFilter(this);
    connect(Text4, &QLineEdit::textChanged, this, [this] {
        if (!IsLoading && Text4->text() != Text4->property("tag").toString()) MarkModified();
    });
    Frame2 = new QWidget(Frame1);
    OKButton = new QPushButton(QStringLiteral("OK"), Frame2);
    bCancel = new QPushButton(QStringLiteral("Отмена"), Frame2);
    bPrint = new QPushButton(QStringLiteral("Печать"), Frame2);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bPrint->setObjectName(QStringLiteral("bPrint"));
    OKButton->setDefault(true);
    const int left[] = {0, 1320, 2640};
    int n = 0;
    for (QPushButton* b : {OKButton, bCancel, bPrint})
        b->setGeometry(Px(left[n++]), 0, Px(1215), Px(375));
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
    connect(bPrint, &QPushButton::clicked, this, [this] { bPrint_Click(); });
    resize(Px(10500), Px(7200));
}

frmPFSch::~frmPFSch() = default;

QAction* frmPFSch::Button(const QString& key) const {
    return Toolbar1->findChild<QAction*>(key);
}

int frmPFSch::FieldIndexByCaption(const QString& caption) const {
    return Kind ? kv::stock::FieldIndexByCaption(*Kind, caption) : 0;
}

bool frmPFSch::Form_Load() {
    AppState& app = App();
    OpenedAsCopy = app.CopyMode;
    IsLoading = true;
    app.RefreshAfterSave = 0;
    IsModified = app.CopyMode || app.CurrentRecordId == 0;
    WindowRegisterCode = app.CurrentRegisterCode;
    // Every opening starts clean: a flag left by an earlier document must not let a line be
    // added to this one without its save.
    HeaderSaved = false;
    CopyWithoutLines = false;
    CloseWithoutAsking = false;
    copyOnTrial_ = false;
    draftOnTrial_ = false;
    copyLinesPending_ = false;
    Kind = FindDocumentKind(WindowRegisterCode);
    if (!Kind || !app.AppDb) return false;
    const QDate today = QDate::currentDate();
    HeaderState header = kv::stock::ReadHeader(*app.AppDb, *Kind, 0, today);
    if (app.CurrentRecordId > 0) {
        bool found = false;
        // A header that cannot be read is told as such, not as a missing document.
        if (!Step([&] {
                header =
                    kv::stock::ReadHeader(*app.AppDb, *Kind, app.CurrentRecordId, today, &found);
            })) {
            IsModified = false;
            return false;
        }
        if (!found) {
            kv::messages::Show(QStringLiteral("Не найдена ") +
                                   (app.CopyMode ? QStringLiteral("копируемая")
                                                 : QStringLiteral("редактируемая")) +
                                   QStringLiteral(" запись. Обновите окно (F5), выделите другую "
                                                  "строку."),
                               Icon::Exclamation);
            IsModified = false;
            return false;
        }
    }

    // The lines list's columns.
    Спр->hide();
    Спр->clear();
    QStringList captions;
    for (const LineColumn& c : Kind->columns)
        captions << c.Caption();
    Спр->setHeaderLabels(captions);
    for (int c = 0; c < int(Kind->columns.size()); ++c)
        Спр->headerItem()->setTextAlignment(c, Kind->columns[size_t(c)].Alignment());

    BuildHeaderFields();
    // A new record opens on the list window's group, whose children its person list offers.
    if (const PersonPicker* picker = PersonPickerOf(WindowRegisterCode);
        picker && picker->group >= 0 && app.CurrentRecordId == 0 && !app.CopyMode) {
        const QComboBox* groups = Cm1[size_t(picker->group)];
        if (groups && app.SecondRecordId > 0 &&
            groups->findData(app.SecondRecordId, kItemDataRole) >= 0)
            header.fields[size_t(picker->group)].value = app.SecondRecordId;
    }
    LoadHeader(header);
    app.ParentRecordId = app.CurrentRecordId;
    Frame3->setGeometry(Px(10), Px(200), Frame3->width(), Px(kRowPitch * headerRows_ + 240));

    if (!Kind->IsStock()) {
        Summa->hide();
        Text4->hide();
        Label2->hide();
        Frame4->hide();
        OKButton->move(bCancel->pos());
        bCancel->move(bPrint->pos());
        bPrint->setEnabled(false);
        bPrint->hide();
        if (app.CopyMode) app.ParentRecordId = 0;
    } else {
        // A copy is a new document until it is stored: its lines and sum are not the source's.
        if (app.CopyMode) app.ParentRecordId = 0;
        if (app.CopyMode || app.ParentRecordId == 0) FillNewDocumentNumber();
        Text4->setText(header.comment);
        Text4->setProperty("tag", header.comment);
        // The automatic write-off makes a new document; a copy takes its source's lines.
        if (WindowRegisterCode == RegWriteOffs && app.ParentRecordId == 0 && !app.CopyMode &&
            !WriteOffExpiredBatches())
            return false;
        if (app.CopyMode) CopyDocumentLines();
    }
    setWindowTitle(
        Kind->ItemName() + QStringLiteral(": ") +
        (app.CurrentRecordId == 0 || OpenedAsCopy ? QStringLiteral("Новое") : RecordNameText));
    IsLoading = false;
    ref();
    Form_Resize();
    return true;
}

void frmPFSch::BuildHeaderFields() {
    using kv::registers::editor::ui::FieldCell;
    kv::registers::editor::ui::FieldGrid grid(Kind->labelColumnWidth, kSpanUnit, kColumnPitch);
    grid.captionLeft = 130;
    grid.captionGap = Kind->IsStock() ? 225 : 160;
    grid.captionsLeft = !Kind->IsStock();
    grid.lockDisables = false;
    grid.timeIsDate = true;
    const auto& fields = Kind->fields;
    Tag.assign(fields.size(), QString());
    LoadedKeys.assign(fields.size(), std::nullopt);
    factory_.Begin(fields, Frame3, grid);
    factory_.changed = [this](int i) {
        switch (Kind->fields[size_t(i)].kind) {
            case FieldKind::List:
                Cm1_Click(i);
                break;
            case FieldKind::CheckBox:
                Ch1_Click(i);
                break;
            default:
                FieldChanged(i);
                break;
        }
    };
    factory_.typed = [this](int) {
        if (!IsLoading) MarkModified();
    };
    // Row by row; a long first column continues in a second one.
    int column = 0;
    int row = -1;
    headerRows_ = 0;
    for (int i = 0; i < int(fields.size()); ++i) {
        ++row;
        const FieldCell cell{column, row, row};
        Step([&] {
            factory_.MakeControl(i, cell);
            if (QComboBox* box = Cm1[size_t(i)]) {
                FillFixedList(*box, fields[size_t(i)].listOrLength);
                box->setCurrentIndex(-1);
            }
            factory_.ReportChanges(i);
        });
        factory_.MakeCaption(i, cell);
        if (column == 0) headerRows_ = row + 1;
        if (row > 17 && column == 0) {
            column = 1;
            row = -1;
        }
    }
    factory_.ChainTabOrder({Спр, Text4, OKButton, bCancel, bPrint});
}

void frmPFSch::LoadHeader(const HeaderState& header) {
    AppState& app = App();
    const int captionField = RegisterCaptionFields(WindowRegisterCode);
    for (int i = 0; i < int(Kind->fields.size()); ++i) {
        const HeaderField& v = header.fields[size_t(i)];
        Step([&] {
            if (QLineEdit* box = Text1[size_t(i)]) {
                box->setText(v.value.toString());
                Tag[size_t(i)] = box->text();
                if (i == captionField) RecordNameText = box->text();
            } else if (QComboBox* box = Cm1[size_t(i)]) {
                Tag[size_t(i)] = QStringLiteral("-1");
                if (v.value.isValid()) {
                    ChooseByKey(i, KeyOf(v.value));
                    LoadedKeys[size_t(i)] = KeyOf(v.value);
                }
                // The dispensary record's child list holds the children of the group it shows,
                // not of the group the list window handed over.
                if (!Kind->IsStock() && i == 0 && v.value.isValid() && Cm1[1]) {
                    app.SecondRecordId = KeyOf(v.value);
                    FillFixedList(*Cm1[1], Kind->fields[1].listOrLength);
                    Cm1[1]->setCurrentIndex(-1);
                }
                if (i == captionField)
                    RecordNameText = box->currentIndex() >= 0 ? box->currentText() : QString();
            } else if (QCheckBox* box = Ch1[size_t(i)]) {
                box->setChecked(v.value.toBool());
                Tag[size_t(i)] = v.value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            } else if (DateField* box = DateAt(i)) {
                // A stored day the program cannot read opens empty, for her to give; so does a
                // box switched off, which OK stores empty (a record not removed has no removal
                // day, and shows none).
                if (!AsDate(v.value).isValid() || !v.enabled) box->setAllowEmpty(true);
                box->setValue(v.enabled ? AsDate(v.value) : QDate());
                box->setEnabled(v.enabled);
                Tag[size_t(i)] = box->value().toString(Qt::ISODate);
                if (Kind->fields[size_t(i)].kind == FieldKind::Date && box->value().isValid())
                    app.DocumentDate = box->value();
            }
        });
    }
}

void frmPFSch::ChooseByKey(int i, qint32 key) {
    QComboBox* box = Cm1[size_t(i)];
    // The document's own entry that has left its list (a child since in another group) stays.
    const int index = PutBackStoredEntry(*box, Kind->fields[size_t(i)].listOrLength, key);
    box->setCurrentIndex(index);
    Tag[size_t(i)] = QString::number(index);
}

void frmPFSch::FillNewDocumentNumber() {
    const int i = FieldIndexByCaption(QStringLiteral("Номер"));
    QLineEdit* box = Text1[size_t(i)];
    if (!box) return;
    if (box->text().trimmed().isEmpty() || App().CopyMode)
        Step([&] { box->setText(ProposeDocumentNumber(*App().AppDb, *Kind)); });
}

HeaderState frmPFSch::CurrentHeader() const {
    HeaderState header;
    for (int i = 0; i < int(Kind->fields.size()); ++i) {
        HeaderField v;
        if (QLineEdit* box = Text1[size_t(i)]) {
            v.value = box->text();
            v.text = box->text();
        } else if (QComboBox* box = Cm1[size_t(i)]) {
            if (box->currentIndex() >= 0) {
                v.value = box->currentData(kItemDataRole).toInt();
                v.text = box->currentText();
            }
        } else if (QCheckBox* box = Ch1[size_t(i)]) {
            v.value = box->isChecked();
        } else if (DateField* box = DateAt(i)) {
            v.value = box->value();
            v.enabled = box->isEnabled();
        }
        header.fields.push_back(v);
    }
    header.comment = Text4->text();
    return header;
}

// ---- Change detection -------------------------------------------------------------------------

void frmPFSch::MarkModified() {
    if (!(windowTitle().contains(u'*') && IsModified))
        setWindowTitle(windowTitle() + QStringLiteral(" *"));
    IsModified = true;
}

void frmPFSch::FieldChanged(int i) {
    if (IsLoading) return;
    QString now;
    if (QLineEdit* box = Text1[size_t(i)]) now = box->text();
    if (DateField* box = DateAt(i)) now = box->value().toString(Qt::ISODate);
    if (now != Tag[size_t(i)]) MarkModified();
}

void frmPFSch::Ch1_Click(int i) {
    if (IsLoading) return;
    const bool ticked = Ch1[size_t(i)]->isChecked();
    if (!Kind->IsStock()) {
        // The removal day follows the tick as OK stores it: untick empties it, and a tick gives
        // back the day she had, or proposes today where OK takes it, after the registration
        // day; on the registration day or before it the box waits empty for her day.
        const int end = FieldIndexByCaption(QStringLiteral("Дата снятия с учета"));
        const DateField* begin =
            DateAt(FieldIndexByCaption(QStringLiteral("Дата постановки на учет")));
        if (DateField* box = DateAt(end)) {
            if (ticked) {
                box->setEnabled(true);
                const QDate today = QDate::currentDate();
                const bool todayTaken =
                    !begin || !begin->value().isValid() || begin->value() < today;
                if (box->isEmpty() && (heldRemoval_.isValid() || todayTaken))
                    box->setValue(heldRemoval_.isValid() ? heldRemoval_ : today);
            } else {
                if (!box->isEmpty()) heldRemoval_ = box->value();
                box->setAllowEmpty(true);
                box->setValue(QDate());
                box->setEnabled(false);
            }
        }
        MarkModified();
        return;
    }
    if (Tag[size_t(i)].toInt() != (ticked ? 1 : 0)) MarkModified();
}

void frmPFSch::Cm1_Click(int i) {
    if (IsLoading) return;
    QComboBox* box = Cm1[size_t(i)];
    if (Tag[size_t(i)].toInt() != box->currentIndex()) MarkModified();
    // The child list follows the group chosen, holding her child (core/ui/held_person.h); back on
    // the record's own group, its own child.
    const PersonPicker* picker = PersonPickerOf(WindowRegisterCode);
    if (!picker || i != picker->group) return;
    QComboBox* persons = Cm1[size_t(picker->person)];
    if (!persons) return;
    AppState& app = App();
    app.SecondRecordId = box->currentData(kItemDataRole).toInt();
    const int kind = Kind->fields[size_t(picker->person)].listOrLength;
    if (IsSqlList(kind)) NormaliseDocumentDate();
    personHeld_.Refill(
        *persons, LookupItems(app.AppDb.get(), kind, AppLookupInputs()),
        LoadedKeys[size_t(picker->person)], LoadedKeys[size_t(picker->group)] == app.SecondRecordId,
        [&](qint32 key) { persons->setCurrentIndex(PutBackStoredEntry(*persons, kind, key)); });
}

// ---- Lines list -------------------------------------------------------------------------------

void frmPFSch::ShowTotal(const QString& text) {
    Summa->setText(text);
    Summa->adjustSize();
    Summa->move(Frame1->width() - Summa->width() - Px(100),
                Frame1->height() - Frame2->height() - Frame4->height() - Px(340));
}

void frmPFSch::ref(bool ownDelete) {
    AppState& app = App();
    if (!app.AppDb || !Kind) return;
    // The keyboard stays on the same row number; no line is selected. The lines stay on the
    // lines she saw, a line deleted at the end included.
    const int currentRow = Спр->indexOfTopLevelItem(Спр->currentItem());
    const auto lineKeys = [this] {
        return kv::core::ItemKeys(*Спр, [](const QTreeWidgetItem& item) -> std::optional<qint32> {
            const qint32 key = LineKey(Cells(&item));
            return key != 0 ? std::optional<qint32>(key) : std::nullopt;
        });
    };
    const kv::core::SeenRows seen = Спр->Seen(lineKeys(), ownDelete);
    Спр->clear();
    QVector<LineRow> rows;
    if (!Step([&] { rows = ReadLines(*app.AppDb, *Kind, app.ParentRecordId); })) {
        // No total is recomputed from lines not read: the stored one is shown.
        if (Kind->IsStock()) ShowStoredTotal();
        Спр->show();
        return;
    }
    QList<QTreeWidgetItem*> items;
    for (const LineRow& row : rows) {
        auto* item = new QTreeWidgetItem(QStringList(row));
        for (int c = 0; c < int(Kind->columns.size()); ++c)
            item->setTextAlignment(c, Kind->columns[size_t(c)].Alignment() | Qt::AlignVCenter);
        items << item;
    }
    Спр->addTopLevelItems(items);
    {
        const kv::core::HoldStill still(*Спр);
        if (currentRow >= 0 && !items.isEmpty())
            Спр->selectionModel()->setCurrentIndex(
                Спр->model()->index(std::min(currentRow, int(items.size()) - 1), 0),
                QItemSelectionModel::NoUpdate);
    }
    Спр->Show(seen, lineKeys());
    if (Kind->IsStock()) {
        if (app.ParentRecordId != 0 && !CopyWithoutLines)
            StoreTotal();
        else
            ShowTotal(TotalText({}));
    }
    Спр->show();
}

// The total recomputed from the lines and stored. A total that cannot be stored is said, and the
// label keeps showing the one the document holds.
void frmPFSch::StoreTotal() {
    AppState& app = App();
    try {
        StoreDocumentSum(*app.AppDb, WindowRegisterCode, app.ParentRecordId);
    } catch (const kv::Error& e) {
        kv::messages::Show(
            FailureText(QStringLiteral("Не удалось сохранить сумму документа. Ошибка: "), e),
            Icon::Exclamation);
    }
    ShowStoredTotal();
}

void frmPFSch::ShowStoredTotal() {
    AppState& app = App();
    QString text = TotalText({});
    Step([&] { text = StoredTotalText(*app.AppDb, *Kind, app.ParentRecordId); });
    ShowTotal(text);
}

void frmPFSch::SelectLine(qint32 key, bool intoView) {
    for (int r = 0; r < Спр->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = Спр->topLevelItem(r);
        if (LineKey(Cells(item)) == key && !intoView) {
            Спр->SelectInPlace(r);
            if (const QString away = kv::core::OutOfViewText(*Спр, r); !away.isEmpty())
                SetStatus(away);
            return;
        }
        if (LineKey(Cells(item)) == key) {
            Спр->clearSelection();
            Спр->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

// ---- Saving -----------------------------------------------------------------------------------

void frmPFSch::ApplySave(const SaveOutcome& out) {
    AppState& app = App();
    const int numberField = Kind->IsStock() ? FieldIndexByCaption(QStringLiteral("Номер")) : -1;
    if (!out.saved) {
        app.RefreshAfterSave = 0;
        if (out.focusField >= 0) factory_.FocusField(out.focusField);
        return;
    }
    if (!out.number.isEmpty() && numberField >= 0) {
        const bool loading = IsLoading;
        IsLoading = true;
        Text1[size_t(numberField)]->setText(out.number);
        IsLoading = loading;
    }
    app.ParentRecordId = out.documentId;
    IsModified = false;
    HeaderSaved = true;
    app.RefreshAfterSave = -1;
    app.CopyMode = false;
    // Saved, the document is no longer a new one: its title names it as it would on opening.
    const int captionField = RegisterCaptionFields(WindowRegisterCode);
    if (captionField >= 0 && captionField < int(Kind->fields.size())) {
        if (QLineEdit* box = Text1[size_t(captionField)])
            RecordNameText = box->text();
        else if (QComboBox* box = Cm1[size_t(captionField)])
            RecordNameText = box->currentIndex() >= 0 ? box->currentText() : QString();
    }
    setWindowTitle(Kind->ItemName() + QStringLiteral(": ") + RecordNameText);
}

void frmPFSch::SaveDocumentHeader() {
    AppState& app = App();
    if (!IsModified || !app.AppDb) return;
    HeaderState header = CurrentHeader();
    SaveRequest request;
    request.documentId = app.ParentRecordId;
    request.copyMode = app.CopyMode;
    request.copySourceId = app.CopySourceId;
    request.copyWithoutLines = CopyWithoutLines;
    // An empty list she must fill leads to its book rather than only saying so; not inside the
    // approval's transaction, whose refusal would undo what she entered in the book.
    request.explainUnchosenList = [this, &app](int i) {
        return !app.AppDb->InTransaction() && factory_.ExplainEmptyList(i, true);
    };
    // A copy whose first save was refused takes its lines along when it is saved.
    if (app.CopyMode && copyLinesPending_) {
        const SaveOutcome out = SaveCopy(*app.AppDb, *Kind, header, request, true);
        if (out.saved) copyLinesPending_ = false;
        ApplySave(out);
        return;
    }
    ApplySave(kv::stock::SaveDocumentHeader(*app.AppDb, *Kind, header, request));
}

bool frmPFSch::SaveFirst(bool agreed) {
    if (!agreed && kv::messages::Show(
                       QStringLiteral("Для продолжения необходимо сохранить документ. Сохранить?"),
                       Icon::Question, Buttons::OkCancel) != Answer::Ok)
        return false;
    // The field she is in is left first, as a click on OK leaves it.
    if (!factory_.FinishFocusedField()) return false;
    const bool isNew = App().ParentRecordId == 0;
    IsModified = true;
    SaveDocumentHeader();
    if (App().RefreshAfterSave != -1) return false;
    // Stored only so that she can go on: given up still without lines, it goes again.
    if (isNew && Kind->IsStock()) draftOnTrial_ = true;
    return true;
}

bool frmPFSch::WriteOffExpiredBatches() {
    AppState& app = App();
    if (kv::messages::Show(QStringLiteral("Выполнить автоматическое списание?"), Icon::Exclamation,
                           Buttons::YesNo, Answer::No) != Answer::Yes)
        return true;
    std::vector<ExpiredBatch> batches;
    try {
        batches = ExpiredBatchesInStock(*app.AppDb, QDate::currentDate());
    } catch (const kv::Error& e) {
        // The document opens empty, for lines chosen by hand.
        kv::messages::Show(FailureText(QStringLiteral("Не удалось прочитать остатки на складе, "
                                                      "средства на списание не найдены. Ошибка: "),
                                       e),
                           Icon::Exclamation);
        return true;
    }
    if (batches.empty()) {
        kv::messages::Show(
            QStringLiteral("Не найдены медикаменты/дезинфицирующие средства на списание."),
            Icon::Exclamation);
        if (kv::messages::Show(QStringLiteral("Открыть документ списания?"), Icon::Exclamation,
                               Buttons::YesNo, Answer::No) == Answer::Yes)
            return true;
        CloseWithoutAsking = true;
        IsModified = false;
        return false;
    }
    HeaderState header = CurrentHeader();
    SaveRequest request;
    ApplySave(SaveWriteOffOfExpired(*app.AppDb, *Kind, header, request, batches));
    return true;
}

void frmPFSch::CopyDocumentLines() {
    AppState& app = App();
    if (!HasLines(*app.AppDb, *Kind, app.CopySourceId)) return;
    const bool withLines =
        kv::messages::Show(QStringLiteral("У копируемого документа уже был заполнен список "
                                          "медикаментов/дезинфицирующих средств. Копировать список "
                                          "медикаментов/дезинфицирующих средств?"),
                           Icon::Question, Buttons::YesNo, Answer::Yes) == Answer::Yes;
    if (!withLines) CopyWithoutLines = true;
    HeaderState header = CurrentHeader();
    SaveRequest request;
    request.copyMode = true;
    request.copySourceId = app.CopySourceId;
    request.copyWithoutLines = CopyWithoutLines;
    ApplySave(SaveCopy(*app.AppDb, *Kind, header, request, withLines));
    if (app.RefreshAfterSave == -1) {
        copyOnTrial_ = true;
    } else {
        app.ParentRecordId = 0;
        copyLinesPending_ = withLines;
    }
}

// ---- OK and closing ---------------------------------------------------------------------------

bool frmPFSch::OKButton_Click(bool saveAgreed) {
    AppState& app = App();
    if (!app.AppDb) return false;
    // Every way of saving stores what OK stores: the field she is in is left first, as Tab
    // and a click on OK leave it.
    if (!factory_.FinishFocusedField()) return false;
    if (app.ParentRecordId == 0 && !HeaderSaved && !SaveFirst(saveAgreed)) return false;
    if (Kind->IsStock()) {
        const qint32 key = app.ParentRecordId;
        bool draftWithoutQuestion = false;
        if (WindowRegisterCode == RegOrders && !HasLines(*app.AppDb, *Kind, key)) {
            draftWithoutQuestion = true;
        } else {
            // The lines are checked against the date the window shows, changed or not.
            const int dateField = FieldIndexByCaption(QStringLiteral("Дата"));
            const QDate date = DateAt(dateField) ? DateAt(dateField)->value() : QDate();
            if (const auto problem = CheckLinesForApproval(*app.AppDb, *Kind, key, date)) {
                kv::messages::Show(problem->text, Icon::Exclamation);
                if (problem->line != 0) {
                    Спр->setFocus();
                    SelectLine(problem->line);
                }
                // A message about the date leaves the focus in the date, where the change is.
                if (problem->aboutDate && DT1[size_t(dateField)])
                    DT1[size_t(dateField)]->setFocus();
                return false;
            }
        }
        // The header save and the approval state are stored together or not at all: a refused
        // or failed approval leaves the document as it was, the window open with what was typed.
        const bool modified = IsModified;
        const bool saved = HeaderSaved;
        const QString title = windowTitle();
        const QString name = RecordNameText;
        const auto keepTyped = [&] {
            IsModified = modified;
            HeaderSaved = saved;
            RecordNameText = name;
            setWindowTitle(title);
        };
        std::optional<kv::dao::Transaction> transaction;
        try {
            transaction.emplace(*app.AppDb);
        } catch (const kv::Error& e) {
            kv::messages::Show(SaveErrorText(e.number(), e.description()), Icon::Exclamation);
            return false;
        }
        if (IsModified) {
            SaveDocumentHeader();
            if (app.RefreshAfterSave == 0) return false;
        }
        // Both answers write (an executed document made a draft by «Нет»): she picks one, and a
        // question closed without an answer leaves the document as it was.
        const Answer answer = draftWithoutQuestion
                                  ? Answer::No
                                  : kv::messages::Choose(ApprovalQuestion(*Kind), Icon::Question,
                                                         Buttons::YesNo, Answer::Yes);
        if (answer == Answer::Cancel) {
            keepTyped();
            return false;
        }
        const bool approved = answer == Answer::Yes;
        if (const QString refusal = ApprovalRefusal(*app.AppDb, *Kind, key, approved);
            !refusal.isEmpty()) {
            kv::messages::Show(refusal, Icon::Exclamation);
            keepTyped();
            return false;
        }
        try {
            WriteStatus(*app.AppDb, *Kind, app.ParentRecordId, approved);
            transaction->commit();
        } catch (const kv::Error& e) {
            transaction.reset();
            kv::messages::Show(SaveErrorText(e.number(), e.description()), Icon::Exclamation);
            keepTyped();
            return false;
        }
    } else {
        if (IsModified) {
            SaveDocumentHeader();
            if (app.RefreshAfterSave == 0) return false;
        }
        const int group = FieldIndexByCaption(QStringLiteral("Группа"));
        const int end = FieldIndexByCaption(QStringLiteral("Дата снятия с учета"));
        const int begin = FieldIndexByCaption(QStringLiteral("Дата постановки на учет"));
        app.SecondRecordId = Cm1[size_t(group)]->currentData(kItemDataRole).toInt();
        app.SecondFilterId = DT1[size_t(end)]->isEnabled() ? DateAt(end)->value().year()
                                                           : DateAt(begin)->value().year();
    }
    app.RefreshAfterSave = -1;
    IsModified = false;
    HeaderSaved = false;
    app.CurrentRecordId = app.ParentRecordId;
    Unload();
    return true;
}

void frmPFSch::bCancel_Click() {
    close();
}

void frmPFSch::Unload() {
    closing_ = true;
    close();
}

bool frmPFSch::Form_QueryUnload() {
    if (closing_) return true;
    if (Kind && Kind->IsStock() && CloseWithoutAsking) return true;
    const bool emptyDraft = draftOnTrial_ && IsEmptyDocument();
    if (!IsModified && !copyOnTrial_ && !emptyDraft) return true;
    switch (kv::messages::Show(QStringLiteral("Сохранить изменения?"), Icon::Exclamation,
                               Buttons::YesNoCancel)) {
        case Answer::Yes:
            // Her «Да» is her word to save: a new document is not asked about again. A refused
            // save keeps the window, and what was typed, open.
            return OKButton_Click(true);
        case Answer::No:
            if ((copyOnTrial_ || emptyDraft) && !TakeBackTrial()) return false;
            IsModified = false;
            return true;
        default:
            return false;
    }
}

bool frmPFSch::IsEmptyDocument() const {
    // A document whose lines cannot be read is kept: nothing goes on a guess.
    try {
        return !HasLines(*App().AppDb, *Kind, App().ParentRecordId);
    } catch (const kv::Error&) {
        return false;
    }
}

// The document stored on trial (a copy stored as the window opened, or a new one stored so that
// a line could be added) goes again, with its lines; a failure is said and the window stays.
bool frmPFSch::TakeBackTrial() {
    AppState& app = App();
    try {
        kv::stock::TakeBackDocument(*app.AppDb, *Kind, app.ParentRecordId);
    } catch (const kv::Error& e) {
        kv::messages::Show(
            FailureText(copyOnTrial_ ? QStringLiteral("Не удалось удалить копию документа. "
                                                      "Ошибка: ")
                                     : QStringLiteral("Не удалось удалить несохраненный "
                                                      "документ. Ошибка: "),
                        e),
            Icon::Exclamation);
        return false;
    }
    copyOnTrial_ = false;
    draftOnTrial_ = false;
    app.ParentRecordId = 0;
    app.RefreshAfterSave = 0;
    return true;
}

void frmPFSch::Form_Unload() {
    App().CurrentRecordId = App().ParentRecordId;
}

void frmPFSch::closeEvent(QCloseEvent* event) {
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
    done(App().RefreshAfterSave == -1 ? QDialog::Accepted : QDialog::Rejected);
}

void frmPFSch::reject() {
    close();
}

// ---- Line commands ----------------------------------------------------------------------------

void frmPFSch::Toolbar1_ButtonClick(const QString& key) {
    AppState& app = App();
    // The buttons carry no caption text.
    kv::core::WriteLog(QStringLiteral("Кнопка тулбара  (") + windowTitle() + u')');
    if (app.ParentRecordId == 0 && !HeaderSaved && !SaveFirst()) return;
    if (key == QLatin1String("keyAdd"))
        AddLine();
    else if (key == QLatin1String("keyEdit"))
        EditLine();
    else if (key == QLatin1String("keyCopy"))
        CopyLine();
    else if (key == QLatin1String("keyDel"))
        DeleteSelectedLines();
    else if (key == QLatin1String("keyAllDay"))
        DeleteAllLines();
}

void frmPFSch::AddLine() {
    AppState& app = App();
    // The line editor offers and stores lines by the date the window shows: a header changed
    // since its save is saved first, under the date rule, so that no line is stored against a
    // date the document does not hold.
    const bool ask = app.ParentRecordId == 0 || IsModified || (Kind->IsStock() && !HeaderSaved);
    if (ask && !SaveFirst()) return;
    OpenLineEditor({});
}

void frmPFSch::EditLine() {
    OpenSelectedLine(false);
}

void frmPFSch::CopyLine() {
    OpenSelectedLine(true);
}

void frmPFSch::OpenSelectedLine(bool copy) {
    AppState& app = App();
    if ((app.ParentRecordId == 0 || IsModified) && !SaveFirst()) return;
    QTreeWidgetItem* item = Спр->currentItem();
    if (Спр->topLevelItemCount() == 0 || !item) return;
    const LineRow cells = Cells(item);
    kv::core::OpenRequest request;
    request.recordId = LineKey(cells);
    request.secondRecordId = DocumentKeyOf(cells);
    if (request.recordId <= 0) return;
    request.copyMode = copy;
    if (copy) request.copySourceId = request.recordId;
    OpenLineEditor(request);
}

void frmPFSch::OpenLineEditor(kv::core::OpenRequest request) {
    AppState& app = App();
    request.registerCode = WindowRegisterCode;
    // The line belongs to this document, and is offered batches by its date.
    request.parentRecordId = app.ParentRecordId;
    if (DateAt(1)) request.documentDate = DateAt(1)->value();
    if (QTreeWidgetItem* item = Спр->currentItem())
        if (const auto batch = ThirdLastKey(Cells(item))) request.currentLineId = *batch;
    app.HandOver(request);
    if (Opener()) Opener()();
    app.CurrentRegisterCode = WindowRegisterCode;
    ref();
    if (!Kind->IsStock() && windowTitle().contains(u'*')) setWindowTitle(windowTitle().chopped(2));
    app.CopyMode = false;
    const QScopedValueRollback<bool> edited(editedLine_,
                                            request.recordId != 0 && !request.copyMode);
    Form_Activate();
}

void frmPFSch::DeleteSelectedLines() {
    AppState& app = App();
    QVector<qint32> chosen;
    for (int r = 0; r < Спр->topLevelItemCount(); ++r)
        if (Спр->topLevelItem(r)->isSelected()) chosen << LineKey(Cells(Спр->topLevelItem(r)));
    if (!kv::core::AskDelete(
            kv::core::DeleteQuestion(LineNames(chosen), DeletedAtOnce(chosen.size())))) {
        Спр->setFocus();
        return;
    }
    SetStatus(QStringLiteral("Идет удаление строк..."));
    QVector<qint32> keys;
    int position = 0;
    for (int r = 0; r < Спр->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = Спр->topLevelItem(r);
        if (!item->isSelected()) continue;
        if (position == 0) position = r + 1;
        keys << LineKey(Cells(item));
    }
    int deleted = 0;
    const bool done = DeleteAndTotal(keys, [&] { deleted = DeleteLines(*app.AppDb, *Kind, keys); });
    if (!done) return;
    Спр->setFocus();
    if (deleted > 0) {
        ref(true);
        position = std::min(position, Спр->topLevelItemCount());
        Спр->clearSelection();
        if (position > 0) {
            QTreeWidgetItem* item = Спр->topLevelItem(position - 1);
            Спр->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    SetStatus(QStringLiteral("Удалено строк: ") + QString::number(deleted));
}

void frmPFSch::DeleteAllLines() {
    AppState& app = App();
    if (app.ParentRecordId == 0) return;
    // A receipt's batch that something draws on stays, as when lines are deleted one by one.
    QVector<qint32> keys;
    for (int r = 0; r < Спр->topLevelItemCount(); ++r)
        keys << LineKey(Cells(Спр->topLevelItem(r)));
    const QStringList names = LineNames(keys);
    if (!kv::core::AskDelete(kv::core::DeleteQuestion(
            names, names.isEmpty() ? QString() : DeletedAtOnce(names.size()),
            QStringLiteral("Удалить все строки") +
                (names.isEmpty() ? QString()
                                 : QStringLiteral(" (") + QString::number(names.size()) + u')') +
                u'?')))
        return;
    if (!DeleteAndTotal(keys,
                        [&] { kv::stock::DeleteAllLines(*app.AppDb, *Kind, app.ParentRecordId); }))
        return;
    Спр->clear();
    Спр->setFocus();
}

QStringList frmPFSch::LineNames(const QVector<qint32>& keys) const {
    QStringList names;
    for (qint32 key : keys) {
        QString name;
        kv::ContinueOnError("naming a line to delete", [&] {
            name = kv::core::RecordName(*App().AppDb, Kind->lineRegister, key);
        });
        names << (name.isEmpty() ? QStringLiteral("строка без названия") : name);
    }
    return names;
}

// Deletes lines by `remove` with the document's total in one transaction, unless a line's batch
// is drawn on. A refusal or a failure is said, with nothing deleted and the list as it was; false
// then.
bool frmPFSch::DeleteAndTotal(const QVector<qint32>& keys, const std::function<void()>& remove) {
    AppState& app = App();
    try {
        const QString refusal = LineDeletionRefusal(*app.AppDb, *Kind, keys);
        if (!refusal.isEmpty()) {
            SetStatus(QStringLiteral("Строка не удалена."));
            kv::messages::Show(refusal, Icon::Exclamation);
            Спр->setFocus();
            return false;
        }
        // The lines go with the document's total (DeleteLines), all or nothing.
        remove();
    } catch (const kv::Error& e) {
        SetStatus(QStringLiteral("Строка не удалена."));
        kv::messages::Show(FailureText(QStringLiteral("Произошла непредвиденная ошибка: "), e) +
                           QStringLiteral(" Строка не удалена."));
        Спр->setFocus();
        return false;
    }
    // The total was stored with the deletion: it is only shown.
    if (Kind->IsStock()) ShowStoredTotal();
    return true;
}

void frmPFSch::LinesListDblClick() {
    if (App().ParentRecordId == 0 && !HeaderSaved && !SaveFirst()) return;
    if (Спр->topLevelItemCount() == 0)
        AddLine();
    else
        EditLine();
}

void frmPFSch::bPrint_Click() {
    const kv::busy::Work work(QStringLiteral("Печать документа"));
    AppState& app = App();
    if (!app.AppDb || !Kind->IsStock()) return;
    const HeaderState header = CurrentHeader();
    const int supplier = FieldIndexByCaption(QStringLiteral("Поставщик"));
    const bool hasSupplier =
        Kind->fields[size_t(supplier)].Caption() == QStringLiteral("Поставщик");
    // A document whose lines cannot be read is not printed without them.
    steps_.Run([&] {
        kv::reports::ui::ShowReportPreview(DocumentReport(
            *app.AppDb, *Kind, app.ParentRecordId, header.fields[0].value.toString().trimmed(),
            AsDate(header.fields[1].value),
            hasSupplier ? header.fields[size_t(supplier)].text : QString(), header.comment));
    });
}

void frmPFSch::Form_Activate() {
    AppState& app = App();
    if (frmMain* main = frmMain::Instance())
        if (QMenu* menu = main->mnuDeySpr()) menu->menuAction()->setVisible(true);
    // A document never saved starts in its header, where the work is; a stored one in its
    // lines.
    if (app.ParentRecordId != 0 || !factory_.FocusFirst()) Спр->setFocus();
    if (app.RefreshAfterSave != -1) return;
    ref();
    OpenedAsCopy = false;
    CopyWithoutLines = false;
    // Her line where its edit put it in the order: the lines under her pointer stay. A new
    // line comes into view.
    SelectLine(app.CurrentRecordId, !editedLine_);
}

void frmPFSch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Resize();
    if (!shownOnce_) {
        shownOnce_ = true;
        Form_Activate();
    }
}

void frmPFSch::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmPFSch::Form_Resize() {
    if (!Kind) return;
    // Sizes that would come out negative leave their element as it is.
    const int w = width();
    const int h = height();
    const int toolbar = Toolbar1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, w, toolbar);
    const int frameW = w - Px(50);
    const int frameH = h - toolbar - Px(30);
    if (frameW <= 0 || frameH <= 0) return;
    Frame1->setGeometry(0, toolbar, frameW, frameH);
    Frame3->resize(std::max(0, frameW - Px(100)), Frame3->height());
    const int stockExtra = Kind->IsStock() ? Px(315) + Summa->sizeHint().height() : 0;
    const int listW = frameW - Px(50) - Px(50);
    const int listH = frameH - Frame3->height() - Px(1160) - stockExtra + Px(200);
    if (listW > 0 && listH > 0) {
        Спр->setGeometry(Px(50), Frame3->height() + Px(360), listW, listH);
        for (int c = 0; c < int(Kind->columns.size()); ++c) {
            const LineColumn& column = Kind->columns[size_t(c)];
            const int share = column.divisor == 0 ? 0 : listW / column.divisor;
            Спр->setColumnWidth(c, std::max(share, Px(column.minWidth)));
            Спр->setColumnHidden(c, column.divisor == 0 && column.minWidth == 0);
        }
        widenLastColumn(listW);
    }
    Frame2->setGeometry(frameW - Px(3960), frameH - Px(440), Px(3900), Px(375));
    Frame4->setGeometry(Px(50), frameH - Frame2->height() - Px(315) - Px(100), frameW - Px(100),
                        Px(315));
    Label2->setGeometry(0, 0, Label2->sizeHint().width(), Px(315));
    Text4->setGeometry(Label2->width() + Px(140), 0,
                       std::max(0, Frame4->width() - Label2->width() - Px(140)), Px(315));
    if (Kind->IsStock()) ShowTotal(Summa->text());
}

// The last shown column (a reason, a recipient, a maker) takes the width the others leave free,
// so its text is not cut while the list has room beside it; it never gets narrower than the
// layout makes it.
void frmPFSch::widenLastColumn(int listW) {
    int last = -1;
    int used = 0;
    for (int c = 0; c < Спр->columnCount(); ++c) {
        if (Спр->isColumnHidden(c)) continue;
        if (last >= 0) used += Спр->columnWidth(last);
        last = c;
    }
    if (last < 0) return;
    const int rest = listW - 2 * Спр->frameWidth() -
                     Спр->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Спр) - used;
    if (rest > Спр->columnWidth(last)) Спр->setColumnWidth(last, rest);
}

bool frmPFSch::eventFilter(QObject* watched, QEvent* event) {
    // A text box takes the focus with its whole text selected; a click puts the cursor where
    // she clicked.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    if (watched == Спр->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        LinesListDblClick();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain =
            (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (watched == Спр) {
            if (!plain) return false;
            switch (key->key()) {
                case Qt::Key_Insert:
                    AddLine();
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // The list takes Enter for its own line; OK does not run.
                    EditLine();
                    return true;
                case Qt::Key_F9:
                    CopyLine();
                    return true;
                case Qt::Key_Delete:
                    DeleteSelectedLines();
                    return true;
                default:
                    return false;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kv::stock::ui
