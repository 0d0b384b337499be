#pragma once

// The header of a document: reading its stored row into field values, proposing the number of a
// new document, and SaveDocumentHeader, the one writer of the header row, with its field checks,
// the uniqueness of the number and the dispensary register's period rules. Refusals are shown
// through the message seam here; the outcome names the field the window is to focus.

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "stock/document_kinds.h"

namespace kv::dao {
class Database;
}

namespace kv::stock {

// One header field as the window shows it.
struct HeaderField {
    // Text fields: the text; lists: the chosen item's key (0 = none chosen); check boxes: the
    // tick; dates: the date.
    QVariant value;
    QString text;         // the shown text (a list's chosen item, "" when none)
    bool enabled = true;  // a disabled date is not stored
};

struct HeaderState {
    std::vector<HeaderField> fields;  // one per field of the kind
    QString comment;                  // stock documents' Text4
};

// The stored header row of `documentId` read into field values (texts, keys, ticks, dates; an
// empty date column of a dispensary picker reads as `today`); a new document's values (empty
// texts, no choice, today's date) when there is no row. The dispensary register's "Группа"
// is the child's group and "Снять с учета" is ticked when the row has a removal date, which
// alone enables that date. List texts are left empty for the window to fill.
HeaderState ReadHeader(kv::dao::Database& db, const DocumentKind& kind, qint32 documentId,
                       const QDate& today, bool* found = nullptr);

// The number proposed for a new stock document: the number after that of the document added
// last ("0" when none), moved on while a document of the kind already has it (at most 1000
// times).
QString ProposeDocumentNumber(kv::dao::Database& db, const DocumentKind& kind);

struct SaveRequest {
    qint32 documentId = 0;  // ParentRecordId: 0 while never saved
    bool copyMode = false;  // the window holds a copy of copySourceId not yet stored
    qint32 copySourceId = 0;
    bool copyWithoutLines = false;
    QDate today = QDate::currentDate();
    // A required list found with nothing chosen: the window may speak of it in place of the
    // refusal (an empty list's reference book offered); true when it did.
    std::function<bool(int field)> explainUnchosenList = nullptr;
};

struct SaveOutcome {
    bool saved = false;     // the row was written (RefreshAfterSave -1)
    qint32 documentId = 0;  // the row's key after the save; the request's when refused
    int focusField = -1;    // a refusal: the field to focus (-1: none)
    QString number;         // the number as stored, when a copy or a new write-off lengthened it
};

// Checks the header and writes its row: a new row for a document never saved or a copy, else
// the row `documentId`, whose lines must then agree with its date (DateRefusal). A refusal shows
// its message and writes nothing. A failure while storing
// is shown as the save error and counts as refused, so no line is ever hung on a row that is not
// there. The dispensary register's questions on a date after today are asked here too.
SaveOutcome SaveDocumentHeader(kv::dao::Database& db, const DocumentKind& kind, HeaderState& header,
                               const SaveRequest& request);

// The message of a failed store: the save error with the error's number and description.
QString SaveErrorText(long number, const QString& description);

// A refusal of a document's lines or date: its message and, for a receipt, the line (batch) to
// select.
struct LineProblem {
    QString text;
    qint32 line = 0;
    bool aboutDate = false;  // the document's date is what must change
};

// The date rule of the stock documents, one for every path that stores one: nothing is drawn
// from a batch before it came. An issue or a write-off may not be dated `date` before the arrival
// of a batch its lines draw on (an opening batch's own date, else its receipt's); a receipt may
// not be dated after the first record that draws on one of its batches and counts on it. Where
// that record was already dated before the receipt as stored, the refusal names it as the date
// to correct. The refusal of the stored document `key`, or none (other kinds have no rule);
// throws kv::Error when it cannot be read.
std::optional<LineProblem> DateRefusal(kv::dao::Database& db, const DocumentKind& kind, qint32 key,
                                       const QDate& date);
// The index of the kind's date field ("Дата"); -1 for a kind without one.
int DateFieldOf(const DocumentKind& kind);

}  // namespace kv::stock
