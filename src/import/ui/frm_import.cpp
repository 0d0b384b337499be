#include "import/ui/frm_import.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "core/app_state.h"
#include "core/manual.h"
#include "core/setting_keys.h"
#include "core/ui/frm_main.h"
#include "core/ui/listview.h"
#include "import/sheet_reading.h"
#include "import/ui/row_list.h"
#include "platform/busy.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/workbook/workbook.h"

namespace kv::import {

namespace {

using core::App;
namespace msg = kv::messages;

// The window's measures are given in twips; 15 twips make a pixel.
int px(double twips) {
    return int(std::lround(twips / 15));
}

constexpr double kListWidthTwips = 9255;
const char kFileKey[] = "frmImpFile";
const char kFilterKey[] = "frmImpFltr";

void setStatus(const QString& text) {
    if (auto* main = core::frmMain::Instance()) main->SetStatusText(text);
}

// A list row's number in the sheet, kept on the row: the messages name it however the list is
// sorted or thinned by a check.
constexpr int kSheetRowRole = Qt::UserRole + 1;
// A cell whose text the list shows cut to its column keeps the sheet's whole text here: the runs
// judge that, and name the cut.
constexpr int kWholeTextRole = Qt::UserRole + 2;

// Her selection decides which rows OK imports: no typed key may change it. The toolkit's
// type-ahead would make the row a typed letter finds the only one selected, and one selected row
// imports every row. The list knows whether she picked rows by hand (a click, a key that moves
// or extends the selection, Ctrl+A): OK then asks before it imports.
class ImportList : public core::RowsWidget {
  public:
    using core::RowsWidget::RowsWidget;
    void keyboardSearch(const QString&) override {}
    bool PickedByHand() const { return pickedByHand_; }

  protected:
    // Every change of the selection a hand makes comes here with its event; the program's own
    // (the rows a check keeps) come without one.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const QItemSelectionModel::SelectionFlags command =
            QTreeWidget::selectionCommand(index, event);
        if (event && command != QItemSelectionModel::NoUpdate) pickedByHand_ = true;
        return command;
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::SelectAll)) pickedByHand_ = true;
        QTreeWidget::keyPressEvent(event);
    }

  private:
    mutable bool pickedByHand_ = false;
};

}  // namespace

QString SheetNote(const workbook::Workbook& book) {
    if (book.sheets.size() < 2) return QString();
    QStringList others;
    for (size_t i = 0; i < book.sheets.size(); ++i)
        if (int(i) != book.activeSheet)
            others << QStringLiteral("«") + book.sheets[i].Name() + QStringLiteral("»");
    return QStringLiteral(
               "Прочитан лист «%1» (активный лист книги). Другие листы не прочитаны: "
               "%2. Чтобы загрузить другой лист, сделайте его активным в книге и "
               "сохраните ее.")
        .arg(book.ActiveSheet().Name(), others.join(QStringLiteral(", ")));
}

void OpenImportWindow(RegisterCode code) {
    App().CurrentRegisterCode = code;
    frmImport window(msg::DialogParent());
    if (window.Form_Load()) msg::Exec(window);
}

frmImport::frmImport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Импорт данных"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(px(9270), px(5760));

    list_ = new ImportList(this);
    list_->setObjectName(QStringLiteral("Спр"));
    list_->setGeometry(0, 0, px(9255), px(5055));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setAllColumnsShowFocus(true);
    // Rows of one line each: the list measures one row, not every row's texts (a sheet may
    // repeat a text of thousands of characters in all its rows).
    list_->setUniformRowHeights(true);
    list_->header()->setSectionsClickable(true);
    list_->header()->setSortIndicatorShown(false);
    connect(list_->header(), &QHeaderView::sectionClicked, this,
            &frmImport::SortImportListByColumn);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setGeometry(0, px(5100), px(9135), px(255));
    label_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));

    auto button = [this](const char* name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(px(left), px(5400), px(1215), px(315));
        b->setAutoDefault(false);
        return b;
    };
    ok_ = button("OKButton", QStringLiteral("OK"), 0);
    check_ = button("CheckIt", QStringLiteral("Проверка"), 1320);
    cancel_ = button("CancelButton", QStringLiteral("Отмена"), 2640);
    help_ = button("Комманда2", QStringLiteral("Помощь"), 3960);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &frmImport::OKButton_Click);
    connect(check_, &QPushButton::clicked, this, &frmImport::CheckIt_Click);
    connect(cancel_, &QPushButton::clicked, this, &frmImport::CancelButton_Click);
    connect(help_, &QPushButton::clicked, this, &frmImport::Комманда2_Click);
    setTabOrder(list_, help_);
    setTabOrder(help_, check_);
    setTabOrder(check_, cancel_);
    setTabOrder(cancel_, ok_);
}

bool frmImport::Form_Load() {
    const kv::busy::Work work(QStringLiteral("Чтение книги Excel"));
    code_ = App().CurrentRegisterCode;
    columns_ = ColumnSetOf(code_);
    if (columns_.empty()) {
        msg::Show(QStringLiteral("Для этого журнала импорт данных не предусмотрен."),
                  msg::Icon::Information);
        return false;
    }

    const QString user = core::kUserSection;
    const QString folder =
        settings::GetSetting(user, QLatin1String(kFileKey), files::ProgramFolder());
    int filterIndex = 1;
    try {
        filterIndex = int(convert::Val(
            settings::GetSetting(user, QLatin1String(kFilterKey), QStringLiteral("1"))));
    } catch (const Error&) {
        filterIndex = 1;
    }
    const QString path =
        msg::GetOpenFileName(QStringLiteral("Импорт"), folder,
                             QStringLiteral("Таблица Microsoft Excel (*.xls)|*.xls"), &filterIndex);
    if (path.isEmpty()) return false;  // cancelled
    if (path.trimmed().isEmpty()) {
        msg::Show(QStringLiteral("Не было выбрано имя файла."), msg::Icon::Exclamation);
        return false;
    }
    settings::SaveSetting(user, QLatin1String(kFileKey), QFileInfo(path).absolutePath());
    settings::SaveSetting(user, QLatin1String(kFilterKey), QString::number(filterIndex));

    types_.assign(columns_.size(), FieldInfo{});
    try {
        if (App().AppDb) types_ = ReadFieldTypes(*App().AppDb, code_, columns_);
    } catch (const Error&) {
        // Without the types no text is cut; the check judges the rows all the same.
    }
    buildColumns();

    std::vector<UnreadColumn> unread;
    try {
        const workbook::Workbook book = workbook::OpenWorkbook(path);
        const ImportRows rows = ReadImportRows(book.ActiveSheet(), code_, columns_, types_);
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(rows.size()));
        ImportRows::Reader reader(rows, true, {}, true);
        QStringList shown;
        for (size_t i = 0; i < rows.size(); ++i) {
            const QStringList& whole = reader.Row(i);
            shown.clear();
            shown.append(QString());
            for (qsizetype k = 0; k < whole.size(); ++k)
                shown.append(rows.Shown(size_t(k), whole[k]));
            auto* item = new core::SortableListItem(shown);
            item->setData(0, kSheetRowRole, rows.SheetRow(i));
            for (qsizetype k = 0; k < whole.size(); ++k)
                if (shown[k + 1].size() < whole[k].trimmed().size())
                    item->setData(int(k) + 1, kWholeTextRole, whole[k]);
            items.append(item);
        }
        list_->addTopLevelItems(items);
        unread = rows.UnreadColumns(&reader);
        sheetNote_ = SheetNote(book);
    } catch (const Error& e) {
        msg::Show(QStringLiteral("Произошла непредвиденная ошибка: %1 %2")
                      .arg(e.number())
                      .arg(e.description()),
                  msg::Icon::Exclamation);
        return false;
    }
    list_->show();
    if (!sheetNote_.isEmpty()) msg::Show(sheetNote_, msg::Icon::Information);
    // What the import leaves behind is named while nothing is stored: she may mend the book.
    if (!unread.empty() &&
        msg::Show(QStringLiteral("Эти столбцы книги импорт не читает: %1. Их данные не будут "
                                 "импортированы.\n\nПродолжить? «Да» - продолжить без этих "
                                 "столбцов, «Нет» - закрыть окно, ничего не импортируя.")
                      .arg(UnreadColumnsText(unread)),
                  msg::Icon::Question, msg::Buttons::YesNo, msg::Answer::Yes) != msg::Answer::Yes)
        return false;
    label_->setText(QStringLiteral("Строк: %1. Требуется проверка качества данных. Нажмите "
                                   "кнопку \"Проверка\".")
                        .arg(list_->topLevelItemCount()));
    setStatus(QStringLiteral("Данные загружены в окно диалога."));
    return true;
}

void frmImport::buildColumns() {
    QVariantList captions{QStringLiteral("Сортировка")};
    QVariantList alignments{int(core::ColumnLeft)};
    for (const ImportColumn& c : columns_) {
        captions.append(c.ImportCaption);
        alignments.append(c.ImportAlignment);
    }
    core::ListViewSetColumns(*list_, captions, alignments);
    list_->header()->setMinimumSectionSize(0);
    list_->setColumnWidth(0, 0);
    for (size_t i = 0; i < columns_.size(); ++i) {
        const double divisor = columns_[i].ImportWidthDivisor;
        list_->setColumnWidth(int(i) + 1,
                              divisor > 0 ? px(std::round(kListWidthTwips / divisor)) : 0);
    }
}

std::vector<QStringList> frmImport::rowsOf(const QList<int>& items, std::vector<int>* numbers,
                                           bool* cut) const {
    std::vector<QStringList> rows;
    rows.reserve(size_t(items.size()));
    numbers->clear();
    if (cut) *cut = false;
    for (int index : items) {
        const QTreeWidgetItem* item = list_->topLevelItem(index);
        numbers->push_back(item->data(0, kSheetRowRole).toInt());
        QStringList cells;
        cells.reserve(qsizetype(columns_.size()));
        for (size_t k = 0; k < columns_.size(); ++k) {
            const QVariant whole = item->data(int(k) + 1, kWholeTextRole);
            cells.append(whole.isValid() ? whole.toString() : item->text(int(k) + 1));
            if (cut && whole.isValid()) *cut = true;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

ImportPass frmImport::makePass(const std::vector<int>& numbers) const {
    ImportPass pass(*App().AppDb, code_, columns_, types_);
    pass.NumberRows(numbers);
    pass.SetKeepKnownPersons(keepKnownPersons_);
    pass.SetKeepStrayLetters(keepStrayLetters_);
    pass.SetHeadOff(headOff_);
    pass.SetKeepCutTexts(keepCutTexts_);
    return pass;
}

// The rows refused go all at once: taken one by one, each would make the list move every row
// after it. The rows kept stay in their order, selected as they were.
void frmImport::removeRows(const std::vector<bool>& keep) {
    const int count = list_->topLevelItemCount();
    if (std::all_of(keep.begin(), keep.end(), [](bool k) { return k; })) return;
    // The rows above those taken away stay where she sees them.
    const auto sheetRows = [this] {
        return core::ItemKeys(*list_, [](const QTreeWidgetItem& item) -> std::optional<qint32> {
            return item.data(0, kSheetRowRole).toInt();
        });
    };
    const core::SeenRows seen = list_->Seen(sheetRows(), true);
    QList<QTreeWidgetItem*> kept, refused, selected;
    QTreeWidgetItem* current = list_->currentItem();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (size_t(i) >= keep.size() || keep[size_t(i)]) {
            kept.append(item);
            if (item->isSelected()) selected.append(item);
        } else {
            item->setText(0, QStringLiteral("удалить"));
            refused.append(item);
        }
    }
    list_->invisibleRootItem()->takeChildren();
    list_->addTopLevelItems(kept);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
    if (current && kept.contains(current))
        list_->selectionModel()->setCurrentIndex(list_->indexFromItem(current),
                                                 QItemSelectionModel::NoUpdate);
    qDeleteAll(refused);
    list_->Show(seen, sheetRows());
}

bool frmImport::askAboutRows(const std::vector<bool>& flagged, const CheckOutcome& outcome,
                             const std::vector<int>& numbers, bool& asked, const QString& heading,
                             const QString& question) {
    if (asked) return false;
    std::vector<bool> keep(outcome.keep.size(), true);
    for (size_t i = 0; i < flagged.size(); ++i)
        keep[i] = !flagged[i];
    std::vector<RowNote> rows = LeftOutRows(keep, outcome.problems, numbers);
    if (rows.empty()) return false;
    asked = true;
    const QString text = heading.arg(rows.size());
    return ShowRowList(text, std::move(rows), question) == msg::Answer::Yes;
}

// Rows whose person (a child, a staff member) may be in the database already, or in an earlier
// row, are named once beside that person, and she chooses whether they are imported all the
// same; «Нет», the default, leaves them out.
bool frmImport::askAboutKnownPersons(const CheckOutcome& outcome, const std::vector<int>& numbers) {
    const bool staff = code_ == core::RegStaff;
    const bool yes =
        askAboutRows(outcome.knownPerson, outcome, numbers, askedKnownPersons_,
                     staff ? QStringLiteral("Сотрудники, которые уже есть в базе данных или "
                                            "повторяются в книге: %1.")
                           : QStringLiteral("Дети, которые уже есть в базе данных или повторяются "
                                            "в книге: %1."),
                     staff ? QStringLiteral("Импортировать их еще раз? «Да» - добавить этих "
                                            "сотрудников повторно, «Нет» - не импортировать эти "
                                            "строки.")
                           : QStringLiteral("Импортировать их еще раз? «Да» - добавить этих детей "
                                            "повторно, «Нет» - не импортировать эти строки."));
    keepKnownPersons_ = keepKnownPersons_ || yes;
    return yes;
}

// A name whose word holds a letter of another alphabet («Сora» with the Russian «С») is never
// rewritten on a guess: the rows are named with the letters before anything is stored, and she
// chooses whether they are imported as written; «Нет», the default, leaves them out.
bool frmImport::askAboutStrayLetters(const CheckOutcome& outcome, const std::vector<int>& numbers) {
    const bool yes =
        askAboutRows(outcome.strayLetters, outcome, numbers, askedStrayLetters_,
                     QStringLiteral("Строки, в именах которых есть буквы другого алфавита: %1."),
                     QStringLiteral("Импортировать эти строки? «Да» - записать имена так, как они "
                                    "написаны в книге, «Нет» - не импортировать эти строки."));
    keepStrayLetters_ = keepStrayLetters_ || yes;
    return yes;
}

// A row whose head is off (a child not released, a staff member not dismissed) while fields
// under it are filled would show them under a head she sees off: the rows are named before
// anything is stored, and she chooses how they are imported; the default leaves them out.
void frmImport::askAboutHeadOff(const CheckOutcome& outcome, const std::vector<int>& numbers) {
    if (askedHeadOff_) return;
    std::vector<bool> keep(outcome.keep.size(), true);
    for (size_t i = 0; i < outcome.headOff.size() && i < keep.size(); ++i)
        keep[i] = !outcome.headOff[i];
    std::vector<RowNote> rows = LeftOutRows(keep, outcome.problems, numbers);
    if (rows.empty()) return;
    askedHeadOff_ = true;
    QStringList heads;
    for (const QString& caption : makePass({}).HeadCaptions())
        heads << QStringLiteral("«") + caption + QStringLiteral("»");
    const QString heading =
        QStringLiteral(
            "Строки, в которых поле %1 не отмечено, а поля, которые к нему относятся, "
            "заполнены: %2.")
            .arg(heads.join(QStringLiteral(", ")))
            .arg(rows.size());
    const int chosen = ShowRowChoice(
        heading, std::move(rows),
        QStringLiteral("Как импортировать эти строки? «Как в книге» - записать все значения так, "
                       "как они есть в книге; «Без этих значений» - записать строки, оставив эти "
                       "поля пустыми; «Не импортировать» - не импортировать эти строки."),
        {QStringLiteral("Как в книге"), QStringLiteral("Без этих значений"),
         QStringLiteral("Не импортировать")});
    headOff_ = chosen == 0 ? HeadOff::AsWritten : chosen == 1 ? HeadOff::Emptied : HeadOff::Refused;
}

void frmImport::askAboutPersons(ImportPass& pass, const std::vector<QStringList>& rows,
                                CheckOutcome& outcome, const std::vector<int>& numbers) {
    if (!askedHeadOff_) {
        askAboutHeadOff(outcome, numbers);
        if (headOff_ != HeadOff::Refused) {
            pass.SetHeadOff(headOff_);
            outcome = pass.Check(rows);
        }
    }
    if (askAboutStrayLetters(outcome, numbers)) {
        pass.SetKeepStrayLetters(true);
        outcome = pass.Check(rows);
    }
    if (askAboutKnownPersons(outcome, numbers)) {
        pass.SetKeepKnownPersons(true);
        outcome = pass.Check(rows);
    }
}

// A text longer than its column is never cut unseen: the rows are named with each cut cell, what
// it keeps and what it loses, before anything is stored, and she chooses; the default goes back
// to the list with nothing done. Asked last, so that the rows named are those stored but for the
// cut.
bool frmImport::askAboutCutTexts(ImportPass& pass, const std::vector<QStringList>& rows,
                                 CheckOutcome& outcome, const std::vector<int>& numbers,
                                 bool importing) {
    if (askedCutTexts_) return true;
    std::vector<bool> keep(outcome.keep.size(), true);
    for (size_t i = 0; i < outcome.cut.size() && i < keep.size(); ++i)
        keep[i] = !outcome.cut[i];
    std::vector<RowNote> cut = LeftOutRows(keep, outcome.problems, numbers);
    if (cut.empty()) return true;
    // Counted before the rows are handed over: the order a call's arguments are made in is the
    // compiler's.
    const QString heading =
        QStringLiteral("Строки, в которых текст длиннее, чем вмещает поле базы данных: %1.")
            .arg(cut.size());
    const int chosen = ShowRowChoice(
        heading, std::move(cut),
        QStringLiteral("Импортировать эти строки с обрезанным текстом? «Да» - записать текст, "
                       "обрезанный по размеру поля; «Нет» - не импортировать эти строки; "
                       "«Отмена» - ") +
            (importing ? QStringLiteral("вернуться к списку, ничего не импортируя.")
                       : QStringLiteral("прервать проверку, список останется как был.")),
        {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")});
    if (chosen == 2) return false;
    askedCutTexts_ = true;
    keepCutTexts_ = chosen == 0;
    if (keepCutTexts_) {
        pass.SetKeepCutTexts(true);
        outcome = pass.Check(rows);
    }
    return true;
}

void frmImport::CheckIt_Click() {
    if (!App().AppDb) return;
    setStatus(QStringLiteral("Идет проверка данных."));
    const kv::busy::Work work(QStringLiteral("Проверка данных"));
    QList<int> all;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        all.append(i);
    std::vector<int> numbers;
    const std::vector<QStringList> rows = rowsOf(all, &numbers);
    ImportPass pass = makePass(numbers);
    CheckOutcome outcome = pass.Check(rows);
    // A database it cannot read is named, and the list stays as it was.
    if (!outcome.failure.isEmpty()) {
        label_->setText(QStringLiteral("Проверка не выполнена."));
        setStatus(QStringLiteral("Проверка не выполнена."));
        msg::Show(QStringLiteral("Проверка не выполнена: базу данных не удалось прочитать. "
                                 "Ошибка: %1")
                      .arg(outcome.failure),
                  msg::Icon::Exclamation);
        list_->setFocus();
        return;
    }
    askAboutPersons(pass, rows, outcome, numbers);
    if (!askAboutCutTexts(pass, rows, outcome, numbers, false)) {
        setStatus(QStringLiteral("Проверка прервана."));
        list_->setFocus();
        return;
    }
    removeRows(outcome.keep);
    label_->setText(QStringLiteral("Строк к добавлению: %1").arg(outcome.count));
    setStatus(QStringLiteral("Проверка завершена."));
    if (std::vector<RowNote> removed = LeftOutRows(outcome, numbers); !removed.empty()) {
        const QString heading = QStringLiteral("Исключено строк: %1.").arg(removed.size());
        ShowRowList(heading, std::move(removed));
    }
    list_->setFocus();
}

// Asked before anything is stored, while she can still go back to the list: a selection of a
// few rows is easily left from a look at them, and one row picked by hand is no sign that she
// wants them all. `selected`: the rows OK imports; `all`: whether they are every row.
bool frmImport::selectionImported(int selected, bool all) {
    const int count = list_->topLevelItemCount();
    QString text;
    if (!all)
        text = QStringLiteral(
                   "Выделено строк: %1 из %2. Импортировать только выделенные строки? "
                   "«Да» - импортировать выделенные строки, остальные (%3) не "
                   "импортировать; «Нет» - вернуться к списку.")
                   .arg(selected)
                   .arg(count)
                   .arg(count - selected);
    else if (list_->selectedItems().isEmpty())
        text = QStringLiteral(
                   "Ни одна строка не выделена. Импортировать все строки (%1)? «Да» - "
                   "импортировать все строки; «Нет» - вернуться к списку.")
                   .arg(count);
    else
        text = QStringLiteral(
                   "Выделены все строки: %1. Импортировать их? «Да» - импортировать "
                   "все строки; «Нет» - вернуться к списку.")
                   .arg(count);
    return msg::Show(text, msg::Icon::Question, msg::Buttons::YesNo, msg::Answer::Yes) ==
           msg::Answer::Yes;
}

void frmImport::OKButton_Click() {
    if (!App().AppDb) return;
    // The rows she selected where she picked them by hand, or where two or more are selected;
    // otherwise every row. Either is asked whenever she picked rows by hand or left some out.
    QList<int> chosen;
    const int count = list_->topLevelItemCount();
    for (int i = 0; i < count; ++i)
        if (list_->topLevelItem(i)->isSelected()) chosen.append(i);
    const bool byHand = static_cast<const ImportList*>(list_)->PickedByHand();
    const bool onlySelected = !chosen.isEmpty() && (byHand || chosen.size() >= 2);
    const int unselected = onlySelected ? count - int(chosen.size()) : 0;
    if ((byHand || unselected > 0) &&
        !selectionImported(onlySelected ? int(chosen.size()) : count, unselected == 0)) {
        list_->setFocus();
        return;
    }
    if (!onlySelected) {
        chosen.clear();
        for (int i = 0; i < count; ++i)
            chosen.append(i);
    }
    setStatus(QStringLiteral("Идет импорт данных."));
    const kv::busy::Work work(QStringLiteral("Импорт данных"));
    std::vector<int> numbers;
    bool cut = false;
    const std::vector<QStringList> rows = rowsOf(chosen, &numbers, &cut);
    ImportPass pass = makePass(numbers);
    // Children and staff already there, names with letters of another alphabet, heads off with
    // fields under them filled, and texts longer than their columns are asked about before
    // anything is stored.
    const bool persons = (code_ == core::RegChildren || code_ == core::RegStaff) &&
                         (!askedKnownPersons_ || !askedStrayLetters_ || !askedHeadOff_);
    const bool cutTexts = cut && !askedCutTexts_;
    if (persons || cutTexts) {
        CheckOutcome outcome = pass.Check(rows);
        if (persons) askAboutPersons(pass, rows, outcome, numbers);
        if (cutTexts && !askAboutCutTexts(pass, rows, outcome, numbers, true)) {
            setStatus(QStringLiteral("Импорт отменен."));
            list_->setFocus();
            return;
        }
    }
    const ImportOutcome outcome = pass.Import(rows);
    accept();
    if (!outcome.failure.isEmpty()) {
        msg::Show(QStringLiteral("Импорт не выполнен, база данных осталась без изменений. "
                                 "Ошибка: %1")
                      .arg(outcome.failure),
                  msg::Icon::Exclamation);
        setStatus(QStringLiteral("Импорт не выполнен."));
        return;
    }
    // Every row left out is named, whether or not a check ran before; so are the rows she
    // did not select, the rows whose names were written with the letters she reads, and those
    // whose texts were cut to their columns.
    QString report = QStringLiteral("Импортировано строк: %1.").arg(outcome.count);
    if (unselected > 0)
        report += QStringLiteral("\nНе выделены и не импортированы строки: %1.").arg(unselected);
    const qsizetype left = std::count(outcome.keep.begin(), outcome.keep.end(), false);
    const qsizetype changed = std::count_if(outcome.changes.begin(), outcome.changes.end(),
                                            [](const QString& c) { return !c.isEmpty(); });
    const qsizetype cutRows = std::count_if(outcome.cuts.begin(), outcome.cuts.end(),
                                            [](const QString& c) { return !c.isEmpty(); });
    if (left > 0) report += QStringLiteral("\nНе импортировано строк: %1.").arg(left);
    if (changed > 0)
        report += QStringLiteral(
                      "\nСтрок, в которых знаки, похожие на русские буквы, записаны "
                      "русскими буквами: %1.")
                      .arg(changed);
    if (cutRows > 0)
        report +=
            QStringLiteral("\nСтрок, в которых текст обрезан по размеру поля: %1.").arg(cutRows);
    if (left == 0 && changed == 0 && cutRows == 0)
        msg::Show(report, unselected > 0 ? msg::Icon::Exclamation : msg::Icon::Information);
    else
        ShowRowList(report, ImportedRowNotes(outcome, numbers));
    setStatus(QStringLiteral("Импорт завершен."));
}

void frmImport::CancelButton_Click() {
    reject();
}

void frmImport::Комманда2_Click() {
    core::OpenUserManual();
}

void frmImport::SortImportListByColumn(int column) {
    if (column <= 0) return;
    if (column == sortColumn_) descending_ = !descending_;
    sortColumn_ = column;
    const int type = size_t(column - 1) < types_.size() ? types_[size_t(column - 1)].type : 0;
    int kind = core::SortText;
    if (type == dao::dbDate)
        kind = core::SortDate;
    else if (type >= dao::dbByte && type <= dao::dbDouble &&
             !columns_[size_t(column - 1)].isReference())
        kind = core::SortNumber;
    core::ListViewSortKeys(*list_, column + 1, descending_, kind);
}

}  // namespace kv::import
