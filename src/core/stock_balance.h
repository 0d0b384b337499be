#pragma once

// The stock as the executed documents leave it, batch by batch, for the checks that keep it from
// going below zero: executing an issue or a write-off, saving a line of an executed document, and
// setting an executed receipt back to a draft.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kv::dao {
class Database;
}

namespace kv::core {

// Lines a balance leaves out, because the check puts their new state in their place: the rows of
// a line table (`expense` or `spisanie_point`) whose `column` equals `id` (one line by its `id`,
// or every line of a document by its link column).
struct LeftOutLines {
    QString table;
    QString column;
    qint32 id = 0;
};

// A batch as the executed documents leave it: whether it is in stock (an opening batch, or a
// batch of an executed receipt), the quantity it brought, and what the lines of executed issues
// and write-offs take from it, leaving out `leftOut`. Throws kv::Error when the database cannot
// be read.
struct BatchBalance {
    bool inStock = false;
    double received = 0;
    double taken = 0;
    // What is left: a batch not in stock brings nothing.
    double Remainder() const { return (inStock ? received : 0) - taken; }
};
BatchBalance ExecutedBalance(kv::dao::Database& db, qint32 batch,
                             const std::optional<LeftOutLines>& leftOut = std::nullopt);

// What a stored line of `lines` (`expense` or `spisanie_point`) takes from `batch` in the stock
// counted at `cutOff`: its stored quantity while its document is executed and dated up to then
// and the line still draws on `batch`; 0 otherwise (a draft, a later date, another batch, no such
// line). A line saved again puts its new quantity in the place of this one. Throws kv::Error when
// the database cannot be read.
double CountedLineQuantity(kv::dao::Database& db, const QString& lines, qint32 line, qint32 batch,
                           const QDate& cutOff);

// Whether taking `takes` from a batch with `remainder` left takes it below zero. Quantities are
// compared at the precision the file stores them (single-precision numbers): a ten-thousandth
// beyond the remainder is beyond it, a difference the file cannot hold is none.
bool GoesBelowZero(double remainder, double takes);

// A quantity as a message shows it: at the stored precision, at least to four decimals
// ("5,0004"), without the noise of sums ("5", not "4,99999999999999").
QString QuantityText(double quantity);

// A batch as a message names it: the medicine in quotes, then its series and sale-by date where
// the batch has them: "Анальгин" (серия "A1", реализовать до 01.06.2024).
QString BatchName(kv::dao::Database& db, qint32 batch);

// The refusal of a quantity that takes a batch below zero.
QString ShortfallText(const QString& batchName, double remainder, double takes);

// A receipt as a message names it: its number and date ("№ 12 от 05.03.2024"), the number alone
// when it has no date. Throws kv::Error when the database cannot be read.
QString ReceiptName(kv::dao::Database& db, qint32 receipt);

}  // namespace kv::core
