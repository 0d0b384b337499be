/*
 * Decides, for each register code, how the list window is laid out and how it reacts. This covers
 * which toolbar buttons and print items show, which filter lists and date pickers it has, and the
 * setting keys its choices and period are stored under. It also covers what a key or double click
 * does, whether a record command may run, the status texts, and the print form and title. Every
 * function maps its arguments to a result, and the only other data are function-local static
 * tables. ActivationKeys reads FilterSetupFor's position kind, so both change together.
 */
#include "registers/list/list_window_rules.h"

#include <algorithm>
#include <initializer_list>

#include "platform/convert.h"

namespace kv::registers {

using namespace kv::core;

namespace {

// The code is compared as an int against literal numbers, so the number lists below must match the
// RegisterCode constants they stand beside.
bool In(RegisterCode code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), int(code)) != codes.end();
}

}  // namespace

// ---- Toolbar ----------------------------------------------------------------------------

const std::vector<ToolbarButton>& ToolbarButtons() {
    using K = ToolKind;
    // Built once. Its order is the toolbar order that ToolbarSetupFor restores at the end, and the
    // boolean gives whether a button shows before any register rule applies. Only the two
    // Placeholder entries carry a nonzero last value.
    static const std::vector<ToolbarButton> buttons{
        {u"keyAddV", K::Button, u"Заполнить день по умолчанию", false, 0},
        {u"keySepV", K::Separator, u"", false, 0},
        {u"keyAdd", K::Button, u"Новая запись", true, 0},
        {u"keyEdit", K::Button, u"Изменить", true, 0},
        {u"keyCopy", K::Button, u"Копировать", true, 0},
        {u"keyDel", K::Button, u"Удалить", true, 0},
        {u"keySepAll", K::Separator, u"", false, 0},
        {u"keyDelAll", K::Button, u"Удалить план-меню", false, 0},
        {u"keySepImp", K::Separator, u"", true, 0},
        {u"keyImp", K::Button, u"Импорт", true, 0},
        {u"", K::Separator, u"", true, 0},
        {u"keyMakePL", K::Button, u"", false, 0},
        {u"keyCopyTo", K::Button, u"Скопировать все", false, 0},
        {u"keyPlan", K::Button, u"Выполнить прививочный план", false, 0},
        {u"keyseppl", K::Separator, u"", false, 0},
        {u"PrintV", K::Button, u"Печать", false, 0},
        {u"keySep", K::Separator, u"", false, 0},
        {u"keyUp", K::Button, u"Переместить группу в следующий тип групп", true, 0},
        {u"keyDown", K::Button, u"Переместить группу в предыдущий тип групп", true, 0},
        {u"keyJpriem", K::Button, u"Журнал учета приема детей", false, 0},
        {u"keySepP", K::Separator, u"", false, 0},
        {u"keyPl", K::Placeholder, u"", true, 2980},
        {u"keySepUD", K::Separator, u"", false, 0},
        {u"keySepKA", K::Separator, u"", false, 0},
        {u"keySepKB", K::Separator, u"", false, 0},
        {u"keyPlDisp", K::Placeholder, u"", true, 2350},
        {u"keySSS", K::Separator, u"", true, 0},
    };
    return buttons;
}

const std::vector<PrintMenuItem>& PrintMenuItems() {
    // items() in ToolbarSetupFor picks entries by their 1-based position here, so reordering this
    // table changes what each register prints.
    static const std::vector<PrintMenuItem> items{
        {u"keyJkontrol", u"Журнал контроля санитарного состояния помещений"},
        {u"keyJkvarc", u"Журнал кварцевания кабинета"},
        {u"keyCardPriv", u"Карта профилактических прививок"},
        {u"keyprivc", u"Прививочная карта"},
        {u"PrintVJD", u"Печать журнала за 4 года"},
        {u"PrintVJDDR", u"Печать журнала за 4 года (с контр. явками)"},
        {u"PrintVOtch", u"Список детей (тубинфекция)"},
    };
    return items;
}

const std::vector<ToolbarButton>& LowerToolbarButtons() {
    using K = ToolKind;
    // One fixed set for the lower list, the same for every register code.
    static const std::vector<ToolbarButton> buttons{
        {u"keyAdd", K::Button, u"Новая запись", true, 0},
        {u"keyEdit", K::Button, u"Изменить", true, 0},
        {u"keyCopy", K::Button, u"Копировать", true, 0},
        {u"keyDel", K::Button, u"Удалить", true, 0},
        {u"keyS", K::Separator, u"", true, 0},
        {u"PrintV", K::Button, u"", true, 0},
    };
    return buttons;
}

QString ToolbarSetup::Tooltip(const QString& key) const {
    // The search runs from the newest override, so when two rules set the same key the later one
    // wins. Without an override the designed tooltip is used, and an unknown key gives an empty
    // text.
    for (auto it = tooltips.crbegin(); it != tooltips.crend(); ++it)
        if (it->first == key) return it->second;
    for (const ToolbarButton& b : ToolbarButtons())
        if (QString::fromUtf16(b.key) == key) return QString::fromUtf16(b.tooltip);
    return {};
}

ToolbarSetup ToolbarSetupFor(RegisterCode code) {
    ToolbarSetup s;
    // Starts from the buttons designed as shown. Each rule below then adds or removes keys, and
    // later rules override earlier ones.
    for (const ToolbarButton& b : ToolbarButtons())
        if (b.shown) s.shown << QString::fromUtf16(b.key);
    // Each combo is given as visible, left, top, width, the order the later brace assignments also
    // use.
    s.combos[0] = {true, 120, 0, 2745};
    s.combos[1] = {true, 3000, 0, 2265};
    s.combos[2] = {false, 8520, 840, 2055};
    auto show = [&](std::initializer_list<const char*> keys) {
        // A key is added only if missing, so shown never holds duplicates. Order does not matter
        // here because it is rebuilt at the end.
        for (const char* k : keys)
            if (!s.shown.contains(QLatin1String(k))) s.shown << QString::fromLatin1(k);
    };
    auto hide = [&](std::initializer_list<const char*> keys) {
        // removeAll drops every copy, and hiding a key that is not shown does nothing.
        for (const char* k : keys)
            s.shown.removeAll(QString::fromLatin1(k));
    };
    auto tip = [&](const char* key, const char16_t* text) {
        s.tooltips.append({QString::fromLatin1(key), QString::fromUtf16(text)});
    };
    auto items = [&](std::initializer_list<int> positions) {
        // Positions are 1-based into PrintMenuItems; at() throws for a position outside the table.
        for (int p : positions)
            s.printItems << QString::fromUtf16(PrintMenuItems().at(p - 1).key);
    };

    // 1, 2
    if (In(code,
           {1, 7, 13, 14, 18, 19, 20, 23, 24, 25, 26, 44, 49, 50, 52, 53, 57, 58, 64, 66, 69}))
        hide({"keyImp", "keySepImp"});
    // Later rules overwrite this value or add to it, so its final value depends on which rules
    // follow.
    s.frameLeft = In(code, {13, 14, 18, 19, 20, 23, 24, 25, 26, 44, 49, 50, 52, 53, 57, 58, 64, 69})
                      ? 1480
                      : 1980;
    // 3
    if (code == RegGroups) {
        tip("keyUp", u"Переместить группу в следующую возрастную группу");
        tip("keyDown", u"Переместить группу в предыдущую возрастную группу");
        s.frameLeft = 2780;
    } else {
        hide({"keyUp", "keyDown", "keySepP"});
    }
    // 4, 5
    if (code == RegIndicators) s.combos[0].width = 5300;
    // The same five codes as PairKeys and PositionKeys::Pair. A second combo appears exactly where
    // two choice keys are stored.
    s.combos[1].visible = In(code, {4, 19, 20, 37, 61});
    // 7
    if (code == RegChildren) {
        s.frameLeft = 3090;
        show({"keySepP", "keySep", "keyJpriem", "PrintV"});
        s.printEnabled = true;
        // items() appends, so RegChildren prints the third and fourth menu entries. The rules
        // below that set their own items clear the list first.
        items({3, 4});
        s.combos[0].width = 2885;
    }
    // 8
    if (code == RegFixedDayCost) {
        hide({"keyImp", "keySepImp"});
        s.frameLeft = 1500;
    }
    // 9
    if (In(code, {45, 58, 59, 60})) {
        hide({"keyAdd", "keyEdit", "keyCopy", "keyDel"});
        s.frameLeft = 60;
        // RegChildrenAge moves the combo past one picker and the others past two. This matches
        // FilterSetupFor, where code 58 has only a start picker and 45, 59 and 60 have both.
        s.combos[0].left =
            code == RegChildrenAge ? kPickerWidthTwips + 50 : 2 * kPickerWidthTwips + 50;
    }
    // 10
    if (code == RegRoomSanitation) {
        s.frameLeft = 2680;
        show({"PrintV", "keySep"});
        s.printEnabled = true;
        tip("PrintV", u"Печать журнала");
        s.printItems.clear();
        items({1, 2});
    }
    // 11, 12
    if (code != RegDispensaryRegister) {
        // Every register other than the dispensary loses this placeholder and the option frame.
        hide({"keyPlDisp"});
        s.optionFrame = false;
    } else {
        hide({"keyImp", "keySepImp"});
        s.frameLeft = 2180;
        show({"PrintV", "keySep"});
        s.printEnabled = true;
        tip("PrintV", u"Печать журнала");
        s.printItems.clear();
        items({5, 6, 7});
        s.plDispWidth = 2000;
        s.frameWidth = 5000;
        s.combos[0].left = 0;
        // The second combo starts 20 past the first one's right edge. With the default width of
        // 2745 and left 0, it starts at 2765.
        s.combos[1].left = s.combos[0].width + 20;
        s.optionFrameLeft = 7350;
    }
    // 13
    if (code == RegDiseaseKinds) {
        hide({"keyAdd", "keyCopy", "keyDel", "keySepAll"});
        show({"keyEdit"});
        s.frameLeft = 350;
    }
    // 14, 15
    if (code == RegVaccinationRegister) {
        show({"keyMakePL", "keyPlan", "keyseppl", "PrintV", "keySep"});
        s.printEnabled = true;
        tip("keyPlan", u"Выполнить прививочный план");
        tip("keyMakePL", u"Прививочный план");
        s.frameLeft = 2750;
    }
    if (In(code, {20, 44, 49, 52})) {
        show({"keyPlan", "keyseppl"});
        tip("keyPlan", u"Заполнить журнал");
        s.frameLeft = 1950;
    }
    // 16 to 20
    if (code == RegIndicatorGroups) {
        s.combos[0].width = 6000;
        s.combos[0].left = 10;
        s.combos[1].left = s.combos[0].left + s.combos[0].width + 50;
        s.combos[1].width = 4500;
        s.frameWidth = s.combos[0].width + s.combos[1].width + 150;
        // Added to whatever frameLeft earlier rules left, not set outright.
        s.frameLeft += 500;
        show({"keyCopyTo", "keyseppl"});
        s.optionFrame = false;
    }
    if (code == RegDevelopmentDirections) {
        show({"keyCopyTo", "keyseppl"});
        s.frameLeft += 400;
        hide({"keyPl", "keyPlDisp"});
    }
    if (code == RegIndicators) {
        // Applied after the width of 5300 set above: 5300 - 5300/6 = 5300 - 883 = 4417 with
        // integer division.
        s.combos[0].width -= s.combos[0].width / 6;
        // Both combos take combos[0].top, which no rule before this changes from its default of 0.
        s.combos[2] = {true, 6950, s.combos[0].top, 3000};
        s.combos[1] = {true, 7550, s.combos[0].top, 5000};
        s.frameWidth = 14100;
        s.frameLeft += 400;
        s.optionFrame = false;
        show({"keyCopyTo", "keyseppl"});
    }
    if (code == RegTargetOrientations) {
        s.frameWidth = 10600;
        s.optionFrame = false;
        // combos[1].top is read before combos[1] is replaced. The third combo sits 20 lower than
        // the other two.
        s.combos[0] = {true, 50, s.combos[1].top, 3000};
        s.combos[1] = {true, 3050, s.combos[1].top, 5700};
        s.combos[2] = {true, 10750, s.combos[1].top + 20, 5050};
    }
    if (code == RegEvaluationPeriods) {
        // Brings back keyUp, keyDown and keySepP, which the rule for all registers other than
        // RegGroups hid.
        show({"keyUp", "keyDown", "keySepP", "keyCopyTo", "keyseppl"});
        tip("keyUp", u"Переместить вверх");
        tip("keyDown", u"Переместить вниз");
        tip("keyCopyTo", u"Копировать на группы");
        s.frameLeft = 2780;
    }
    // 21
    s.printMenu = In(code, {4, 13, 61});
    // Keep the toolbar order of the designed buttons.
    QStringList ordered;
    // Rebuilt in ToolbarButtons order, so a key that is not in that table would be dropped here.
    for (const ToolbarButton& b : ToolbarButtons())
        if (s.shown.contains(QString::fromUtf16(b.key))) ordered << QString::fromUtf16(b.key);
    s.shown = ordered;
    return s;
}

// ---- Filters and activation -------------------------------------------------------------

FilterSetup FilterSetupFor(RegisterCode code) {
    // One row gives the kinds and tooltips of the three filter lists for every code in `codes`.
    struct Row {
        std::initializer_list<int> codes;
        int kind0;
        const char16_t* tip0;
        int kind1;
        const char16_t* tip1;
        int kind2;
        const char16_t* tip2;
    };
    static const Row rows[] = {
        {{2, 54}, 0, u"Выберите категорию группы", -1, u"", -1, u""},
        {{3}, 2, u"Выберите возрастную группу", -1, u"", -1, u""},
        {{4}, 34, u"Выберите название группы", 100, u"Установите условие отбора", -1, u""},
        {{6}, 8, u"Выберите должность", -1, u"", -1, u""},
        {{8}, 9, u"Выберите вид заболевания", -1, u"", -1, u""},
        {{18}, 36, u"Выберите тип прививки", -1, u"", -1, u""},
        {{19}, 3, u"Выберите название группы", 24, u"Выберите наименование заболевания", -1, u""},
        {{20}, 3, u"Выберите название группы", 35, u"Выберите наименование реакции", -1, u""},
        {{21}, 12, u"Выберите категорию препарата", -1, u"", -1, u""},
        {{22}, 10, u"", -1, u"", -1, u""},
        {{36}, 29, u"Выберите программу развития", -1, u"", -1, u""},
        {{37}, 28, u"Выберите направление развития", 2, u"Выберите возрастную группу", -1, u""},
        {{38},
         54,
         u"Выберите направление развития",
         -2,
         u"Выберите название группы показателей",
         52,
         u"Выберите возрастную группу"},
        {{44, 45, 49, 50, 52, 53, 57, 59, 60}, 3, u"Выберите название группы", -1, u"", -1, u""},
        {{58}, 40, u"Выберите возраст", -1, u"", -1, u""},
        {{61}, 3, u"Выберите название группы", 47, u"Выберите год", -1, u""},
        {{65},
         2,
         u"Выберите возрастную группу",
         55,
         u"Выберите направление развития",
         58,
         u"Выберите показатель"},
        {{66}, 34, u"Выберите название группы", -1, u"", -1, u""},
    };
    FilterSetup s;
    // Each matching row is applied, so a code listed twice takes the later row. A code in no row
    // keeps the FilterSetup defaults.
    for (const Row& r : rows) {
        if (!In(code, r.codes)) continue;
        s.lists[0] = {r.kind0, QString::fromUtf16(r.tip0)};
        s.lists[1] = {r.kind1, QString::fromUtf16(r.tip1)};
        s.lists[2] = {r.kind2, QString::fromUtf16(r.tip2)};
    }
    // A code in none of these lists keeps the positions value FilterSetup starts with.
    if (In(code, {2, 3, 6, 8, 18, 21, 22, 36, 38, 44, 45, 49, 50, 52, 53, 54, 57, 58, 59, 60}))
        s.positions = PositionKeys::Single;
    else if (In(code, {4, 19, 20, 37, 61}))
        s.positions = PositionKeys::Pair;
    else if (code == RegTargetOrientations)
        s.positions = PositionKeys::Shared;
    else if (code == RegEvaluationPeriods)
        s.positions = PositionKeys::Own;
    if (In(code, {13, 14, 19, 20, 23, 24, 25, 26, 44, 45, 49, 50, 52, 53, 57, 59, 60, 69}))
        s.startPicker = s.endPicker = true;
    else if (In(code, {27, 58}))
        s.startPicker = true;
    return s;
}

namespace {
QString Dg(RegisterCode code) {
    // Code 4 gives "DG4".
    return QStringLiteral("DG") + QString::number(code);
}
bool PairKeys(RegisterCode code) {
    return In(code, {4, 19, 20, 37, 61});
}
}  // namespace

QString ChoiceKey(RegisterCode code, int index) {
    // Only pair-key registers use `index`: code 19 with index 1 gives "DG19_1", and the other
    // registers store a single key.
    return PairKeys(code) ? Dg(code) + u'_' + QString::number(index) : Dg(code);
}

std::array<QString, 2> DeactivationKeys(RegisterCode code) {
    // Follows its own cases rather than FilterSetupFor: two suffixed keys for the dispensary, none
    // for target orientations, and one plain key otherwise.
    if (code == RegDispensaryRegister)
        return {Dg(code) + QStringLiteral("_0"), Dg(code) + QStringLiteral("_1")};
    if (code == RegTargetOrientations) return {};
    return {Dg(code), QString()};
}

std::array<QString, 2> ActivationKeys(RegisterCode code) {
    // A Shared register stores both choices under the same key, so the key comes back twice.
    switch (FilterSetupFor(code).positions) {
        case PositionKeys::Single:
        case PositionKeys::Own:
            return {Dg(code), QString()};
        case PositionKeys::Shared:
            return {Dg(code), Dg(code)};
        case PositionKeys::Pair:
            return {Dg(code) + QStringLiteral("_0"), Dg(code) + QStringLiteral("_1")};
        case PositionKeys::None:
            break;
    }
    return {};
}

QString PeriodKey(RegisterCode code, int bound) {
    // Code 13 and bound 0 give "DTP13_0".
    return QStringLiteral("DTP") + QString::number(code) + u'_' + QString::number(bound);
}

int RestoredPosition(const std::optional<QString>& saved, int count) {
    // An empty list has no position. If nothing was saved, the text is not a number, or the value
    // is out of range, the first entry is used. " 3 " with count 5 gives 3, and with count 3 gives
    // 0.
    if (count <= 0) return -1;
    bool ok = false;
    const int v = saved ? saved->trimmed().toInt(&ok) : 0;
    if (saved && !ok) return 0;
    return v >= 0 && v < count ? v : 0;
}

QString ChoiceEntryKey(RegisterCode code, int index) {
    return QStringLiteral("DGK") + QString::number(code) + u'_' + QString::number(index);
}

int RestoredEntry(const std::optional<QString>& savedKey,
                  const std::optional<QString>& savedPosition, const std::vector<qint32>& keys) {
    // A saved record key takes precedence over a saved position, and the position is used only
    // when no key was stored.
    if (!savedKey) return RestoredPosition(savedPosition, int(keys.size()));
    if (keys.empty()) return -1;
    bool ok = false;
    const qint32 key = savedKey->trimmed().toInt(&ok);
    const auto found = ok ? std::find(keys.begin(), keys.end(), key) : keys.end();
    // A key that is not a number, or is no longer among the keys, falls back to the first entry.
    return found == keys.end() ? 0 : int(found - keys.begin());
}

QString DateSettingText(const QDate& date) {
    // Stored as ISO text so that DateFromSetting reads it back unchanged.
    return date.toString(Qt::ISODate);
}

std::optional<QDate> DateFromSetting(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QDate d = QDate::fromString(text->trimmed(), Qt::ISODate);
    if (!d.isValid()) {
        // Text that is not ISO is parsed by kv::convert::ParseDate from the untrimmed setting.
        const std::optional<QDate> parsed = kv::convert::ParseDate(*text);
        if (parsed) d = *parsed;
    }
    // A date in 1899 counts as no date, the same as text that cannot be parsed.
    if (!d.isValid() || d.year() == 1899) return std::nullopt;
    return d;
}

Period ActivationPeriod(RegisterCode code, const std::optional<QString>& storedFrom,
                        const std::optional<QString>& storedTo, const QDate& today,
                        const std::optional<QDate>& admissionFrom,
                        const std::optional<Period>& shown) {
    Period p;
    std::optional<QDate> from;
    std::optional<QDate> to;
    // A document she looked for by its date stays in the list when she comes back to it, and so
    // do the admissions of the period handed over with the children list's group, which is in
    // no setting.
    const bool keepsShown =
        In(code, {23, 24, 25, 26, 27}) || (code == RegAdmissionRegister && !admissionFrom);
    // A kept period comes back as shown, and neither bound is marked for writing.
    if (shown && keepsShown) return {shown->from, shown->to, false, false};
    if (code == RegAdmissionRegister && admissionFrom) {
        // An invalid admission start, or one in 1899, falls back below to the first day of today's
        // month, and writeFrom is set.
        from = admissionFrom->isValid() && admissionFrom->year() != 1899 ? admissionFrom
                                                                         : std::optional<QDate>();
        to = today;
    } else if (code == RegStock) {
        from = to = today;
    } else if (In(code, {23, 24, 25, 26})) {
        // Document registers 23 to 26 always open on the last 30 days up to today, whatever is
        // stored.
        from = today.addDays(-30);
        to = today;
    } else {
        from = DateFromSetting(storedFrom);
        to = DateFromSetting(storedTo);
    }
    // A bound that had no value gets a default, and is flagged so the caller stores it: the first
    // day of today's month and today.
    p.writeFrom = !from;
    p.writeTo = !to;
    p.from = from.value_or(QDate(today.year(), today.month(), 1));
    p.to = to.value_or(today);
    return p;
}

QDate PeriodEndAfterGroupEntry(const QDate& to, const QDate& proposed) {
    // Only ever later: an earlier end would hide rows she has just seen or made.
    return proposed.isValid() && proposed > to ? proposed : to;
}

int PeriodBoundToMove(const QDate& from, const QDate& to, const QDate& d) {
    // 0 when the date is invalid or already inside the period. With from on the 1st and to on the
    // 10th, a date on the 15th gives 2 (move the end), and one before the 1st gives 1.
    if (!d.isValid() || (from <= d && d <= to)) return 0;
    return d >= to ? 2 : 1;
}

// ---- Commands ---------------------------------------------------------------------------

ListPart ActionListFor(RegisterCode code, bool mouseClick, ListPart pressed) {
    // The stock register always acts on its lower list. Others act on the list clicked, or on the
    // upper list for a command not started by a mouse click.
    if (mouseClick && code != RegStock) return pressed;
    return code == RegStock ? ListPart::Lower : ListPart::Upper;
}

std::optional<ListPart> DeleteListFor(RegisterCode code, ListPart actionList, bool upperHasFocus) {
    // Here deletion follows focus, not the action list. In the stock register the upper list never
    // deletes.
    if (code == RegStock || code == RegVaccinations) {
        if (!upperHasFocus) return ListPart::Lower;
        if (code == RegStock) return std::nullopt;
        return ListPart::Upper;
    }
    return actionList;
}

RecordCommand KeyCommand(RegisterCode code, ListPart list, int qtKey, bool modifiers) {
    // Any modifier turns the key into no command, and so does any key in the upper list of
    // RegChildrenAge.
    if (modifiers) return RecordCommand::None;
    const bool upper = list == ListPart::Upper;
    if (upper && code == RegChildrenAge) return RecordCommand::None;
    switch (qtKey) {
        case Qt::Key_Insert:
            return RecordCommand::Add;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In the stock register's upper list, Enter and Delete only focus the upper list.
            return upper && code == RegStock ? RecordCommand::FocusUpper : RecordCommand::Edit;
        case Qt::Key_F9:
            return RecordCommand::Copy;
        case Qt::Key_Delete:
            return upper && code == RegStock ? RecordCommand::FocusUpper : RecordCommand::Delete;
        case Qt::Key_Escape:
            // Escape returns to the filter only from the upper lists of codes 2 and 4.
            return upper && In(code, {2, 4}) ? RecordCommand::FocusFilter : RecordCommand::None;
        default:
            return RecordCommand::None;
    }
}

RecordCommand UpperDoubleClickCommand(RegisterCode code, int rowCount) {
    // These registers never open a record on double click. In the others an empty list adds a
    // record.
    if (In(code, {27, 45, 58, 59, 60})) return RecordCommand::None;
    return rowCount > 0 ? RecordCommand::Edit : RecordCommand::Add;
}

bool RecordCommandAllowed(const ListLayout* layout, ListPart list, RecordCommand command,
                          int rowCount, bool currentRowHasKey) {
    // Commands other than the four record commands are never refused here.
    if (command != RecordCommand::Add && command != RecordCommand::Edit &&
        command != RecordCommand::Copy && command != RecordCommand::Delete)
        return true;
    if (!layout) return false;
    const int key = list == ListPart::Upper ? layout->upperKeyColumn : layout->lowerKeyColumn;
    // A list without a key column allows none of the four commands.
    if (key < 0) return false;
    // Adding, or acting on an empty list, needs no current key. Edit, Copy and Delete on a
    // non-empty list need the current row's key.
    if (command == RecordCommand::Add || rowCount == 0) return true;
    return currentRowHasKey;
}

QString NoRecordCommandText(RegisterCode code) {
    const QString attendance = QStringLiteral(
        " составляется из записей журнала учета посещаемости детей: осмотр ребенка за день "
        "вносится там (день ребенка в журнале, кнопка «Изменить» под ним).");
    if (code == RegChildObservation)
        return QStringLiteral("Журнал наблюдения за детьми") + attendance;
    if (code == RegLiceInspection)
        return QStringLiteral("Журнал осмотров на педикулез") + attendance;
    if (code == RegChildrenAge)
        return QStringLiteral(
            "Список возраста детей составляется из справочника «Дети»: детей "
            "добавляют и изменяют там.");
    // Every other register gets an empty text.
    return {};
}

// ---- Sorting and status -----------------------------------------------------------------

bool SortState::Click(int header) {
    // Headers 0 and 1 never sort. Clicking the current header flips the direction, and a new
    // header keeps the previous direction.
    if (header < 2) return false;
    if (header == column) descending = !descending;
    column = header;
    return true;
}

QString RowStatusText(int currentRow, int rowCount, int selected, bool multiSelect) {
    // No text without rows or a current row. The 0-based currentRow is shown from 1, so row 0 of
    // 12 reads as row 1 of 12.
    if (rowCount <= 0 || currentRow < 0) return {};
    QString text = QStringLiteral("Строка: ") + QString::number(currentRow + 1) +
                   QStringLiteral(". Всего строк: ") + QString::number(rowCount) +
                   QStringLiteral(". ");
    if (multiSelect) text += QStringLiteral("Выделено строк: ") + QString::number(selected) + u'.';
    return text;
}

QString ListStatusText(int currentRow, int rowCount, int selected) {
    // The selection count is given only when RowStatusText is called for a multi-select list.
    if (rowCount > 0 && currentRow >= 0) return RowStatusText(currentRow, rowCount, selected);
    // Without a current row only the total is shown, and a negative count is shown as 0.
    return QStringLiteral("Всего строк: ") + QString::number(std::max(rowCount, 0)) + u'.';
}

// ---- Printing ---------------------------------------------------------------------------

PrintForm PrintFormFor(RegisterCode code) {
    // Registers not listed use the general form.
    switch (code) {
        case RegDisinfection:
            return PrintForm::Disinfection;
        case RegParasiteScreening:
            return PrintForm::ParasiteScreening;
        case RegIndicatorGroups:
            return PrintForm::IndicatorGroups;
        case RegIndicators:
            return PrintForm::Indicators;
        case RegVaccinations:
            return PrintForm::Vaccinations;
        case RegStock:
            return PrintForm::StockBalances;
        case RegStaffMedicalExams:
            return PrintForm::StaffExaminations;
        case RegDispensaryRegister:
            return PrintForm::Dispensary;
        default:
            return PrintForm::General;
    }
}

namespace {
QString PrintTitle(RegisterCode code) {
    struct Row {
        int code;
        const char16_t* title;
    };
    static const Row rows[] = {
        {1, u"Пользователи"},
        {2, u"Возрастные группы"},
        {3, u"Группы"},
        {4, u"Дети"},
        {5, u"Должности"},
        {6, u"Сотрудники"},
        {7, u"Виды заболеваний"},
        {8, u"Заболевания"},
        {9, u"Журнал учета заболеваемости детей"},
        {10, u"Журнал учета посещаемости детей"},
        {11, u"Помещения"},
        {12, u"Санитарные работы"},
        {13, u"Журнал контроля за санитарным состоянием помещений"},
        {14, u"Журнал проведения медосмотров сотрудников"},
        {15, u"Категории мероприятий"},
        {16, u"Обслуживающие поликлиники"},
        {17, u"Журнал мероприятий"},
        {18, u"Прививки"},
        {19, u"Прививочный журнал"},
        {20, u"Журнал реакций"},
        {21, u"Средства"},
        {22, u"Мероприятия"},
        {23, u"Заказы"},
        {24, u"Приход"},
        {25, u"Расход"},
        {26, u"Списание"},
        {27, u"Остатки на складе"},
        {28, u"Поставщики"},
        {29, u"Заводы-изготовители"},
        {36, u"Направления развития"},
        {41, u"Виды результатов"},
        {42, u"Программы развития"},
    };
    // A code missing from the table gives an empty title.
    for (const Row& r : rows)
        if (r.code == code) return QString::fromUtf16(r.title);
    return {};
}
}  // namespace

QString GeneralPrintTitle(RegisterCode code) {
    QString kind;
    // The prefix is chosen in order: the vaccination register, then documents 23 to 26, then the
    // listed journals with no prefix, and every other code.
    if (code == RegVaccinationRegister)
        kind = QStringLiteral("Отчет ");
    else if (In(code, {23, 24, 25, 26}))
        kind = QStringLiteral("Журнал документов ");
    else if (!In(code, {13, 14, 20, 44, 45, 47, 50, 52, 53, 57, 59, 60}))
        kind = QStringLiteral("Справочник ");
    // Codes up to 43 take their title from PrintTitle, so a code such as 30, which is not in that
    // table, gets only its prefix; higher codes use RegisterTitles.
    return kind + (code <= 43 ? PrintTitle(code) : RegisterTitles(code));
}

}  // namespace kv::registers
