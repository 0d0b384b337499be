// kvarion-xls FILE: prints the active sheet of a workbook as the import reads it: one line per
// sheet row up to the last used cell, the cells' texts separated by tabs; a merged area's value
// (that of its top-left cell) is written once, in its top-left cell, the other cells it covers
// left empty, so the output is no larger than the texts the sheet holds. Tabs and line breaks
// inside a cell are written as \t, \n and \r. A file that cannot be read gives the reader's
// message and exit status 1.

#include <QCoreApplication>
#include <QTextStream>

#include "platform/error.h"
#include "platform/workbook/workbook.h"

namespace {

void appendEscaped(QString& line, QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char16_t escape = u == u'\\'   ? u'\\'
                                : u == u'\t' ? u't'
                                : u == u'\n' ? u'n'
                                : u == u'\r' ? u'r'
                                             : 0;
        if (escape)
            line.append(u'\\').append(QChar(escape));
        else
            line.append(c);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "Использование: kvarion-xls ФАЙЛ.xls\n";
        return 2;
    }
    try {
        const kv::workbook::Workbook book = kv::workbook::OpenWorkbook(args[1]);
        const kv::workbook::Sheet& sheet = book.ActiveSheet();
        kv::workbook::Sheet::Walk walk(sheet);
        std::vector<kv::workbook::Sheet::Part> parts;
        const QString emptyRow(qsizetype(std::max(sheet.LastColumn() - 1, 0)), u'\t');
        QString line;
        int row = 1;
        for (int next = walk.NextRow(parts); next > 0; next = walk.NextRow(parts)) {
            for (; row < next; ++row)
                out << emptyRow << '\n';
            line.clear();
            int column = 1;
            for (const kv::workbook::Sheet::Part& part : parts) {
                for (; column < part.firstColumn; ++column)
                    line.append(u'\t');
                appendEscaped(line, walk.Text(part));
            }
            for (; column < sheet.LastColumn(); ++column)
                line.append(u'\t');
            line.append(u'\n');
            out << line;
            ++row;
        }
        for (; row <= sheet.LastRow(); ++row)
            out << emptyRow << '\n';
    } catch (const kv::Error& e) {
        err << e.description() << '\n';
        return 1;
    }
    return 0;
}
