// kvarion-xls FILE: prints the active sheet of a workbook as the import reads it: one line per
// sheet row up to the last used cell, the cells' texts separated by tabs, a merged cell showing
// the value of its area's top-left cell. Tabs and line breaks inside a cell are written as \t,
// \n and \r. A file that cannot be read gives the reader's message and exit status 1.

#include <QCoreApplication>
#include <QTextStream>

#include "platform/error.h"
#include "platform/workbook/workbook.h"

namespace {

QString escaped(QString text) {
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\t', QStringLiteral("\\t"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\r"));
    return text;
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
        for (int row = 1; row <= sheet.LastRow(); ++row) {
            QStringList cells;
            for (int column = 1; column <= sheet.LastColumn(); ++column)
                cells.append(escaped(sheet.Value(row, column)));
            out << cells.join(u'\t') << '\n';
        }
    } catch (const kv::Error& e) {
        err << e.description() << '\n';
        return 1;
    }
    return 0;
}
