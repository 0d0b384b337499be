/*
 * Shows a list of sheet rows, each with its row number and reason, in a modal dialog that can copy
 * them to the clipboard, print them through a preview, and close with OK, «Да»/«Нет» or one of
 * several named choices. RowList keeps the rows in rows_, and RowModel reads that same vector by
 * reference, so the list shows exactly what Text, CopyRows and PrintRows render. ShowRowList and
 * ShowRowChoice build the dialog under msg::DialogParent, run it through msg::Exec and turn the
 * code it closed with back into an answer or a choice's place.
 */
#include "import/ui/row_list.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/paged_document.h"
#include "platform/ui/print_preview.h"

namespace kv::import {

namespace {

namespace msg = kv::messages;

// The one title shared by the window, the printed document and its preview.
const QString kTitle = QStringLiteral("Импорт данных");

// One row as the clipboard and Text give it: row 12 with the reason "нет имени" becomes "Строка
// 12: нет имени.".
QString lineOf(const RowNote& row) {
    return QStringLiteral("Строка %1: %2.").arg(row.sheetRow).arg(row.why);
}

// The rows read where they are painted: a sheet may leave out tens of thousands of them.
class RowModel : public QAbstractTableModel {
  public:
    // Holds a reference to the dialog's rows_, not a copy, and never signals a change, so that
    // vector must keep its size while the view shows it.
    explicit RowModel(const std::vector<RowNote>& rows, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows) {}
    int rowCount(const QModelIndex& parent) const override {
        // A flat table: only the invisible root has rows, so nothing in the list expands.
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        const RowNote& row = rows_[size_t(index.row())];
        // Column 0 gives the sheet row as a number, column 1 the reason as written.
        if (role == Qt::DisplayRole)
            return index.column() == 0 ? QVariant(row.sheetRow) : QVariant(row.why);
        // The tooltip repeats the reason, for one that runs past the visible part of the list.
        if (role == Qt::ToolTipRole && index.column() == 1) return row.why;
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return int(Qt::AlignRight | Qt::AlignTop);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignTop);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Only the two column headers have text; every other header request gets an empty value.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section == 0 ? QStringLiteral("Строка") : QStringLiteral("Причина");
    }

  private:
    const std::vector<RowNote>& rows_;
};

}  // namespace

RowList::RowList(const QString& heading, std::vector<RowNote> rows, const QString& question,
                 QWidget* parent, const QStringList& choices)
    : QDialog(parent), heading_(heading), rows_(std::move(rows)) {
    setObjectName(QStringLiteral("RowList"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    // The heading can be selected with the mouse, so part of it can be copied.
    auto* label = new QLabel(heading_, this);
    label->setObjectName(QStringLiteral("Heading"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);

    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("Строки"));
    view_->setModel(new RowModel(rows_, view_));
    view_->setRootIsDecorated(false);
    view_->setAlternatingRowColors(true);
    // Whole rows are selected, several at once, which is what CopyRows reads through selectedRows.
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setAllColumnsShowFocus(true);
    // A long reason wraps within the window rather than run off its right edge.
    // A reason stands on one line, whole: the window is as wide as the longest needs (as far as
    // the screen allows), and beyond that the list scrolls across; its tooltip shows it too.
    view_->setTextElideMode(Qt::ElideNone);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionsMovable(false);
    const QFontMetrics metrics = view_->fontMetrics();
    // Column 0 is as wide as "Строка 00000": room for five-digit row numbers.
    const int number = metrics.horizontalAdvance(QStringLiteral("Строка 00000"));
    int widest = metrics.horizontalAdvance(QStringLiteral("Причина"));
    // Many rows often share one reason, so each distinct text is measured once; the width starts
    // at the header's, so short reasons still leave "Причина" whole.
    QSet<QString> measured;
    for (const RowNote& row : rows_)
        if (!measured.contains(row.why)) {
            measured.insert(row.why);
            widest = std::max(widest, metrics.horizontalAdvance(row.why));
        }
    view_->setColumnWidth(0, number);
    // Two average characters of padding beyond the widest reason.
    view_->setColumnWidth(1, widest + 2 * metrics.averageCharWidth());
    view_->installEventFilter(this);
    // Stretch factor 1: the list takes all the height the labels and buttons leave.
    layout->addWidget(view_, 1);

    if (!question.isEmpty()) {
        auto* ask = new QLabel(question, this);
        ask->setObjectName(QStringLiteral("Question"));
        ask->setWordWrap(true);
        layout->addWidget(ask);
    }

    // Copy and print at the left, the answer at the right, where a message box has it.
    auto* buttons = new QHBoxLayout;
    // Each button is named after its text so it can be found by it; autoDefault is off so a
    // focused Copy or Print is not pressed again by Enter.
    const auto add = [&](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(text);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* copy = add(QStringLiteral("Копировать"));
    QPushButton* print = add(QStringLiteral("Печать"));
    // The stretch pushes the answer buttons to the right edge.
    buttons->addStretch();
    // Then back to the list: Enter answers the window, not the command again.
    connect(copy, &QPushButton::clicked, this, [this] {
        // The selection is cleared first, so this button always copies the heading and every row
        // through Text; only Ctrl+C in the list copies a selection.
        view_->clearSelection();
        CopyRows();
        view_->setFocus();
    });
    connect(print, &QPushButton::clicked, this, [this] {
        PrintRows();
        view_->setFocus();
    });
    if (!choices.isEmpty()) {
        // Choice i closes the window with kFirstChoice + i; the last choice is the default, so
        // Enter takes it.
        for (int i = 0; i < choices.size(); ++i) {
            QPushButton* b = add(choices[i]);
            b->setDefault(i == choices.size() - 1);
            connect(b, &QPushButton::clicked, this, [this, i] { done(kFirstChoice + i); });
        }
    } else if (question.isEmpty()) {
        // With neither choices nor a question, a lone OK closes the window with Answer::Ok.
        QPushButton* ok = add(QStringLiteral("OK"));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { done(int(msg::Answer::Ok)); });
    } else {
        QPushButton* yes = add(QStringLiteral("Да"));
        QPushButton* no = add(QStringLiteral("Нет"));
        // «Нет» is the default, so Enter answers No.
        no->setDefault(true);
        connect(yes, &QPushButton::clicked, this, [this] { done(int(msg::Answer::Yes)); });
        connect(no, &QPushButton::clicked, this, [this] { done(int(msg::Answer::No)); });
    }
    layout->addLayout(buttons);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Nine tenths of the screen's available width, or 1200 pixels when no screen is known.
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : 1200;
    const int scrollBar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Width fits both columns, the scroll bar and 40 pixels of margin, within 600 and room;
    // std::max keeps the upper bound at least 600, since clamp needs its lower bound not above its
    // upper. Example: 90 + 514 + 16 + 40 = 660, kept as is on a 1920-pixel screen (room 1728).
    // Height is always 460.
    resize(std::clamp(number + view_->columnWidth(1) + scrollBar + 40, 600, std::max(600, room)),
           460);
}

QString RowList::Text() const {
    QStringList lines{heading_};
    for (const RowNote& row : rows_)
        lines << lineOf(row);
    return lines.join(u'\n');
}

void RowList::CopyRows() {
    // selectedRows gives one index per wholly selected row.
    const QModelIndexList chosen = view_->selectionModel()->selectedRows();
    if (chosen.isEmpty()) {
        QGuiApplication::clipboard()->setText(Text());
        return;
    }
    std::vector<int> at;
    for (const QModelIndex& i : chosen)
        at.push_back(i.row());
    // Rows come back in the order they were picked; sorting puts the lines in list order. A
    // partial copy leaves the heading out.
    std::sort(at.begin(), at.end());
    QStringList lines;
    for (int r : at)
        lines << lineOf(rows_[size_t(r)]);
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

void RowList::PrintRows() {
    print::Document doc;
    doc.title = kTitle;
    doc.blocks.push_back(print::Paragraph{heading_, 10, true, Qt::AlignLeft, 0, 6});
    // One table row more than the notes, for the header at row 0, so note r lands at table row r +
    // 1.
    print::Table table(int(rows_.size()) + 1, 2);
    table.headerRows = 1;
    table.rows[0][0] = {QStringLiteral("Строка"), Qt::AlignHCenter, true};
    table.rows[0][1] = {QStringLiteral("Причина"), Qt::AlignHCenter, true};
    for (size_t r = 0; r < rows_.size(); ++r) {
        table.rows[int(r) + 1][0] = {QString::number(rows_[r].sheetRow), Qt::AlignRight};
        table.rows[int(r) + 1][1] = {rows_[r].why, Qt::AlignLeft};
    }
    doc.blocks.push_back(std::move(table));
    // The preview uses the document's own page layout.
    print::ui::ShowPrintPreview(doc, doc.pageLayout, kTitle);
}

bool RowList::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the list that match the platform's Copy sequence are taken; every other
    // event goes on to the base class.
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        CopyRows();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

msg::Answer ShowRowList(const QString& heading, std::vector<RowNote> rows,
                        const QString& question) {
    RowList window(heading, std::move(rows), question, msg::DialogParent());
    const int result = msg::Exec(window);
    // Without a question the window only offered OK, so however it closed the answer is Ok.
    if (question.isEmpty()) return msg::Answer::Ok;
    // Any close other than «Да», the title bar's close button included, counts as No.
    return result == int(msg::Answer::Yes) ? msg::Answer::Yes : msg::Answer::No;
}

int ShowRowChoice(const QString& heading, std::vector<RowNote> rows, const QString& question,
                  const QStringList& choices) {
    RowList window(heading, std::move(rows), question, msg::DialogParent(), choices);
    // A window closed otherwise returns a code below kFirstChoice, so chosen falls out of range
    // and the last choice, the default, is returned.
    const int chosen = msg::Exec(window) - RowList::kFirstChoice;
    return chosen >= 0 && chosen < choices.size() ? chosen : int(choices.size()) - 1;
}

}  // namespace kv::import
