#pragma once

// A workbook of children to import, written as the tests need it.

#include <QFile>
#include <QString>
#include <QStringList>

#include "../platform/test_workbook_writer.h"

namespace kv::test {

// A workbook of children in group "Солнышко" at `path`: the captions in row 1 and a row per
// child ("surname name") below, with the day of arrival; each of `extraCaptions` is a column
// more, holding "аллергия".
inline QString ChildrenBook(const QString& path, const QStringList& names,
                            const QStringList& extraCaptions = {}) {
    namespace xls = kv::test::xls;
    const QStringList captions =
        QStringList{"Фамилия", "Имя", "Дата зачисления", "Группа"} + extraCaptions;
    QByteArray sheet;
    for (int c = 0; c < captions.size(); ++c)
        sheet += xls::Label(1, c + 1, captions[c]);
    for (int r = 0; r < names.size(); ++r) {
        const QStringList cells =
            QStringList{names[r].section(u' ', 0, 0), names[r].section(u' ', 1, 1), "01.10.2025",
                        "Солнышко"} +
            QStringList(extraCaptions.size(), QStringLiteral("аллергия"));
        for (int c = 0; c < cells.size(); ++c)
            sheet += xls::Label(r + 2, c + 1, cells[c]);
    }
    xls::Book book;
    book.sheets.push_back(sheet);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(xls::File(book));
    return path;
}

}  // namespace kv::test
