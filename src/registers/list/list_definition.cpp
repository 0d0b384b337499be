/*
 * Merges the three groups of list tables into one map of layouts by register code, built once on
 * first lookup and only read afterwards. Settings rows open each layout, then columns and
 * dependent tables are appended to it in table order. A final pass turns the key flag into a
 * column index and picks the field that drives a lower list. The helpers search a layout's headers
 * and fields for its name, title, birth-date and leading naming columns.
 */
#include "registers/list/list_definition.h"

#include <algorithm>
#include <map>

namespace kv::registers {

namespace {

// A code's settings row must come, in its own group or an earlier one, before all of its columns
// and dependent rows: those are looked up with at(), which throws for a code not yet in the map.
std::map<RegisterCode, ListLayout> gather() {
    std::map<RegisterCode, ListLayout> layouts;
    for (const ListTables& tables :
         {ReferenceBookLists(), ChildrenRegisterLists(), HygieneStaffStockLists()}) {
        for (int i = 0; i < tables.settingsCount; ++i) {
            const ListSettings& s = tables.settings[i];
            ListLayout& layout = layouts[s.code];
            layout.code = s.code;
            layout.upperSortColumn = s.upperSortColumn;
            layout.lowerSortColumn = s.lowerSortColumn;
            if (s.fixedQuery) layout.fixedQuery = QString::fromUtf16(s.fixedQuery);
            layout.upperKeyColumn = s.upperHasKey ? 0 : -1;  // made an index below
        }
        for (int i = 0; i < tables.columnCount; ++i) {
            const ListColumn& column = tables.columns[i];
            ListLayout& layout = layouts.at(column.code);
            (column.list == ListPart::Upper ? layout.upper : layout.lower).push_back(column);
        }
        for (int i = 0; i < tables.dependentCount; ++i)
            layouts.at(tables.dependents[i].code).dependents.push_back(tables.dependents[i]);
    }
    for (auto& [code, layout] : layouts) {
        // A 0 marks a list whose last upper column is the key; register 18, for example, has three
        // upper columns, so its key index becomes 2.
        if (layout.upperKeyColumn == 0) layout.upperKeyColumn = int(layout.upper.size()) - 1;
        if (layout.HasLower()) {
            layout.lowerKeyColumn = int(layout.lower.size()) - 1;
            // 14 shows the vaccinations of the examined staff member, one column before the key.
            const auto& master = code == kv::core::RegStaffMedicalExams
                                     ? layout.upper[layout.upper.size() - 2]
                                     : layout.upper[layout.upperKeyColumn];
            // For register 18 this gives a lower key of 1 ('IDM') and the master field 'IDPR'.
            layout.masterField = QString::fromUtf16(master.field);
        }
    }
    return layouts;
}

const std::map<RegisterCode, ListLayout>& layouts() {
    // Built on the first call; a function-local static is initialised once, even when first calls
    // run concurrently.
    static const std::map<RegisterCode, ListLayout> all = gather();
    return all;
}

}  // namespace

int ListLayout::NameColumn(ListPart part) const {
    const std::vector<ListColumn>& columns = part == ListPart::Upper ? upper : lower;
    // A person's surname or full name, or an item's name, where the list shows one; else its
    // first text that is no status flag ("Выпущен", "Статус").
    const auto header = [&](int c) { return QString::fromUtf16(columns[size_t(c)].header); };
    const auto shown = [&](int c) { return !columns[size_t(c)].Hidden(); };
    // Register 4: index 0 'Выпущен' fails, index 1 'Фамилия' matches, so 1 is returned.
    for (int c = 0; c < int(columns.size()); ++c)
        if (shown(c) && (header(c).startsWith(u"Фамилия") || header(c).startsWith(u"ФИО") ||
                         header(c).contains(u"наименование", Qt::CaseInsensitive)))
            return c;
    // Register 1 has no header that qualifies, so its first shown text column, 'NAIM' at 0, is
    // chosen.
    for (int c = 0; c < int(columns.size()); ++c) {
        const QString field = QString::fromUtf16(columns[size_t(c)].field);
        const bool status = field.startsWith(u"stat", Qt::CaseInsensitive) ||
                            field.compare(u"sstatus", Qt::CaseInsensitive) == 0;
        if (shown(c) && columns[size_t(c)].sort == SortKind::Text && !status) return c;
    }
    return -1;
}

std::vector<int> ListLayout::TitleColumns(ListPart part) const {
    const std::vector<ListColumn>& columns = part == ListPart::Upper ? upper : lower;
    const int name = NameColumn(part);
    if (name < 0) return {};
    std::vector<int> title{name};
    for (int c = name + 1; c < int(columns.size()); ++c) {
        const QString header = QString::fromUtf16(columns[size_t(c)].header);
        // Only an unbroken run right after the name column counts: register 4 gives {1, 2, 3},
        // stopping at 'Дата рождения'.
        if (columns[size_t(c)].Hidden() || (header != u"Имя" && header != u"Отчество")) break;
        title.push_back(c);
    }
    return title;
}

int ListLayout::BirthDateColumn(ListPart part) const {
    const std::vector<ListColumn>& columns = part == ListPart::Upper ? upper : lower;
    for (int c = 0; c < int(columns.size()); ++c)
        if (QString::fromUtf16(columns[size_t(c)].header) == u"Дата рождения") return c;
    return -1;
}

int ListLayout::NamingColumnsShown(ListPart part) const {
    const std::vector<ListColumn>& columns = part == ListPart::Upper ? upper : lower;
    const std::vector<int> title = TitleColumns(part);
    if (title.empty()) return 1;
    // The patronymic stays out: the parts need their room for the days.
    const int last = title[std::min<size_t>(1, title.size() - 1)];
    // Register 4's title {1, 2, 3} gives a last index of 2, and columns 0 to 2 are all shown, so
    // the result is 3; register 6's title {1} gives 2.
    int shown = 0;
    for (int c = 0; c <= last; ++c)
        shown += columns[size_t(c)].Hidden() ? 0 : 1;
    return shown;
}

const ListLayout* ListDefinition(RegisterCode code) {
    const auto it = layouts().find(code);
    return it == layouts().end() ? nullptr : &it->second;
}

std::vector<RegisterCode> ListDefinitionCodes() {
    std::vector<RegisterCode> codes;
    for (const auto& entry : layouts())
        codes.push_back(entry.first);
    return codes;
}

}  // namespace kv::registers
