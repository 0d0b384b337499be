// kvarion-sql FILE "SQL": runs one Jet-dialect text on a database file through the program's own
// data layer and prints the rows tab-separated under a header line.
// kvarion-sql --new FILE: makes a new database file as the program does, with the default
// parameters.

#include <QCoreApplication>
#include <QTextStream>

#include "core/app_state.h"
#include "database/create.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace {

int usage(QTextStream& err) {
    err << "usage: kvarion-sql FILE \"SQL\"\n"
           "       kvarion-sql --new FILE\n";
    return 2;
}

// Without a screen the program's messages go to the error output, each answered with its
// default button.
class ConsoleAnswerer : public kv::messages::Handler {
  public:
    explicit ConsoleAnswerer(QTextStream& err) : err_(err) {}
    kv::messages::Answer message(const kv::messages::Message& m) override {
        QString text = m.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        err_ << text << '\n';
        err_.flush();
        return m.defaultButton;
    }
    QString fileDialog(kv::messages::FileRequest&) override { return QString(); }
    int dialog(QDialog&) override { return 0; }

  private:
    QTextStream& err_;
};

int newDatabase(const QString& path, QTextStream& err) {
    ConsoleAnswerer answerer(err);
    kv::messages::Handler* previous = kv::messages::SetHandler(&answerer);
    kv::messages::SetApplicationTitle(QStringLiteral("Кварион"));
    const bool made = kv::database::CreateDatabaseFile(path, false);
    // The new file is left open as the program's database; the tool only makes it.
    kv::core::App().AppDb.reset();
    kv::messages::SetHandler(previous);
    return made ? 0 : 1;
}

bool isQuery(const QString& sql) {
    QString head;
    for (QChar c : sql.trimmed()) {
        if (!c.isLetter()) break;
        head += c.toLower();
    }
    return head == u"select" || head == u"transform" || !sql.trimmed().contains(u' ');
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) return usage(err);
    if (args[0] == u"--new") return newDatabase(args[1], err);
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
