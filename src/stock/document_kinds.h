#pragma once

// The five kinds of document the documents window edits: orders (23), receipts (24), issues
// (25), write-offs (26) and the dispensary register (61). Each kind is one row of data: its
// header table and key, its header fields (EditorField rows), the columns of its lines list,
// and its lines table with the column that points to the document.

#include <QString>
#include <span>
#include <vector>

#include "core/child_history.h"
#include "core/registers.h"
#include "registers/editor/editor_field.h"

namespace kv::stock {

using kv::core::RegisterCode;
using kv::registers::editor::EditorField;
using kv::registers::editor::FieldKind;

// One column of the lines list. Width = the list's width / divisor (0: no share), never less
// than minWidth (twips); align 0 left, 1 right, 2 centre.
struct LineColumn {
    const char* caption;  // UTF-8
    int divisor;
    int minWidth;
    int align;
    const char* field;  // the lines query's field; "" for the item's own text

    QString Caption() const { return QString::fromUtf8(caption); }
    QString Field() const { return QString::fromUtf8(field); }
    Qt::Alignment Alignment() const {
        return align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    }
};

struct DocumentKind {
    RegisterCode code;
    const char* headerTable;
    const char* headerKey;
    const char* dateColumn;  // "" for the dispensary register
    RegisterCode lineRegister;
    const char* lineTable;
    const char* lineKey;
    const char* linkColumn;  // the line's column that holds the document's key
    int labelColumnWidth;    // twips
    std::span<const EditorField> fields;
    std::span<const LineColumn> columns;  // column 0 is the invisible item text

    bool IsStock() const { return code != kv::core::RegDispensaryRegister; }
    QString HeaderTable() const { return QString::fromUtf8(headerTable); }
    QString HeaderKey() const { return QString::fromUtf8(headerKey); }
    QString LineTable() const { return QString::fromUtf8(lineTable); }
    QString LineKey() const { return QString::fromUtf8(lineKey); }
    QString LinkColumn() const { return QString::fromUtf8(linkColumn); }
    QString ItemName() const;  // "Заказы", ... "Диспансерный журнал"
};

// Every kind, by code ascending.
std::span<const DocumentKind> DocumentKinds();
// The kind of `code`; nullptr for a code that is no document.
const DocumentKind* FindDocumentKind(RegisterCode code);

// The days of a person's stay the documents' headers keep, for the registers that record a day
// of a person (kv::core::PersonDaysSource): a header that names a person (the dispensary
// record's child) is dated by its date fields, the first its day, the second its last day.
std::vector<kv::core::PersonDayColumns> DocumentPersonDays();

// The first field whose caption equals `caption` in upper case; 0 when none.
int FieldIndexByCaption(const DocumentKind& kind, const QString& caption);

// The lines query of the document `key`: one that gives no rows for a key below 1.
QString LinesQuery(const DocumentKind& kind, qint32 key);

}  // namespace kv::stock
