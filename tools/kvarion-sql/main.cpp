// kvarion-sql FILE "SQL": runs one Jet-dialect text on a database file through the program's own
// data layer and prints the rows tab-separated under a header line.

#include <QCoreApplication>
#include <QTextStream>

#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"

namespace {

int usage(QTextStream& err) {
    err << "usage: kvarion-sql FILE \"SQL\"\n";
    return 2;
}

bool isQuery(const QString& sql) {
    const QString head = sql.trimmed().section(u' ', 0, 0).toLower();
    return head == u"select" || head == u"transform" || !sql.trimmed().contains(u' ');
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) return usage(err);
    try {
        auto db = kv::dao::Database::Open(args[0]);
        const QString sql = args[1];
        if (!isQuery(sql)) {
            const int changed = db->Execute(sql);
            out << changed << " row(s) changed\n";
            return 0;
        }
        kv::dao::Recordset rs = db->OpenRecordset(sql);
        QStringList header;
        for (int i = 0; i < rs.FieldCount(); ++i)
            header << rs.FieldName(i);
        out << header.join(u'\t') << '\n';
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row << kv::convert::ToText(rs.Value(i));
            out << row.join(u'\t') << '\n';
        }
        return 0;
    } catch (const kv::Error& e) {
        err << "Ошибка " << e.number() << ": " << e.description() << '\n';
        return 1;
    }
}
