// Screens of the organisation, users, age groups, groups, children, posts, staff, disease
// kinds, diseases and the illness and attendance registers.

#include "registers/editor/screens_tables.h"

namespace kv::registers::editor {

namespace {

using namespace table_rows;

// The role numbers as the users' list names them. The list catalogue has no items for the
// role's list kind, which would leave a required list empty and no user could be saved.
const ListItem kRoles[] = {{"Администратор", 0}, {"Оператор", 1}, {"Пользователь", 2}};

// clang-format off
const EditorField kReferenceScreens[] = {
    {RegOrganisation, AnyStock, 0, "Наименование и местонахождение организации:", Heading, "", 0, 0, 0, NoCheck, Optional},
    {RegOrganisation, AnyStock, 1, "", Memo, "Naim", 0, 2, 0, NoCheck, Optional},
    {RegOrganisation, AnyStock, 2, "Руководитель:", Heading, "", 0, 0, 0, NoCheck, Optional},
    {RegOrganisation, AnyStock, 3, "Фамилия", Text, "FamDir", 100, 2, 0, NoCheck, Optional},
    {RegOrganisation, AnyStock, 4, "Имя", Text, "ImDir", 100, 2, 0, NoCheck, Optional},
    {RegOrganisation, AnyStock, 5, "Отчество", Text, "OtchDir", 100, 2, 0, NoCheck, Optional},

    {RegUsers, AnyStock, 0, "Пользователь", Text, "NAIM", 50, 2, 0, NoCheck, Unique},
    {RegUsers, AnyStock, 1, "Роль", List, "ROLE", 1, 2, 0, NoCheck, Required, kRoles},  // lock computed
    // Labels only: the editor never reads, shows or writes a password, so they name no column.
    {RegUsers, AnyStock, 2, "Пароль", Password, "", 15, 1, 0, NoCheck, Optional},
    {RegUsers, AnyStock, 3, "Подтверждение пароля", Password, "", 15, 1, 0, NoCheck, Optional},
    {RegUsers, AnyStock, 4, "Примечание", Memo, "MEMO", 0, 2, 0, NoCheck, Optional},

    {RegAgeGroups, AnyStock, 0, "Наименование", Text, "tgname", 255, 2, 0, NoCheck, Unique},
    {RegAgeGroups, AnyStock, 1, "Вид группы", List, "status", 0, 2, 0, NoCheck, Required},
    {RegAgeGroups, AnyStock, 2, "Год жизни", Text, "yj", 0, 2, 0, WholeNumber, Unique},

    {RegGroups, AnyStock, 0, "Номер", Text, "num", 0, 2, 0, WholeNumber, Unique},
    {RegGroups, AnyStock, 1, "Наименование", Text, "gname", 255, 2, 0, NoCheck, Unique},
    {RegGroups, AnyStock, 2, "Возрастная группа", List, "IDTG", 2, 2, 0, NoCheck, Required},
    {RegGroups, AnyStock, 3, "Существует с", Date, "", 0, 2, 0, NoCheck, Required},
    {RegGroups, AnyStock, 4, "Существует в возрастной группе с", Date, "", 0, 2, 0, NoCheck, Required},

    {RegChildren, AnyStock, 0, "Личные данные ребенка:", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 1, "Фамилия", Text, "fam", 255, 2, 0, NoCheck, Required},
    {RegChildren, AnyStock, 2, "Имя", Text, "name_sh", 255, 2, 0, NoCheck, Required},
    {RegChildren, AnyStock, 3, "Отчество", Text, "otch", 255, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 4, "Дата рождения", Date, "date_ofbirth", 0, 2, 0, NoCheck, Required},
    {RegChildren, AnyStock, 5, "Адрес", Memo, "adress", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 6, "Телефоны", Memo, "pfone", 255, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 7, "Пол", List, "pol", 4, 1, 0, NoCheck, Required},
    {RegChildren, AnyStock, 8, "Родители", Memo, "parents", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 9, "Свидетельство о рождении", Text, "svid_ofbirth", 255, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 10, "Медицинский полис", Text, "police", 255, 2, 0, NoCheck, UniqueWhenFilled},
    {RegChildren, AnyStock, 11, "СНИЛС", Text, "snils", 255, 2, 0, NoCheck, UniqueWhenFilled},
    {RegChildren, AnyStock, 12, "Данные об аллергиях/заболеваниях:", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 13, "Обслуживающая поликлиника", List, "IDC", 5, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 14, "Заболевание", List, "IDI1", 6, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 15, "Заболевание", List, "IDI2", 6, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 16, "Заболевание", List, "IDI3", 6, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 17, "Общее:", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 18, "Группа", List, "IDG", 3, 2, 0, NoCheck, Required},
    {RegChildren, AnyStock, 19, "Дата зачисления", Date, "date_arrival", 0, 2, 0, NotAfterToday, Required},
    {RegChildren, AnyStock, 20, "Статус", List, "status", 7, 1, 0, NoCheck, Required},
    {RegChildren, AnyStock, 21, "Данные о выпуске:", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 22, "Направлен в:", Text, "direction", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 23, "Дата выпуска", Date, "date_direction", 0, 2, 0, NotAfterToday, Optional},
    {RegChildren, AnyStock, 24, "Дата выдачи документов на руки", Date, "date_issue", 0, 2, 0, NotAfterToday, Optional},
    {RegChildren, AnyStock, 25, "Примечание:", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 26, "", Memo, "comment", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 27, "Дополнительные сведения:", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 28, "Номер л/с", Text, "Number_lc", 10, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 29, "Процент фиксированной стоимости дня:", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegChildren, AnyStock, 30, "%", Text, "proz", 0, 2, 0, DecimalNumber, Optional},

    {RegPosts, AnyStock, 0, "Наименование", Text, "wname", 255, 2, 0, NoCheck, Unique},

    {RegStaff, AnyStock, 0, "ФИО сотрудника", Text, "pname", 255, 2, 0, NoCheck, Required},
    {RegStaff, AnyStock, 1, "Должность", List, "IDW", 8, 2, 0, NoCheck, Optional},
    {RegStaff, AnyStock, 2, "Работает на группе", List, "IDG", 3, 2, 0, NoCheck, Optional},
    {RegStaff, AnyStock, 3, "Дата приема на работу", Date, "pdate", 0, 2, 0, NoCheck, Required},
    {RegStaff, AnyStock, 4, "Дата рождения", Date, "born", 0, 2, 0, NoCheck, Optional},
    {RegStaff, AnyStock, 5, "Телефоны", Text, "pfone", 100, 2, 0, NoCheck, Optional},
    {RegStaff, AnyStock, 6, "Адрес", Memo, "address", 0, 2, 0, NoCheck, Optional},
    {RegStaff, AnyStock, 7, "Уволен", CheckBox, "status", 0, 2, 0, NoCheck, Optional},
    {RegStaff, AnyStock, 8, "Дата увольнения", Date, "pdate2", 0, 2, 0, NoCheck, Optional},  // lock, requirement computed

    {RegDiseaseKinds, AnyStock, 0, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegDiseases, AnyStock, 0, "Вид заболевания", List, "IDTI", 9, 2, 0, NoCheck, Required},
    {RegDiseases, AnyStock, 1, "Наименование", Text, "iname", 255, 2, 0, NoCheck, Unique},
    {RegDiseases, AnyStock, 2, "Краткое наименование", Text, "siname", 10, 2, 0, NoCheck, Unique},
    {RegDiseases, AnyStock, 3, "Ср.продолж-ть, сут.", Text, "AVGIL", 0, 2, 0, DecimalNumber, Optional},
    {RegDiseases, AnyStock, 4, "Частое/длительное заболевание", CheckBox, "status", 0, 2, 0, NoCheck, Optional},
    {RegDiseases, AnyStock, 5, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegIllnessRegister, AnyStock, 0, "Фамилия, имя ребенка", List, "IDCH", 27, 2, 0, NoCheck, Required},
    {RegIllnessRegister, AnyStock, 1, "Заболевание", List, "IDI", 6, 2, 0, NoCheck, Required},
    {RegIllnessRegister, AnyStock, 2, "Период болезни", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegIllnessRegister, AnyStock, 3, "С", Date, "date1", 0, 2, 0, NoCheck, Required},
    {RegIllnessRegister, AnyStock, 4, "По", Date, "date2", 0, 2, 0, NoCheck, Required},

    {RegAttendance, AnyStock, 0, "Фамилия, имя ребенка", List, "IDCH", 27, 2, 0, NoCheck, Required},
    {RegAttendance, AnyStock, 1, "Дата", Date, "jdate", 0, 2, 1, NoCheck, Required},
    {RegAttendance, AnyStock, 2, "Осмотр на педикулез", CheckBox, "ped", 0, 2, 0, NoCheck, Required},
    {RegAttendance, AnyStock, 3, "Выявлено", CheckBox, "vshi", 0, 2, 0, NoCheck, Optional},
    {RegAttendance, AnyStock, 4, "Сухие", Text, "dry", 10, 2, 0, DecimalNumber, Optional},
    {RegAttendance, AnyStock, 5, "Живые", Text, "life", 10, 2, 0, DecimalNumber, Optional},
    {RegAttendance, AnyStock, 6, "Осмотр на кожные заболевания", CheckBox, "koga", 0, 2, 0, NoCheck, Required},
    {RegAttendance, AnyStock, 7, "Состояние кожи", Text, "sostkoga", 255, 2, 0, NoCheck, Optional},
    {RegAttendance, AnyStock, 8, "Состояние зева", Text, "zev", 255, 2, 0, NoCheck, Optional},
    {RegAttendance, AnyStock, 9, "Температура", Text, "t", 255, 2, 0, DecimalNumber, Required},
    {RegAttendance, AnyStock, 10, "Жалобы родителей", Text, "rod", 255, 2, 0, NoCheck, Optional},
    {RegAttendance, AnyStock, 11, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},
};
// clang-format on

}  // namespace

// Returns a span over a static table, valid for the whole run; all rows are AnyStock. The users'
// role caption and the staff dismissal date caption must match kComputed's captions exactly.
// Renaming either here leaves DefineEditorFields looking up a caption that is absent. The staff
// "status" and "pdate2" rows hold the columns ReadScreenContext reads to set the dismissal flags.
// The role row carries kRoles as its items, so its list always offers those three entries with
// values 0, 1 and 2. Role 0 is the value that leaves the role field unlocked.
std::span<const EditorField> ReferenceScreens() {
    // Rows with empty columns, namely headings, the password pair and the group date rows, name no
    // column. They are never matched as a list period column, so DefineEditorFields leaves their
    // requirement as written.
    return kReferenceScreens;
}

}  // namespace kv::registers::editor
