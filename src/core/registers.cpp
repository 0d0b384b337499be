/*
 * The catalogue behind the register lookups: one constant row per code from 0 to 71, holding its
 * table, key column, title, item name, caption field index, related code and window kind. A
 * compile-time check proves that each row sits at the index of its own code, so every lookup reads
 * kRows[code] directly with no search. Each public function first passes the code through RowAt,
 * which throws kv::Error for a code outside the allowed range. Text is stored as UTF-8 literals
 * and converted to a QString on every call. RegisterCodeByTitle is the only reverse lookup, a
 * linear scan over the titles.
 */
#include "core/registers.h"

#include <array>

#include "platform/error.h"

namespace kv::core {

namespace {

// Marks the codes past the end of RelatedRegisters; never handed out.
constexpr RegisterCode kBeyondTable = -32768;

// One register's entries. The texts are string literals that live for the whole program, and ""
// stands for none.
struct Row {
    RegisterCode code;  // kept in the row so that a misplaced row fails to compile
    const char* table;
    const char* keyField;
    const char* title;
    const char* itemName;
    // Index 0, 1 or 2 of the entry-window field shown after the item name; most rows hold 0.
    qint16 captionField;
    // -1 means no related register. The rows for codes 67 to 71 hold kBeyondTable because
    // RelatedRegisters refuses them through its shorter range.
    RegisterCode related;
    // Read by the dispatcher. Rows marked NoWindow still carry a title in some cases, such as code
    // 34.
    WindowKind window;
};

// One row per code, in code order. Texts are UTF-8.
// clang-format off
constexpr std::array<Row, RegisterTableSize> kRows{{
    {0, "INF", "IDLU", "", "Организация", 1, -1, WindowKind::NoWindow},
    {1, "USERS", "IDU", "Пользователи", "Пользователи", 0, -1, WindowKind::List},
    {2, "type_group", "IDTG", "Возрастные группы", "Возрастные группы", 0, -1, WindowKind::List},
    {3, "groupp", "IDG", "Группы", "Группы", 0, 2, WindowKind::List},
    {4, "child", "IDCH", "Дети", "Ребенок", 1, 3, WindowKind::List},
    {5, "work", "IDW", "Должности", "Должности", 0, -1, WindowKind::List},
    {6, "personal", "IDP", "Сотрудники", "Сотрудники", 0, 5, WindowKind::List},
    {7, "type_ill", "IDTI", "Виды заболеваний", "Виды заболеваний", 0, -1, WindowKind::List},
    {8, "ill", "IDI", "Заболевания", "Заболевания", 0, 7, WindowKind::List},
    {9, "j_ill", "IDJI", "Журнал учета заболеваемости детей", "Журнал учета заболеваемости детей", 0, -1, WindowKind::Grid},
    {10, "j_attend", "IDJA", "Журнал учета посещаемости детей", "Журнал учета посещаемости детей", 0, -1, WindowKind::Grid},
    {11, "room", "IDR", "Помещения", "Помещения", 0, -1, WindowKind::List},
    {12, "room_work", "IDRW", "Санитарные работы", "Санитарные работы", 0, -1, WindowKind::List},
    {13, "j_room_work", "IDJRW", "Журнал контроля санитарного состояния помещений", "Журнал контроля санитарного состояния помещений", 1, -1, WindowKind::List},
    {14, "personal_med", "IDPM", "Журнал проведения медосмотров сотрудников", "Журнал проведения медосмотров сотрудников", 1, -1, WindowKind::List},
    {15, "category_prof_work", "IDCPW", "Категории мероприятий", "Категории мероприятий", 0, -1, WindowKind::List},
    {16, "clinic", "IDC", "Обслуживающие поликлиники", "Обслуживающие поликлиники", 0, -1, WindowKind::List},
    {17, "j_prof_work", "IDJPW", "Журнал мероприятий", "Журнал мероприятий", 0, -1, WindowKind::NoWindow},
    {18, "priviv", "IDPR", "Прививки", "Прививки", 0, 55, WindowKind::List},
    {19, "j_priviv", "IDJPR", "Прививочный журнал", "Прививочный журнал", 1, -1, WindowKind::List},
    {20, "j_priviv_reaction", "IDJPRR", "Журнал реакции", "Журнал реакции", 0, -1, WindowKind::List},
    {21, "meds", "IDM", "Медикаменты/Дезинфицирующие средства", "Медикаменты/Дезинфицирующие средства", 0, -1, WindowKind::List},
    {22, "prof_work", "IDPW", "Мероприятия", "Мероприятия", 0, 15, WindowKind::List},
    {23, "orders", "id", "Заказы", "Заказы", 0, 30, WindowKind::List},
    {24, "receipt", "id", "Приход", "Приход", 0, 27, WindowKind::List},
    {25, "expence_docum", "id", "Расход", "Расход", 0, 31, WindowKind::List},
    {26, "spisanie", "id", "Списание", "Списание", 0, 32, WindowKind::List},
    {27, "storage", "id", "Остатки на складе", "Склад", 0, -1, WindowKind::List},
    {28, "supplier", "IDS", "Поставщики", "Поставщики", 0, -1, WindowKind::List},
    {29, "zavod", "IDZ", "Заводы-изготовители", "Заводы-изготовители", 0, -1, WindowKind::List},
    {30, "order_point", "id", "", "", 0, -1, WindowKind::NoWindow},
    {31, "expense", "id", "", "", 0, -1, WindowKind::NoWindow},
    {32, "spisanie_point", "id", "", "", 0, -1, WindowKind::NoWindow},
    {33, "sj_prof_work", "IDSPW", "", "", 0, -1, WindowKind::NoWindow},
    {34, "", "", "Выберите вид отчета", "Выберите вид отчета", 0, -1, WindowKind::NoWindow},
    {35, "vih", "IDV", "Выходные и праздничные дни", "Выходные и праздничные дни", 0, -1, WindowKind::Grid},
    {36, "groupp_param", "IDGP", "Направления развития", "Направления развития", 0, 42, WindowKind::List},
    {37, "param", "IDPAR", "Группы показателей", "Группы показателей", 0, 36, WindowKind::List},
    {38, "ozenka", "IDO", "Показатели", "Показатели", 0, 2, WindowKind::List},
    {39, "j_razv", "IDJR", "Журнал развития", "Журнал развития", 0, -1, WindowKind::None},
    {40, "j_razv_point", "IDJRP", "", "", 0, -1, WindowKind::NoWindow},
    {41, "balls", "IDB", "Виды результатов", "Виды результатов", 0, -1, WindowKind::List},
    {42, "prog", "IDPROG", "Программы развития", "Программы развития", 0, 3, WindowKind::List},
    {43, "", "", "", "", 0, -1, WindowKind::NoWindow},
    {44, "J_SAN", "IDJSAN", "Журнал санации полости рта", "Журнал санации полости рта", 2, -1, WindowKind::List},
    {45, "", "", "Журнал учета приема детей в Ясли-Детский сад", "Журнал учета приема детей в ясли-сад", 0, 46, WindowKind::List},
    {46, "FRIDGE", "IDFRG", "Холодильное оборудование", "Холодильное оборудование", 0, -1, WindowKind::List},
    {47, "J_TEMP_REJ", "IDJTREJ", "Журнал учета температурного режима холодильного оборудования", "Журнал учета температурного режима холодильного оборудования", 0, 3, WindowKind::Grid},
    {48, "infect_agents", "IDIAG", "Виды возбудителей", "Виды возбудителей", 0, 3, WindowKind::List},
    {49, "J_REG_PAR", "IDJRPAR", "Журнал регистрации обследуемых на возбудителей паразитарных заболеваний", "Журнал регистрации обследуемых на возбудителей паразитарных заболеваний", 1, -1, WindowKind::List},
    {50, "J_KAR", "IDJKAR", "Журнал учета карантина", "Журнал учета карантина", 1, 3, WindowKind::List},
    {51, "", "", "Выберите период, кабинет и кварцевание", "Выберите период, кабинет и кварцевание", 0, -1, WindowKind::NoWindow},
    {52, "J_DEG", "IDJDEG", "Журнал дегельминтизации", "Журнал дегельминтизации", 1, -1, WindowKind::List},
    {53, "J_TUBDISP", "IDJTD", "Журнал учета детей, направленных в туберкулезный диспансер", "Журнал учета детей, направленных в туберкулезный диспансер", 1, -1, WindowKind::List},
    {54, "FIXSTOIM", "IDFIX", "Фиксированная стоимость дня", "Фиксированная стоимость дня", 0, -1, WindowKind::List},
    {55, "med_priv", "idm", "", "", 0, -1, WindowKind::NoWindow},
    {56, "", "", "", "Прививочный журнал", 0, 19, WindowKind::NoWindow},
    {57, "j_anizm", "idjanizm", "Журнал антропометрических измерений", "Журнал антропометрических измерений", 0, -1, WindowKind::List},
    {58, "child", "IDCH", "Возраст детей", "", 0, -1, WindowKind::List},
    {59, "j_attend", "IDJA", "Журнал наблюдения за детьми", "", 0, -1, WindowKind::List},
    {60, "j_attend", "IDJA", "Журнал осмотров на педикулез", "", 0, -1, WindowKind::List},
    {61, "J_DISP", "IDJD", "Диспансерный журнал", "Диспансерный журнал", 1, 62, WindowKind::List},
    {62, "J_DISP_WAS", "IDJDW", "Контрольные явки", "Контрольные явки", 0, -1, WindowKind::NoWindow},
    {63, "j_zdor_sotrud", "idjzsotr", "Гигиенический журнал (сотрудники)", "Гигиенический журнал (сотрудники)", 0, -1, WindowKind::Grid},
    {64, "SOKR_ZNACH", "IDZNACH", "Условные обозначения", "Условное обозначение", 1, -1, WindowKind::List},
    {65, "REZ_OSV", "IDREZ", "Целевые ориентиры", "Целевой ориентир", 0, 14, WindowKind::List},
    {66, "period_ozenki", "IDPEROZ", "Периоды оценивания инд. развития", "Период оценивания инд. развития", 1, -1, WindowKind::List},
    {67, "j_razw_det", "JRD", "Журнал Инд. развития детей", "Журнал Инд. развития детей", 0, kBeyondTable, WindowKind::NoWindow},
    {68, "j_razw_det_point", "JRDP", "", "", 0, kBeyondTable, WindowKind::NoWindow},
    {69, "j_dez_dez", "JDD", "Журнал дезинфекции, дезинсекции и дератизации", "Журнал дезинфекции, дезинсекции и дератизации", 0, kBeyondTable, WindowKind::List},
    {70, "j_priviv_pers", "IDJPRP", "Прививки сотрудников", "Прививка сотрудника", 0, kBeyondTable, WindowKind::NoWindow},
    {71, "J_TEMP_VL_R", "JTVR", "Журнал учета температуры и влажности в складских помещениях", "Журнал учета температуры и влажности в складских помещениях", 0, kBeyondTable, WindowKind::Grid},
}};
// clang-format on

constexpr bool RowsInCodeOrder() {
    // Runs only at compile time, so a loop over all 72 rows costs nothing at run time.
    for (int i = 0; i < RegisterTableSize; ++i) {
        // A row out of place, such as code 5 written at index 6, makes the check false and stops
        // the build. The next test requires the marker exactly on indexes 67 to 71 and on no
        // earlier row.
        if (kRows[i].code != i) return false;
        // RelatedRegisters ends at code 66; a value beyond it would never be read.
        if ((i < RelatedRegistersSize) == (kRows[i].related == kBeyondTable)) return false;
    }
    // Reached only when every row passed both tests.
    return true;
}
// Because the check is a static_assert, a misordered or mismarked table never compiles, and RowAt
// may index by code without searching.
static_assert(RowsInCodeOrder(), "catalogue rows must be in code order, related entries up to 66");

// Marked [[noreturn]] so that RowAt needs no return value on the failing path after the call.
[[noreturn]] void ThrowOutOfRange() {
    throw kv::Error(kv::err::SubscriptOutOfRange,
                    QStringLiteral("Индекс выходит за пределы допустимого диапазона"));
}

// By default `size` covers all 72 entries, while RelatedRegisters passes 67. Code 68 is therefore
// valid here but throws there. RegisterCode is a signed qint16, so negative codes are possible and
// are rejected as well.
const Row& RowAt(RegisterCode code, int size = RegisterTableSize) {
    // This check is what keeps kRows[code] inside the array: any code below 0 or at least `size`
    // throws instead of being read.
    if (code < 0 || code >= size) ThrowOutOfRange();
    return kRows[code];
}

// Decodes on every call; nothing is cached. An empty literal yields an empty QString.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

// For example, code 9 gives "j_ill". Codes 34, 43, 45, 51 and 56 give "" because no table backs
// them.
QString RegisterTables(RegisterCode code) {
    return Text(RowAt(code).table);
}

// For example, code 23 gives "id" and code 4 gives "IDCH".
QString RegisterKeyFields(RegisterCode code) {
    return Text(RowAt(code).keyField);
}

// For example, code 44 gives 2 and code 4 gives 1.
qint16 RegisterCaptionFields(RegisterCode code) {
    return RowAt(code).captionField;
}

QString RegisterItemNames(RegisterCode code) {
    return Text(RowAt(code).itemName);
}

// The title doubles as the window's identity, so RegisterCodeByTitle depends on these texts. Codes
// such as 30 to 33 give "".
QString RegisterTitles(RegisterCode code) {
    return Text(RowAt(code).title);
}

// For example, code 4 gives 3 and code 18 gives 55. Code 67 throws even though its row holds a
// value, because the range here ends at 66.
RegisterCode RelatedRegisters(RegisterCode code) {
    return RowAt(code, RelatedRegistersSize).related;
}

// For example, code 39 gives None and code 9 gives Grid.
WindowKind RegisterWindowKind(RegisterCode code) {
    return RowAt(code).window;
}

// The reverse of RegisterTitles, searching the rows in code order.
std::optional<RegisterCode> RegisterCodeByTitle(const QString& title) {
    // Several rows have an empty title (0, 30 to 33, 43, 55 and more). Returning early keeps ""
    // from matching code 0.
    if (title.isEmpty()) return std::nullopt;
    for (const Row& row : kRows) {
        // The comparison is exact, so letter case and blanks count. The first matching row in code
        // order wins.
        if (title == Text(row.title)) return row.code;
    }
    // No row carries this title, for example a misspelled one or a dialog name with different
    // case.
    return std::nullopt;
}

}  // namespace kv::core
