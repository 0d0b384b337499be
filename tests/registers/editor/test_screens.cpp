/*
 * Checks the editor screens defined for each register code. It checks their field counts and
 * captions in order, which codes have a screen at all, the format rules every field keeps, lookups
 * of fields by caption, entries whose lock and requirement depend on a context, and how that
 * context is read from a database. Two constant tables drive most tests: kExpected lists every
 * screen in code order, and kLookups pairs captions with the field indexes they must find. Each
 * test builds fields through ScreenFields or DefineEditorFields and compares; only the database
 * test creates anything of its own.
 */
#include <QStringList>
#include <QTest>
#include <memory>

#include "platform/dao/database.h"
#include "registers/editor/editor_field.h"
#include "testsupport.h"

using namespace kv::registers::editor;

namespace {

// Any checks a screen with stock keeping both on and off, expecting the same fields; On and Off
// check it under that one value only, for screens whose fields differ between the two.
enum Variant { Any, On, Off };

// Every screen: code, variant, field count and its captions in screen order.
struct ExpectedScreen {
    // Entries must stay sorted by code with the variants of one code adjacent, because
    // onlyThoseCodesHaveAScreen builds the code list by collapsing neighbouring duplicates.
    RegisterCode code;
    Variant variant;
    // Equals the number of "|"-separated pieces, empty ones included: code 0 has an empty caption
    // between "||" at index 1, giving 6.
    int count;
    const char* captions;  // joined by "|"
};

// clang-format off
const ExpectedScreen kExpected[] = {
    {0, Any, 6, "Наименование и местонахождение организации:||Руководитель:|Фамилия|Имя|Отчество"},
    {1, Any, 5, "Пользователь|Роль|Пароль|Подтверждение пароля|Примечание"},
    {2, Any, 3, "Наименование|Вид группы|Год жизни"},
    {3, Any, 5, "Номер|Наименование|Возрастная группа|Существует с|Существует в возрастной группе с"},
    {4, Any, 31, "Личные данные ребенка:|Фамилия|Имя|Отчество|Дата рождения|Адрес|Телефоны|Пол|Родители|Свидетельство о рождении|Медицинский полис|СНИЛС|Данные об аллергиях/заболеваниях:|Обслуживающая поликлиника|Заболевание|Заболевание|Заболевание|Общее:|Группа|Дата зачисления|Статус|Данные о выпуске:|Направлен в:|Дата выпуска|Дата выдачи документов на руки|Примечание:||Дополнительные сведения:|Номер л/с|Процент фиксированной стоимости дня:|%"},
    {5, Any, 1, "Наименование"},
    {6, Any, 9, "ФИО сотрудника|Должность|Работает на группе|Дата приема на работу|Дата рождения|Телефоны|Адрес|Уволен|Дата увольнения"},
    {7, Any, 1, "Примечание"},
    {8, Any, 6, "Вид заболевания|Наименование|Краткое наименование|Ср.продолж-ть, сут.|Частое/длительное заболевание|Примечание"},
    {9, Any, 5, "Фамилия, имя ребенка|Заболевание|Период болезни|С|По"},
    {10, Any, 12, "Фамилия, имя ребенка|Дата|Осмотр на педикулез|Выявлено|Сухие|Живые|Осмотр на кожные заболевания|Состояние кожи|Состояние зева|Температура|Жалобы родителей|Примечание"},
    {11, Any, 2, "Наименование|Примечание"},
    {12, Any, 2, "Наименование|Примечание"},
    {13, Any, 5, "Дата|Помещение|Санитарная работа|Время|Примечание"},
    {14, Any, 15, "ФИО сотрудника|Допущен к работе|Дата медосмотра|Дата предстоящего медосмотра|Анализ на яйца гельминтов|Результат|Дата сдачи анализа|Дата следующей сдачи анализа|Санминимум|Дата прохождения|Дата следующего прохождения|Флюрография|Результат флюрографии|Дата прохождения флюрографии|Примечание"},
    {15, Any, 1, "Наименование"},
    {16, Any, 4, "Наименование|Краткое наименование|Телефоны|Адрес"},
    {18, Any, 1, "Наименование вакцины"},
    {19, On, 15, "Наименование заболевания|Группа|Фамилия и имя|Дата рождения|Дата плана|Выполнено|Дата факта|Доза|Вакцина|Серия|Завод-изготовитель|Годен до|Ревакцинация|Реакция на прививку|Медицинский отвод"},
    {19, Off, 14, "Наименование заболевания|Группа|Фамилия и имя|Дата рождения|Дата плана|Выполнено|Дата факта|Доза|Вакцина|Серия|Завод-изготовитель|Ревакцинация|Реакция на прививку|Медицинский отвод"},
    {20, On, 13, "Реакция|Группа|Фамилия и имя|Дата|Вакцина|Доза|Серия|Завод-изготовитель|Годен до|Контроль|Рука|Результат|Примечание"},
    {20, Off, 12, "Реакция|Группа|Фамилия и имя|Дата|Вакцина|Доза|Серия|Завод-изготовитель|Контроль|Рука|Результат|Примечание"},
    {21, Any, 5, "Вид средства|Наименование|Срок хранения|Период срока хранения|Серия и завод-изготовитель"},
    {22, Any, 2, "Категория мероприятия|Наименование"},
    {23, Any, 4, "Средство|Количество|Цена|Сумма"},
    {24, Any, 7, "Средство|Количество|Цена|Сумма|Реализовать до|Серия|Завод-изготовитель"},
    {25, Any, 4, "Средство|Остаток на складе|Количество|Кому"},
    {26, Any, 3, "Средство|Количество|Причина"},
    {27, Any, 8, "Средство|Количество|Цена|Сумма|Реализовать до|Серия|Завод-изготовитель|Дата поставки"},
    {28, Any, 6, "Наименование|Контактное лицо|Телефоны|Адрес|Директор|Примечание"},
    {29, Any, 3, "Наименование|Краткое наименование|Примечание"},
    {34, Any, 4, "за 5 лет по категориям групп|за 5 лет по группам|за 1 год по категориям групп|за 1 год по группам"},
    {44, Any, 6, "Дата|Группа|Фамилия и имя|Раствор|Доза|Примечание"},
    {46, Any, 2, "Наименование|Примечание"},
    {47, Any, 5, "Помещение|Холодильное оборудование|Дата|Температура|Примечание"},
    {48, Any, 2, "Наименование|Примечание"},
    {49, Any, 18, "Группа|Фамилия и имя|Обследование|Дата обследования|Результат|Вид возбудителя|Лечение|Дата лечения|Препарат|Доза|Контрольное обследование|Дата контрольного обследования|Результат|Повторное лечение|Дата повторного лечения|Препарат|Доза|Примечание"},
    {50, Any, 6, "Дата|Группа|Диагноз|Период карантина|С|По"},
    {51, Any, 4, "Начало периода|Конец периода|Помещение|Санитарная работа"},
    {52, Any, 5, "Группа|Фамилия и имя|Дата рождения|Дата осмотра|Результат осмотра"},
    {53, Any, 9, "Группа|Фамилия и имя|Возраст|Дата RM|Результат|Дата направления|Дата консультации|Диагноз при отправл. в медучреждение|Заключительный диагноз"},
    {54, Any, 3, "Возрастная группа|Дата|Сумма, руб"},
    {57, Any, 6, "Группа|Фамилия и имя|Дата|Вес|Рост|Оценка физического развития"},
    {58, Any, 2, "Группа|ФИО"},
    {61, Any, 4, "Контрольные явки|Год|Весна|Осень"},
    {63, Any, 3, "Ф.И.О. работника|Дата|Условное обозначение"},
    {64, Any, 2, "Наименование|Краткое наименование"},
    {66, Any, 2, "Группа|Месяц оценки"},
    {69, Any, 8, "Плановые сроки проведения|Дата проведения|Характер мероприятия|Средство для обработки|Способы проведения|Результаты|Ответственное лицо|Особые отметки"},
    {70, On, 13, "Наименование заболевания|Фамилия и имя|Дата плана|Выполнено|Дата факта|Доза|Вакцина|Серия|Завод-изготовитель|Годен до|Ревакцинация|Реакция на прививку|Медицинский отвод"},
    {70, Off, 12, "Наименование заболевания|Фамилия и имя|Дата плана|Выполнено|Дата факта|Доза|Вакцина|Серия|Завод-изготовитель|Ревакцинация|Реакция на прививку|Медицинский отвод"},
    {71, Any, 6, "Помещение|Дата замера|Время замера|t сухого терм., °С|t смоченного терм., °С|Влажность воздуха, %"},
    {101, Any, 4, "Дата|Санитарная работа|Время|Примечание"},
};

// Every caption that the building, the save and the field events look a field up by, with the
// field it must find.
struct Lookup {
    RegisterCode code;
    Variant variant;
    const char* captions;  // "|"-joined
    const char* indexes;   // the fields they find, in the same order
};

// Indexes are space-separated and must pair one to one with the captions, which the test checks
// first. A code may appear in more than one row, as 14 does, and each row is checked on its own.
const Lookup kLookups[] = {
    {1, Any, "Роль", "1"},
    {4, Any, "Статус|Номер л/с|%|Дата рождения|Дата зачисления|Пол", "20 28 30 4 19 7"},
    {9, Any, "С", "3"},
    {10, Any, "Осмотр на педикулез|Выявлено|Сухие|Живые|Осмотр на кожные заболевания|Состояние кожи", "2 3 4 5 6 7"},
    {14, Any, "Дата медосмотра|Дата предстоящего медосмотра|Дата сдачи анализа|Дата следующей сдачи анализа|Дата прохождения|Дата следующего прохождения", "2 3 6 7 9 10"},
    {14, Any, "Анализ на яйца гельминтов|Результат|Санминимум|Флюрография|Результат флюрографии|Дата прохождения флюрографии", "4 5 8 11 12 13"},
    {19, On, "Дата плана|Выполнено|Дата факта|Доза|Вакцина|Серия|Завод-изготовитель|Годен до|Реакция на прививку", "4 5 6 7 8 9 10 11 13"},
    {19, Off, "Дата плана|Выполнено|Дата факта|Доза|Вакцина|Серия|Завод-изготовитель|Реакция на прививку", "4 5 6 7 8 9 10 12"},
    {49, Any, "Обследование|Лечение|Контрольное обследование|Повторное лечение", "2 6 10 13"},
    {50, Any, "С", "4"},
    {57, Any, "Фамилия и имя|Дата", "1 2"},
    {58, Any, "Группа|ФИО", "0 1"},
    {61, Any, "Год", "1"},
    {70, On, "Дата плана|Выполнено|Дата факта|Доза|Вакцина|Серия|Завод-изготовитель|Годен до|Реакция на прививку", "2 3 4 5 6 7 8 9 11"},
    {70, Off, "Дата плана|Выполнено|Дата факта|Доза|Вакцина|Серия|Завод-изготовитель|Реакция на прививку", "2 3 4 5 6 7 8 10"},
};
// clang-format on

QList<bool> StockValues(Variant variant) {
    // Turns a Variant into the stock-keeping values to build the screen with.
    if (variant == On) return {true};
    if (variant == Off) return {false};
    return {true, false};
}

// Collects captions in field order so a whole screen can be compared as one joined string.
QStringList Captions(const std::vector<EditorField>& fields) {
    QStringList captions;
    for (const EditorField& field : fields)
        captions << field.Caption();
    return captions;
}

}  // namespace

// Qt Test case; each private slot runs as one test, and computedEntries takes its rows from
// computedEntries_data.
class TestScreens : public QObject {
    Q_OBJECT

  private slots:
    // For code 19, stock on gives 15 fields and stock off gives 14, without the "Годен до" field.
    // Each combination is built and checked for size, captions and numbering.
    void everyScreenHasItsFields() {
        for (const ExpectedScreen& screen : kExpected) {
            for (const bool stock : StockValues(screen.variant)) {
                const auto fields = ScreenFields(screen.code, stock);
                const QString where =
                    QStringLiteral("code %1, stock %2").arg(screen.code).arg(stock);
                // The size is checked apart from the captions so that a mismatch reports the code
                // and stock value in its message.
                QVERIFY2(int(fields.size()) == screen.count, qPrintable(where));
                QCOMPARE(Captions(fields).join(u'|'), QString::fromUtf8(screen.captions));
                // Each row's own number is its place, so a lost or doubled row shows.
                for (std::size_t i = 0; i < fields.size(); ++i)
                    QVERIFY2(fields[i].index == int(i), qPrintable(where));
            }
        }
    }

    // ScreenCodes must return exactly the codes in kExpected, in the same order, each once. For
    // example, the entries 19 On and 19 Off give a single 19.
    void onlyThoseCodesHaveAScreen() {
        std::vector<RegisterCode> expected;
        for (const ExpectedScreen& screen : kExpected)
            if (expected.empty() || expected.back() != screen.code) expected.push_back(screen.code);
        QCOMPARE(ScreenCodes(), expected);
        // Codes inside the listed range that have no screen: HasScreen must deny them and
        // DefineEditorFields with an empty context must return no value.
        for (const RegisterCode code : {17, 30, 45, 55, 56, 62, 100}) {
            QVERIFY(!HasScreen(code));
            QVERIFY(!DefineEditorFields(code, {}).has_value());
        }
    }

    // What the builder and the save take for granted of every field.
    void everyFieldKeepsTheFormat() {
        for (const RegisterCode code : ScreenCodes()) {
            // Both stock values are tried for every code, whatever its variant in kExpected.
            for (const bool stock : {true, false}) {
                for (const EditorField& f : ScreenFields(code, stock)) {
                    const QString where = QStringLiteral("code %1 %2").arg(code).arg(f.Caption());
                    // locked is a flag held as a number and may only be 0 or 1.
                    QVERIFY2(f.locked == 0 || f.locked == 1, qPrintable(where));
                    // A half span is allowed only on code 34; every other span must be a whole
                    // number.
                    QVERIFY2(f.span == 0.5 ? code == 34 : f.span == int(f.span), qPrintable(where));
                    // Headings and password fields are bound to no column and are never required.
                    if (f.kind == FieldKind::Heading || f.kind == FieldKind::Password)
                        QVERIFY2(f.Column().isEmpty() && f.requirement == Requirement::Optional,
                                 qPrintable(where));
                    // These two kinds must not occur on any screen.
                    QVERIFY2(
                        f.kind != FieldKind::ListSecondStyle && f.kind != FieldKind::ReadOnlyValue,
                        qPrintable(where));
                    // Only List fields may carry items.
                    QVERIFY2(f.items.empty() || f.kind == FieldKind::List, qPrintable(where));
                }
            }
        }
    }

    void lookedUpCaptionsFindTheirFields() {
        for (const Lookup& lookup : kLookups) {
            const QStringList captions = QString::fromUtf8(lookup.captions).split(u'|');
            const QStringList indexes = QString::fromUtf8(lookup.indexes).split(u' ');
            // Guards the tables themselves: a caption without an index, or the reverse, fails
            // here.
            QCOMPARE(captions.size(), indexes.size());
            for (const bool stock : StockValues(lookup.variant)) {
                const auto fields = ScreenFields(lookup.code, stock);
                // The screen is built once per stock value and all captions of the row are looked
                // up in it.
                for (qsizetype k = 0; k < captions.size(); ++k) {
                    const int i = FieldIndexByCaption(fields, captions[k]);
                    const QString where =
                        QStringLiteral("code %1 %2").arg(lookup.code).arg(captions[k]);
                    // Both the returned index and an exact-case match of the caption at that index
                    // are required, so a hit on a different field fails.
                    QVERIFY2(i == indexes[k].toInt() && fields[i].Caption() == captions[k],
                             qPrintable(where));
                }
            }
        }
    }

    // On code 4, "Заболевание" occurs at indexes 14, 15 and 16; the lower-case query must return
    // 14, the first one.
    void captionLookupIgnoresCaseAndFindsTheFirst() {
        const auto children = ScreenFields(4, false);
        QCOMPARE(FieldIndexByCaption(children, QStringLiteral("заболевание")), 14);
        // The lowercase query must still find the capitalised "Роль" caption at index 1 of the
        // users screen.
        QCOMPARE(FieldIndexByCaption(ScreenFields(1, false), QStringLiteral("роль")), 1);
        // A miss is 0, and a caption with a look-alike letter is a miss.
        QCOMPARE(FieldIndexByCaption(children, QStringLiteral("Нет такого")), 0);
        const auto disinfection = ScreenFields(69, false);
        // Index 3 is where kExpected places this caption on code 69; the next query differs only
        // in its first letter.
        QCOMPARE(FieldIndexByCaption(disinfection, QStringLiteral("Средство для обработки")), 3);
        QCOMPARE(FieldIndexByCaption(disinfection, QStringLiteral("Cредство для обработки")), 0);
    }

    // code and the next three columns make up the context. field is the index checked, and locked
    // and requirement are its expected values, with requirement given as the enum's integer value.
    void computedEntries_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<bool>("dayStored");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("locked");
        QTest::addColumn<int>("requirement");
        // On the users screen, field 1 is the role. Role 0 leaves it unlocked while roles 1 and 2
        // lock it, and it has requirement 1 in all three rows.
        QTest::newRow("administrator edits roles") << 1 << 0 << false << false << 1 << 0 << 1;
        QTest::newRow("operator may not") << 1 << 1 << false << false << 1 << 1 << 1;
        QTest::newRow("user may not") << 1 << 2 << false << false << 1 << 1 << 1;
        // On code 6, field 8 is the last one in kExpected. A working employee gets it unlocked
        // with requirement 0. A dismissed one with a stored day gets it locked with requirement 1.
        QTest::newRow("working staff") << 6 << 0 << false << false << 8 << 0 << 0;
        QTest::newRow("dismissed staff") << 6 << 0 << true << true << 8 << 1 << 1;
        // Stored dismissed without her day (another tool's row): the day is hers to give.
        QTest::newRow("dismissed without a day") << 6 << 0 << true << false << 8 << 0 << 1;
    }

    void computedEntries() {
        QFETCH(int, code);
        QFETCH(int, role);
        QFETCH(bool, dismissed);
        QFETCH(bool, dayStored);
        QFETCH(int, field);
        // The context is passed as four values in order: false, then the role, the dismissal flag
        // and the stored-day flag.
        const auto fields =
            DefineEditorFields(RegisterCode(code), {false, role, dismissed, dayStored});
        QVERIFY(fields.has_value());
        // QTEST compares the value with the current row's column of that name.
        QTEST((*fields)[field].locked, "locked");
        QTEST(int((*fields)[field].requirement), "requirement");
    }

    // A role can be chosen, so a user can be saved; the passwords stay out of reach.
    void usersScreenOffersRolesAndNoPassword() {
        // Field 1 of the users screen holds the role list.
        const auto users = ScreenFields(1, false);
        QStringList items;
        for (const ListItem& item : users[1].items)
            items << QStringLiteral("%1=%2").arg(item.key).arg(QString::fromUtf8(item.text));
        QCOMPARE(items.join(u','), QStringLiteral("0=Администратор,1=Оператор,2=Пользователь"));
        for (const EditorField& f : users)
            QVERIFY(f.Column().compare(u"PSSW", Qt::CaseInsensitive));
    }

    // The shown remainder of an issue line neither checks nor requires anything.
    void issueRemainderIsDisplayOnly() {
        // Field 1 of code 25 is "Остаток на складе" in kExpected.
        const EditorField remainder = ScreenFields(25, true)[1];
        QCOMPARE(remainder.check, CheckKind::NoCheck);
        QCOMPARE(remainder.requirement, Requirement::Optional);
        QCOMPARE(remainder.locked, 1);
    }

    void readsTheContextFromTheDatabase() {
        kv::test::TestEnvironment env;
        // Creates a database file at a path given by the test environment; the tables below hold
        // only the columns the context is read from.
        auto db = kv::dao::Database::Create(env.path(QStringLiteral("screens.db")));
        // Staff row 1 is dismissed (-1) with a day, row 2 is not dismissed, and row 3 is dismissed
        // with a NULL day. The third login contains a double quote.
        for (const char* sql :
             {"CREATE TABLE INF (IDLU INTEGER PRIMARY KEY, VestSkl BOOLEAN)",
              "CREATE TABLE users (IDU INTEGER PRIMARY KEY, naim VARCHAR(50), role INTEGER)",
              "CREATE TABLE personal (IDP INTEGER PRIMARY KEY, status BOOLEAN, pdate2 DATETIME)",
              "INSERT INTO users (naim, role) VALUES ('Админ', 0), ('Оператор', 1), ('a\"b', 2)",
              "INSERT INTO personal VALUES (1, -1, '2024-03-15'), (2, 0, NULL), (3, -1, NULL)"})
            db->ExecNative(QString::fromUtf8(sql));

        // Stock keeping: on, off, and Null counting as off.
        const std::pair<const char*, bool> stock[] = {{"-1", true}, {"0", false}, {"NULL", false}};
        // Each pass replaces the only INF row. The value -1 reads as true, while 0 and NULL read
        // as false, for codes 19, 20 and 70 alike.
        for (const auto& [value, expected] : stock) {
            db->ExecNative(QStringLiteral("DELETE FROM INF"));
            db->ExecNative(
                QStringLiteral("INSERT INTO INF VALUES (1, %1)").arg(QString::fromUtf8(value)));
            for (const RegisterCode code : {19, 20, 70})
                QCOMPARE(ReadScreenContext(*db, code, 0, {}).stockKeeping, expected);
            // The unsigned literals match the type of size(); the field count must follow the
            // stock value that was read.
            QCOMPARE(ScreenFields(19, expected).size(), expected ? 15u : 14u);
        }

        // The login's role; texts that are SQL to the engine find no user.
        const std::pair<const char*, int> roles[] = {{"", 0},         {"Никто", 0}, {"Админ", 0},
                                                     {"Оператор", 1}, {"a\"b", 2},  {"naim", 0}};
        // An empty or unknown login gives role 0. "a\"b" must match as plain text and give 2, and
        // "naim", the column's own name, must match no user.
        for (const auto& [login, role] : roles)
            QCOMPARE(ReadScreenContext(*db, 1, 0, QString::fromUtf8(login)).loginRole, role);

        // The dismissal of the opened staff row; a new record is not dismissed.
        QCOMPARE(ReadScreenContext(*db, 6, 1, {}).dismissedAtOpening, true);
        // Row 2 is stored as not dismissed, and row 0, standing for a new record, is treated as
        // not dismissed either.
        QCOMPARE(ReadScreenContext(*db, 6, 2, {}).dismissedAtOpening, false);
        QCOMPARE(ReadScreenContext(*db, 6, 0, {}).dismissedAtOpening, false);
        // And whether her row holds the day.
        QCOMPARE(ReadScreenContext(*db, 6, 1, {}).dismissalDayStored, true);
        // Row 3 is dismissed, but its NULL date means the day is not stored.
        QCOMPARE(ReadScreenContext(*db, 6, 3, {}).dismissedAtOpening, true);
        QCOMPARE(ReadScreenContext(*db, 6, 3, {}).dismissalDayStored, false);
    }
};

// Runs the test slots without a GUI application; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestScreens)
#include "test_screens.moc"
