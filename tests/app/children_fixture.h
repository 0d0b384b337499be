#pragma once

// A group full of children, for tests that need many rows of one group, the program started on a
// fixture made in code, and a workbook of children to import.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <vector>

#include "../platform/test_workbook_writer.h"
#include "program_walk.h"

namespace kv::test::walk {

// `count` children of the group `group` (which the fixture makes), born 15.03.2021 and in it
// since 01.09.2023, keys 1 on: «Абрамовб Петя», «Абрамовв Петя», … in the order of their keys.
inline QList<QByteArray> ChildrenOfOneGroup(int count, int group = 1) {
    QList<QByteArray> sql;
    for (int c = 1; c <= count; ++c) {
        sql << QStringLiteral(
                   "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, "
                   "date_arrival, status) VALUES (%1, \"Абрамов%2\", \"Петя\", "
                   "#03/15/2021#, %3, -1, #09/01/2023#, 0)")
                   .arg(c)
                   .arg(QChar(u'а' + c))
                   .arg(group)
                   .toUtf8();
        sql << QStringLiteral(
                   "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (%1, 0, "
                   "%2, #09/01/2023#)")
                   .arg(c)
                   .arg(group)
                   .toUtf8();
    }
    return sql;
}

// Иванов Петя (1) and Петрова Оля (2) in group 1 (both made before) since 1 September 2023;
// Иванов ill with ОРВИ from Thursday 7 to Monday 11 March 2024, the weekend included: «Б» on
// those days, «НБ» on the first.
inline constexpr const char* kIvanovIllInMarch[] = {
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 0, 1, #09/01/2023#)",
    "INSERT INTO ill (IDI, iname, siname) VALUES (900, \"ОРВИ\", \"ОРВИ\")",
    ("INSERT INTO j_ill (IDI, IDCH, IDG, date1, date2) "
     "VALUES (900, 1, 1, #03/07/2024#, #03/11/2024#)"),
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/07/2024#, 2, 0, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/08/2024#, 2, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/09/2024#, 2, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/10/2024#, 2, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #03/11/2024#, 2, -1, 1)",
};

// StartProgram on statements made in code.
inline bool StartProgram(const QString& path, const QList<QByteArray>& fixture) {
    std::vector<const char*> sql;
    for (const QByteArray& s : fixture)
        sql.push_back(s.constData());
    return StartProgram(path, sql);
}

// A workbook of children in group "Солнышко" at `path`: the captions in row 1 and a row per
// child ("surname name") below, with the day of arrival; each of `extraCaptions` is a column
// more, holding "аллергия".
inline QString ChildrenBook(const QString& path, const QStringList& names,
                            const QStringList& extraCaptions = {}) {
    const QStringList captions =
        QStringList{"Фамилия", "Имя", "Дата зачисления", "Группа"} + extraCaptions;
    QByteArray sheet;
    for (int c = 0; c < captions.size(); ++c)
        sheet += kv::test::xls::Label(1, c + 1, captions[c]);
    for (int r = 0; r < names.size(); ++r) {
        const QStringList cells =
            QStringList{names[r].section(u' ', 0, 0), names[r].section(u' ', 1, 1), "01.10.2025",
                        "Солнышко"} +
            QStringList(extraCaptions.size(), QStringLiteral("аллергия"));
        for (int c = 0; c < cells.size(); ++c)
            sheet += kv::test::xls::Label(r + 2, c + 1, cells[c]);
    }
    kv::test::xls::Book book;
    book.sheets.push_back(sheet);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(kv::test::xls::File(book));
    return path;
}

}  // namespace kv::test::walk
