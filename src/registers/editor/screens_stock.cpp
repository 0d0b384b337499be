// Screens of stock document lines (orders, receipts, issues, write-offs), stock batches,
// suppliers and manufacturers.

#include "registers/editor/screens_tables.h"

namespace kv::registers::editor {

namespace {

using namespace table_rows;

// clang-format off
const EditorField kStockScreens[] = {
    {RegOrders, AnyStock, 0, "Средство", List, "IDM", 11, 2, 0, NoCheck, Required},
    {RegOrders, AnyStock, 1, "Количество", Text, "quantity", 0, 2, 0, DecimalNumber, Required},
    {RegOrders, AnyStock, 2, "Цена", Text, "cost", 0, 2, 0, NoCheck, Required},
    {RegOrders, AnyStock, 3, "Сумма", Text, "sum", 0, 2, 1, NoCheck, Optional},

    {RegReceipts, AnyStock, 0, "Средство", List, "IDM", 11, 2, 0, NoCheck, Required},
    {RegReceipts, AnyStock, 1, "Количество", Text, "quantity", 0, 2, 0, DecimalNumber, Required},
    {RegReceipts, AnyStock, 2, "Цена", Text, "cost", 0, 2, 0, NoCheck, Required},
    {RegReceipts, AnyStock, 3, "Сумма", Text, "sum", 0, 2, 1, NoCheck, Optional},
    {RegReceipts, AnyStock, 4, "Реализовать до", Date, "date_realization", 0, 2, 0, NoCheck, Required},
    {RegReceipts, AnyStock, 5, "Серия", Text, "seria", 255, 2, 0, NoCheck, Optional},
    {RegReceipts, AnyStock, 6, "Завод-изготовитель", List, "IDZ", 18, 2, 0, NoCheck, Optional},

    {RegIssues, AnyStock, 0, "Средство", List, "id_storage", 23, 2, 0, NoCheck, Required},
    // Shown only: a fractional or empty remainder must not stop the line's save.
    {RegIssues, AnyStock, 1, "Остаток на складе", Text, "", 0, 2, 1, NoCheck, Optional},
    {RegIssues, AnyStock, 2, "Количество", Text, "quantity", 0, 2, 0, DecimalNumber, Required},
    {RegIssues, AnyStock, 3, "Кому", Text, "whom", 255, 2, 0, NoCheck, Optional},

    {RegWriteOffs, AnyStock, 0, "Средство", List, "id_storage", 23, 2, 0, NoCheck, Required},
    {RegWriteOffs, AnyStock, 1, "Количество", Text, "quantity", 0, 2, 0, DecimalNumber, Required},
    {RegWriteOffs, AnyStock, 2, "Причина", Text, "why", 255, 2, 0, NoCheck, Optional},

    {RegStock, AnyStock, 0, "Средство", List, "IDM", 11, 2, 0, NoCheck, Required},
    {RegStock, AnyStock, 1, "Количество", Text, "quantity", 0, 2, 0, DecimalNumber, Required},
    {RegStock, AnyStock, 2, "Цена", Text, "cost", 0, 2, 0, NoCheck, Required},
    // Shown only: the batch keeps no sum, as the receipt line does not.
    {RegStock, AnyStock, 3, "Сумма", Text, "sum", 0, 2, 1, NoCheck, Optional},
    {RegStock, AnyStock, 4, "Реализовать до", Date, "date_realization", 0, 2, 0, NoCheck, Optional},
    {RegStock, AnyStock, 5, "Серия", Text, "seria", 255, 2, 0, NoCheck, Optional},
    {RegStock, AnyStock, 6, "Завод-изготовитель", List, "IDZ", 18, 2, 0, NoCheck, Optional},
    {RegStock, AnyStock, 7, "Дата поставки", Date, "rddate", 0, 2, 0, NotAfterToday, Optional},

    {RegSuppliers, AnyStock, 0, "Наименование", Text, "sname", 255, 2, 0, NoCheck, Unique},
    {RegSuppliers, AnyStock, 1, "Контактное лицо", Text, "contact", 255, 2, 0, NoCheck, Optional},
    {RegSuppliers, AnyStock, 2, "Телефоны", Text, "phone", 50, 2, 0, NoCheck, Optional},
    {RegSuppliers, AnyStock, 3, "Адрес", Memo, "address", 0, 2, 0, NoCheck, Optional},
    {RegSuppliers, AnyStock, 4, "Директор", Text, "director", 255, 2, 0, NoCheck, Optional},
    {RegSuppliers, AnyStock, 5, "Примечание", Memo, "notes", 0, 2, 0, NoCheck, Optional},

    {RegManufacturers, AnyStock, 0, "Наименование", Text, "zname", 255, 2, 0, NoCheck, Unique},
    {RegManufacturers, AnyStock, 1, "Краткое наименование", Text, "zshname", 50, 2, 0, NoCheck, Unique},
    {RegManufacturers, AnyStock, 2, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},
};
// clang-format on

}  // namespace

// This is a view over the static array with no copy, valid for the program's life. Choosing field
// 0 of an issue line runs ShowStockRemainder, which writes the remainder into the columnless text
// at 1. Choosing field 0 of a receipt or stock row calls RequireSeriesFields, which can make the
// series and manufacturer rows required for that opening of the window; the Optional values
// written here are only their starting state.
std::span<const EditorField> StockScreens() {
    // ComputeExpiryDate proposes the use-by date at 4. A receipt line counts from its parent
    // receipt, a stock row from its delivery date at 7, or from today when 7 is empty. A stock row
    // recomputes after a change at 7 only if a medicine is chosen at 0, field 4 still holds a
    // proposal and stock keeping is on. Moving the delivery or use-by row to another position
    // breaks this link.
    return kStockScreens;
}

}  // namespace kv::registers::editor
