// kvarion-xls FILE: prints the active sheet of a workbook as the import reads it: one line per
// sheet row up to the last used cell, the cells' texts separated by tabs, a merged cell showing
// the value of its area's top-left cell. Tabs and line breaks inside a cell are written as \t,
// \n and \r. A file that cannot be read gives the reader's message and exit status 1.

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
        kv::workbook::Sheet::Row cells;
        QString line;
        for (int row = 1; row <= sheet.LastRow(); ++row) {
            sheet.ReadRow(row, cells);
            line.clear();
            for (size_t column = 0; column < cells.values.size(); ++column) {
                if (column > 0) line.append(u'\t');
                appendEscaped(line, cells.values[column]);
            }
            line.append(u'\n');
            out << line;
        }
    } catch (const kv::Error& e) {
        err << e.description() << '\n';
        return 1;
    }
    return 0;
}
