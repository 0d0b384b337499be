// Screens of rooms, sanitary works, the sanitation register, staff medical examinations,
// event categories, clinics and events.

#include "registers/editor/screens_tables.h"

namespace kv::registers::editor {

namespace {

using namespace table_rows;

// clang-format off
const EditorField kRoomsScreens[] = {
    {RegRooms, AnyStock, 0, "Наименование", Text, "rname", 255, 2, 0, NoCheck, Unique},
    {RegRooms, AnyStock, 1, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegSanitaryWorks, AnyStock, 0, "Наименование", Text, "rwname", 255, 2, 0, NoCheck, Unique},
    {RegSanitaryWorks, AnyStock, 1, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegRoomSanitation, AnyStock, 0, "Дата", Date, "jdate", 0, 2, 0, NoCheck, Required},
    {RegRoomSanitation, AnyStock, 1, "Помещение", List, "IDR", 14, 2, 0, NoCheck, Required},
    {RegRoomSanitation, AnyStock, 2, "Санитарная работа", List, "IDRW", 15, 2, 0, NoCheck, Required},
    {RegRoomSanitation, AnyStock, 3, "Время", Time, "time1", 0, 2, 0, DecimalNumber, Required},
    {RegRoomSanitation, AnyStock, 4, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegStaffMedicalExams, AnyStock, 0, "ФИО сотрудника", List, "IDP", 16, 2, 0, NoCheck, Required},
    {RegStaffMedicalExams, AnyStock, 1, "Допущен к работе", CheckBox, "dop", 0, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 2, "Дата медосмотра", Date, "pmdate", 0, 2, 0, NoCheck, Required},
    {RegStaffMedicalExams, AnyStock, 3, "Дата предстоящего медосмотра", Date, "nextdate", 0, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 4, "Анализ на яйца гельминтов", CheckBox, "cur1", 0, 3, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 5, "Результат", Text, "angel", 255, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 6, "Дата сдачи анализа", Date, "geldate", 0, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 7, "Дата следующей сдачи анализа", Date, "nextgeldate", 0, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 8, "Санминимум", CheckBox, "cur2", 0, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 9, "Дата прохождения", Date, "sundate", 0, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 10, "Дата следующего прохождения", Date, "nextsundate", 0, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 11, "Флюрография", CheckBox, "cur3", 0, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 12, "Результат флюрографии", Text, "flur", 255, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 13, "Дата прохождения флюрографии", Date, "flurdate", 0, 2, 0, NoCheck, Optional},
    {RegStaffMedicalExams, AnyStock, 14, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegEventCategories, AnyStock, 0, "Наименование", Text, "cpwname", 255, 2, 0, NoCheck, Unique},

    {RegClinics, AnyStock, 0, "Наименование", Text, "cname", 255, 2, 0, NoCheck, Unique},
    {RegClinics, AnyStock, 1, "Краткое наименование", Text, "chname", 20, 2, 0, NoCheck, Unique},
    {RegClinics, AnyStock, 2, "Телефоны", Text, "pfone", 255, 2, 0, NoCheck, Optional},
    {RegClinics, AnyStock, 3, "Адрес", Memo, "address", 0, 2, 0, NoCheck, Optional},

    {RegEvents, AnyStock, 0, "Категория мероприятия", List, "IDCPW", 10, 2, 0, NoCheck, Required},
    {RegEvents, AnyStock, 1, "Наименование", Text, "pwname", 255, 2, 0, NoCheck, Unique},
};
// clang-format on

}  // namespace

// The span views the whole static array without owning or copying it, so callers may keep it for
// the program's life. The window code reaches these rows by position. ToggleStaffExamFields opens
// 5 to 7 from the box at 4, 9 and 10 from the box at 8, and 12 and 13 from the box at 11.
// Inserting or moving a staff examination row therefore shifts which fields each box unlocks.
std::span<const EditorField> RoomScreens() {
    // FieldChanged proposes a next date only when the field right after a date carries one of the
    // three next-date captions, using NextExaminationDate. So pmdate at 2 feeds nextdate at 3,
    // geldate at 6 feeds nextgeldate at 7, and sundate at 9 feeds nextsundate at 10. A next-date
    // row moved away from its date gets no proposal. The sanitation room field uses list kind 14,
    // the same as the storeroom climate room field.
    return kRoomsScreens;
}

}  // namespace kv::registers::editor
