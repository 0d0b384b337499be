#include "platform/dao/jet_sql.h"

#include <QHash>
#include <QSet>
#include <vector>

#include "platform/convert.h"
#include "platform/error.h"

namespace kv::dao {

namespace {

enum class Kind { Space, Word, Bracketed, String, Number, Date, Param, Op, Group, Raw };

// A token, or a parenthesised group of tokens, or text already in SQLite form.
struct Node {
    Kind kind;
    QString
        text;  // Word: the name; Bracketed: without brackets; String: the value; Op: the operator
    std::vector<Node> children;  // Group only
};

bool isWordStart(QChar c) {
    return c.isLetter() || c == u'_' || (c.unicode() >= 0x80 && !c.isSpace());
}
bool isWordChar(QChar c) {
    return isWordStart(c) || c.isDigit() || c == u'$';
}

QString quoteString(const QString& value) {
    QString out = value;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

// The inside of #...#: US month/day order as Jet reads it, the Russian day.month order that a
// date's default text has here, ISO, or a time alone. Two-digit years: 00-29 -> 20xx.
QString dateLiteral(const QString& inner) {
    QString text = inner.simplified();
    // "3:05 PM" is one time.
    if (text.endsWith(QLatin1String(" AM"), Qt::CaseInsensitive) ||
        text.endsWith(QLatin1String(" PM"), Qt::CaseInsensitive))
        text.remove(text.size() - 3, 1);
    QString datePart = text;
    QString timePart;
    const int space = text.indexOf(u' ');
    if (space >= 0) {
        datePart = text.left(space);
        timePart = text.mid(space + 1);
    }
    if (datePart.contains(u':') && timePart.isEmpty()) {
        timePart = datePart;
        datePart.clear();
    }
    QDate date;
    if (!datePart.isEmpty()) {
        QStringList parts;
        int y = 0, m = 0, d = 0;
        bool ok1 = false, ok2 = false, ok3 = false;
        if (datePart.contains(u'/')) {
            parts = datePart.split(u'/');
            if (parts.size() == 3) {
                m = parts[0].toInt(&ok1), d = parts[1].toInt(&ok2), y = parts[2].toInt(&ok3);
                if (parts[2].size() <= 2) y += y < 30 ? 2000 : 1900;
                if (m > 12 && d <= 12) std::swap(m, d);  // not a month: read day first, as Jet does
            }
        } else if (datePart.contains(u'.')) {
            parts = datePart.split(u'.');
            if (parts.size() == 3) {
                d = parts[0].toInt(&ok1), m = parts[1].toInt(&ok2), y = parts[2].toInt(&ok3);
                if (parts[2].size() <= 2) y += y < 30 ? 2000 : 1900;
            }
        } else if (datePart.contains(u'-')) {
            parts = datePart.split(u'-');
            if (parts.size() == 3)
                y = parts[0].toInt(&ok1), m = parts[1].toInt(&ok2), d = parts[2].toInt(&ok3);
        }
        date = QDate(y, m, d);
        if (!(ok1 && ok2 && ok3) || !date.isValid())
            throw Error(err::SqlError,
                        QStringLiteral("Неверная дата в выражении: #%1#").arg(inner));
    }
    QTime time;
    if (!timePart.isEmpty()) {
        const auto parsed = ParseJetTime(timePart);
        if (!parsed)
            throw Error(err::SqlError,
                        QStringLiteral("Неверное время в выражении: #%1#").arg(inner));
        time = *parsed;
    }
    if (date.isValid() && (!time.isValid() || time == QTime(0, 0)))
        return quoteString(StoredDate(date));
    if (date.isValid()) return quoteString(StoredDateTime(QDateTime(date, time)));
    return quoteString(StoredTime(time));
}

// Deeper than any text the program writes, and below what SQLite's parser takes.
constexpr size_t kMaxNesting = 64;

std::vector<Node> tokenize(const QString& sql) {
    std::vector<std::vector<Node>> stack(1);
    const int n = sql.size();
    int i = 0;
    int params = 0;
    auto push = [&](Node node) { stack.back().push_back(std::move(node)); };
    // "t.5week": after a name a dot qualifies, it does not start a number.
    auto afterName = [&] {
        const auto& level = stack.back();
        return !level.empty() &&
               (level.back().kind == Kind::Word || level.back().kind == Kind::Bracketed);
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            int j = i;
            while (j < n && sql[j].isSpace())
                ++j;
            push({Kind::Space, sql.mid(i, j - i), {}});
            i = j;
        } else if (c == u'"' || c == u'\'') {
            QString value;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    throw Error(err::SqlError,
                                QStringLiteral("Незавершенная строка в выражении SQL."));
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += sql[j++];
            }
            push({Kind::String, value, {}});
            i = j + 1;
        } else if (c == u'#') {
            const int j = sql.indexOf(u'#', i + 1);
            if (j < 0)
                throw Error(err::SqlError, QStringLiteral("Незавершенная дата в выражении SQL."));
            push({Kind::Raw, dateLiteral(sql.mid(i + 1, j - i - 1)), {}});
            i = j + 1;
        } else if (c == u'[') {
            const int j = sql.indexOf(u']', i + 1);
            if (j < 0)
                throw Error(err::SqlError, QStringLiteral("Незавершенное имя в выражении SQL."));
            push({Kind::Bracketed, sql.mid(i + 1, j - i - 1), {}});
            i = j + 1;
        } else if (c == u'`') {
            const int j = sql.indexOf(u'`', i + 1);
            if (j < 0)
                throw Error(err::SqlError, QStringLiteral("Незавершенное имя в выражении SQL."));
            push({Kind::Bracketed, sql.mid(i + 1, j - i - 1), {}});
            i = j + 1;
        } else if (c.isDigit() ||
                   (c == u'.' && i + 1 < n && sql[i + 1].isDigit() && !afterName())) {
            int j = i;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j < n && isWordStart(sql[j]) &&
                !((sql[j] == u'e' || sql[j] == u'E') && j + 1 < n &&
                  (sql[j + 1].isDigit() || sql[j + 1] == u'+' || sql[j + 1] == u'-'))) {
                // A name that starts with a digit, like 5week.
                while (j < n && isWordChar(sql[j]))
                    ++j;
                push({Kind::Word, sql.mid(i, j - i), {}});
                i = j;
                continue;
            }
            if (j < n && sql[j] == u'.') {
                ++j;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            if (j + 1 < n && (sql[j] == u'e' || sql[j] == u'E') &&
                (sql[j + 1].isDigit() || ((sql[j + 1] == u'+' || sql[j + 1] == u'-') && j + 2 < n &&
                                          sql[j + 2].isDigit()))) {
                j += 2;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            const QString number = sql.mid(i, j - i);
            // The engine would read it as an infinity and go on with it as a number.
            if (convert::NumberTooLarge(number))
                throw Error(err::SqlError, QStringLiteral("Переполнение."));
            push({Kind::Number, number, {}});
            i = j;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            push({Kind::Word, sql.mid(i, j - i), {}});
            i = j;
        } else if (c == u'?') {
            // Numbered by its place in the text: a rewrite that repeats an operand (BETWEEN's
            // bounds) repeats the same parameter, and the caller still binds one value per "?".
            push({Kind::Param, QStringLiteral("?%1").arg(++params), {}});
            ++i;
        } else if (c == u'(') {
            // Every later step walks groups recursively: a fixed depth keeps the stack safe.
            if (stack.size() > kMaxNesting)
                throw Error(err::SqlError,
                            QStringLiteral("Слишком глубокая вложенность скобок в выражении SQL."));
            stack.emplace_back();
            ++i;
        } else if (c == u')') {
            if (stack.size() < 2)
                throw Error(err::SqlError, QStringLiteral("Лишняя скобка в выражении SQL."));
            Node group{Kind::Group, QString(), std::move(stack.back())};
            stack.pop_back();
            push(std::move(group));
            ++i;
        } else {
            static const QStringList twoChar = {QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("<>"), QStringLiteral("!="),
                                                QStringLiteral("||"), QStringLiteral("==")};
            const QString two = sql.mid(i, 2);
            if (twoChar.contains(two)) {
                push({Kind::Op, two, {}});
                i += 2;
            } else {
                push({Kind::Op, QString(c), {}});
                ++i;
            }
        }
    }
    if (stack.size() != 1)
        throw Error(err::SqlError, QStringLiteral("Не закрыта скобка в выражении SQL."));
    return std::move(stack.front());
}

QString render(const std::vector<Node>& nodes);

QString renderNode(const Node& node) {
    switch (node.kind) {
        case Kind::Group:
            return u'(' + render(node.children) + u')';
        case Kind::String:
            return quoteString(node.text);
        case Kind::Bracketed:
            return u'[' + node.text + u']';
        case Kind::Word: {
            // SQLite cannot read names that start with a digit or hold signs like №.
            bool plain = !node.text.isEmpty() && !node.text[0].isDigit();
            for (QChar ch : node.text)
                if (ch.unicode() >= 0x80 && !ch.isLetter()) plain = false;
            return plain ? node.text : u'[' + node.text + u']';
        }
        default:
            return node.text;
    }
}

QString render(const std::vector<Node>& nodes) {
    QString out;
    for (const Node& node : nodes)
        out += renderNode(node);
    return out;
}

size_t nextSolid(const std::vector<Node>& nodes, size_t i) {
    while (i < nodes.size() && nodes[i].kind == Kind::Space)
        ++i;
    return i;
}

bool isWord(const Node& node, const char* word) {
    return node.kind == Kind::Word &&
           node.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

const QSet<QString>& keywords() {
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const char* w :
             {"select",    "from",       "where",    "group",       "by",      "having",
              "order",     "asc",        "desc",     "as",          "on",      "join",
              "left",      "right",      "inner",    "outer",       "cross",   "full",
              "union",     "all",        "distinct", "distinctrow", "top",     "and",
              "or",        "not",        "is",       "like",        "in",      "between",
              "exists",    "case",       "when",     "then",        "else",    "end",
              "set",       "values",     "into",     "insert",      "update",  "delete",
              "create",    "table",      "index",    "drop",        "alter",   "add",
              "column",    "primary",    "key",      "with",        "collate", "limit",
              "offset",    "escape",     "view",     "xor",         "eqv",     "imp",
              "unique",    "constraint", "default",  "references",  "pivot",   "transform",
              "parameters"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return set;
}

bool isKeyword(const Node& node) {
    return node.kind == Kind::Word && keywords().contains(node.text.toLower());
}

// The functions of the dialect, the only ones a text may call: the engine's own (Pow, Sqrt,
// Total, ...) are not Jet's and are refused as undefined, as Jet refuses them. `engine` is the
// name a function runs under where that is not its own; the argument counts are those it is
// registered with.
struct DialectFunction {
    const char* name;
    const char* engine;
    int minArgs;
    int maxArgs;
    bool text;    // gives a text (which gets the text collation)
    bool dollar;  // may be written with "$" (Left$)
};

constexpr DialectFunction kDialect[] = {
    {"count", nullptr, 1, 1, false, false},      {"sum", "jet_sum", 1, 1, false, false},
    {"avg", "jet_avg", 1, 1, false, false},      {"min", nullptr, 1, 1, false, false},
    {"max", nullptr, 1, 1, false, false},        {"iif", nullptr, 3, 3, true, false},
    {"isnull", nullptr, 1, 1, false, false},     {"nz", nullptr, 1, 2, true, false},
    {"date", "jet_date", 0, 0, false, false},    {"now", "jet_now", 0, 0, false, false},
    {"time", "jet_time", 0, 0, false, false},    {"year", nullptr, 1, 1, false, false},
    {"month", nullptr, 1, 1, false, false},      {"day", nullptr, 1, 1, false, false},
    {"hour", nullptr, 1, 1, false, false},       {"minute", nullptr, 1, 1, false, false},
    {"second", nullptr, 1, 1, false, false},     {"weekday", nullptr, 1, 1, false, false},
    {"dateserial", nullptr, 3, 3, false, false}, {"datevalue", nullptr, 1, 1, false, false},
    {"timevalue", nullptr, 1, 1, false, false},  {"format", "jet_format", 1, 2, true, true},
    {"lcase", nullptr, 1, 1, true, true},        {"ucase", nullptr, 1, 1, true, true},
    {"len", nullptr, 1, 1, false, false},        {"left", "jet_left", 2, 2, true, true},
    {"right", "jet_right", 2, 2, true, true},    {"mid", nullptr, 2, 3, true, true},
    {"trim", "jet_trim", 1, 1, true, true},      {"ltrim", "jet_ltrim", 1, 1, true, true},
    {"rtrim", "jet_rtrim", 1, 1, true, true},    {"instr", "jet_instr", 2, 3, false, false},
    {"val", nullptr, 1, 1, false, false},        {"str", "jet_str", 1, 1, true, true},
    {"cstr", "jet_str", 1, 1, true, false},      {"round", "jet_round", 1, 2, false, false},
    {"int", "jet_int", 1, 1, false, false},      {"fix", nullptr, 1, 1, false, false},
    {"clng", nullptr, 1, 1, false, false},       {"cint", nullptr, 1, 1, false, false},
    {"cdbl", nullptr, 1, 1, false, false},       {"csng", nullptr, 1, 1, false, false},
    {"exp", nullptr, 1, 1, false, false},        {"abs", nullptr, 1, 1, false, false},
    {"log", nullptr, 1, 1, false, false},        {"sqr", nullptr, 1, 1, false, false},
    {"isdate", nullptr, 1, 1, false, false},
};

// The function a call names ("Left$" is Left), or nullptr when the dialect has none.
const DialectFunction* dialectFunction(const QString& name) {
    static const QHash<QString, const DialectFunction*> byName = [] {
        QHash<QString, const DialectFunction*> map;
        for (const DialectFunction& f : kDialect) {
            map.insert(QString::fromLatin1(f.name), &f);
            if (f.dollar) map.insert(QString::fromLatin1(f.name) + u'$', &f);
        }
        return map;
    }();
    return byName.value(name.toLower(), nullptr);
}

// Texts made by joining or by a function have no collation in SQLite; Jet compares and sorts
// them like any text, so they get the text collation.
QString withTextCollation(const QString& expression) {
    return u'(' + expression + QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation) + u')';
}

// A call of a registered function that folds its arguments in order. SQLite takes at most 127
// arguments: longer lists go in packs of values (jet_pack), packs of packs as needed, which the
// function unpacks in order.
QString callText(const QString& function, QStringList args) {
    constexpr qsizetype kPerCall = 100;
    while (args.size() > kPerCall) {
        QStringList packs;
        for (qsizetype i = 0; i < args.size(); i += kPerCall)
            packs << QStringLiteral("jet_pack(") +
                         args.mid(i, kPerCall).join(QStringLiteral(", ")) + u')';
        args = std::move(packs);
    }
    return function + u'(' + args.join(QStringLiteral(", ")) + u')';
}

enum Prec { kConcat = 1, kAdd = 2, kIntDiv = 3, kMod = 3, kMul = 4, kPow = 5 };

// The binary operator at a node and its Jet precedence, 0 when it is none.
int binaryPrecedence(const Node& node) {
    if (node.kind == Kind::Op) {
        const QString& t = node.text;
        if (t == u"&") return kConcat;
        if (t == u"+" || t == u"-") return kAdd;
        if (t == u"\\") return kIntDiv;
        if (t == u"*" || t == u"/") return kMul;
        if (t == u"^") return kPow;
        return 0;
    }
    if (isWord(node, "mod")) return kMod;
    return 0;
}

// A + or -: a sign where no operand comes before it.
bool isSign(const Node& node) {
    return node.kind == Kind::Op && (node.text == u"-" || node.text == u"+");
}

// Arithmetic and joining of one run of tokens between clause words, commas and comparisons,
// parsed with Jet's precedence and written as the registered functions that keep Jet's
// meaning (Null handling, texts joined by & and +, / always fractional, dates plus days).
class ExprRewriter {
  public:
    ExprRewriter(const std::vector<Node>& nodes, size_t begin, size_t end)
        : nodes_(nodes), pos_(begin), end_(end) {}

    // Returns false when the run is not an expression this can take apart.
    bool parse(QString& out, size_t& consumed) {
        Expr e;
        if (!parseBinary(0, e)) return false;
        out = e.text;
        consumed = pos_;
        return true;
    }

  private:
    struct Expr {
        QString text;
        bool number = false;  // a numeric literal alone
    };

    void skipSpace() {
        while (pos_ < end_ && nodes_[pos_].kind == Kind::Space)
            ++pos_;
    }

    // An operand with the signs in front of it. Only ^ binds tighter than a sign (-2 ^ 2 is
    // -4); a minus is Jet's negation, which reads a text the Russian way and a date as its day
    // number (jet_neg). A numeric literal keeps its sign in the text.
    bool parseOperand(int minPrec, Expr& e) {
        skipSpace();
        int signs = 0;
        int minus = 0;
        while (pos_ < end_ && isSign(nodes_[pos_])) {
            if (++signs > int(kMaxNesting))
                throw Error(err::SqlError,
                            QStringLiteral("Слишком много знаков подряд в выражении SQL."));
            if (nodes_[pos_].text == u"-") ++minus;
            ++pos_;
            skipSpace();
        }
        if (signs == 0) return parsePrimary(e);
        if (!parseBinary(std::max(minPrec, int(kPow)), e))
            throw Error(err::SqlError,
                        QStringLiteral("Синтаксическая ошибка в выражении SQL: после знака "
                                       "«%1» нет значения.")
                            .arg(minus > 0 ? u'-' : u'+'));
        if (minus == 0) return true;
        if (e.number) {
            if (minus % 2 == 1) e.text.prepend(u'-');
            return true;
        }
        e.text = QStringLiteral("jet_neg(") + e.text + u')';
        // Twice negated is still a number: a text read as one does not come back as a text.
        if (minus % 2 == 0) e.text = QStringLiteral("jet_neg(") + e.text + u')';
        e.number = false;
        return true;
    }

    bool parsePrimary(Expr& e) {
        skipSpace();
        if (pos_ >= end_) return false;
        const Node& node = nodes_[pos_];
        if (isKeyword(node) || node.kind == Kind::Op) return false;
        e.text = renderNode(node);
        e.number = node.kind == Kind::Number;
        ++pos_;
        // A function call (a name, maybe blanks, then its arguments) or a dotted name.
        bool afterName = node.kind == Kind::Word || node.kind == Kind::Bracketed;
        for (;;) {
            size_t look = pos_;
            while (afterName && look < end_ && nodes_[look].kind == Kind::Space)
                ++look;
            if (afterName && look < end_ && nodes_[look].kind == Kind::Group) {
                e.text += renderNode(nodes_[look]);
                pos_ = look + 1;
                afterName = false;
                e.number = false;
                continue;
            }
            if (pos_ + 1 < end_ && nodes_[pos_].kind == Kind::Op && nodes_[pos_].text == u".") {
                e.text += u'.' + renderNode(nodes_[pos_ + 1]);
                pos_ += 2;
                afterName = true;
                e.number = false;
                continue;
            }
            break;
        }
        return true;
    }

    bool parseBinary(int minPrec, Expr& left) {
        if (!parseOperand(minPrec, left)) return false;
        for (;;) {
            size_t save = pos_;
            skipSpace();
            if (pos_ >= end_) {
                pos_ = save;
                return true;
            }
            const Node& op = nodes_[pos_];
            const int prec = binaryPrecedence(op);
            if (prec == 0 || prec < minPrec) {
                pos_ = save;
                return true;
            }
            QString opText = op.kind == Kind::Word ? op.text.toLower() : op.text;
            ++pos_;
            if (prec == kConcat || prec == kAdd) {
                // A whole chain at one level becomes one call: a & b & c -> jet_cat(a, b, c),
                // a + b - c -> jet_addsub('+-', a, b, c). Nesting a call per term would
                // overflow SQLite's parser after a few dozen terms.
                QStringList parts{left.text};
                QString ops;
                for (;;) {
                    ops += opText;
                    Expr right;
                    if (!parseBinary(prec + 1, right)) return false;
                    parts << right.text;
                    size_t s2 = pos_;
                    skipSpace();
                    if (pos_ < end_ && binaryPrecedence(nodes_[pos_]) == prec) {
                        opText = nodes_[pos_].text;
                        ++pos_;
                        continue;
                    }
                    pos_ = s2;
                    break;
                }
                left.number = false;
                if (prec == kConcat) {
                    left.text = withTextCollation(callText(QStringLiteral("jet_cat"), parts));
                } else if (!ops.contains(u'-')) {
                    left.text = withTextCollation(callText(QStringLiteral("jet_add"), parts));
                } else if (!ops.contains(u'+')) {
                    left.text = callText(QStringLiteral("jet_sub"), parts);
                } else {
                    parts.prepend(quoteString(ops));
                    left.text = withTextCollation(callText(QStringLiteral("jet_addsub"), parts));
                }
                continue;
            }
            Expr right;
            if (!parseBinary(prec + 1, right)) return false;
            QString fn;
            if (opText == u"*")
                fn = QStringLiteral("jet_mul");
            else if (opText == u"/")
                fn = QStringLiteral("jet_div");
            else if (opText == u"\\")
                fn = QStringLiteral("jet_intdiv");
            else if (opText == u"mod")
                fn = QStringLiteral("jet_mod");
            else if (opText == u"^")
                fn = QStringLiteral("jet_pow");
            left.number = false;
            if (fn.isEmpty()) {
                left.text = left.text + u' ' + opText + u' ' + right.text;
            } else {
                left.text = fn + u'(' + left.text + QStringLiteral(", ") + right.text + u')';
            }
        }
    }

    const std::vector<Node>& nodes_;
    size_t pos_;
    size_t end_;
};

bool needsArithmeticRewrite(const std::vector<Node>& nodes, size_t begin, size_t end) {
    // A binary operator follows an operand; a sign after an operator or at the start is unary,
    // and the engine's own negation means otherwise than Jet's.
    bool afterOperand = false;
    for (size_t i = begin; i < end; ++i) {
        const Node& node = nodes[i];
        if (node.kind == Kind::Space) continue;
        const int prec = binaryPrecedence(node);
        if (prec != 0 && afterOperand) return true;
        if (!afterOperand && isSign(node)) return true;
        afterOperand = prec == 0 && !(node.kind == Kind::Op);
        if (node.kind == Kind::Op && node.text == u".") afterOperand = false;
    }
    return false;
}

bool isBoundary(const Node& node) {
    if (node.kind == Kind::Op) {
        static const QSet<QString> ops = {
            QStringLiteral(","),  QStringLiteral(";"),  QStringLiteral("="),  QStringLiteral("<"),
            QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
            QStringLiteral("!="), QStringLiteral("==")};
        return ops.contains(node.text);
    }
    return isKeyword(node) && !isWord(node, "mod");
}

void rewriteSequence(std::vector<Node>& nodes);

// Whether the word at `i` calls a function: a name, maybe blanks, then its arguments, where
// the name is no column of a table (t.f) and no table given its columns (INSERT INTO t (a)).
// `args` is the place of the arguments; nodes.size() when nothing in parentheses follows.
bool callAt(const std::vector<Node>& nodes, size_t i, size_t& args) {
    args = nextSolid(nodes, i + 1);
    if (nodes[i].kind != Kind::Word || args >= nodes.size() || nodes[args].kind != Kind::Group)
        return false;
    size_t before = i;
    while (before > 0 && nodes[before - 1].kind == Kind::Space)
        --before;
    if (before == 0) return true;
    const Node& previous = nodes[before - 1];
    return !(previous.kind == Kind::Op && previous.text == u".") && !isWord(previous, "into");
}

int argumentCount(const std::vector<Node>& args) {
    if (nextSolid(args, 0) >= args.size()) return 0;
    int count = 1;
    for (const Node& n : args)
        if (n.kind == Kind::Op && n.text == u",") ++count;
    return count;
}

// Every call names a function of the dialect with a count of arguments it takes; any other
// is refused here, before the engine could run a function of its own under that name.
void refuseForeignCalls(const std::vector<Node>& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.kind == Kind::Group) {
            refuseForeignCalls(node.children);
            continue;
        }
        size_t args = 0;
        if (!callAt(nodes, i, args)) continue;
        const DialectFunction* function = dialectFunction(node.text);
        if (!function) {
            // IN (...), EXISTS (...), VALUES (...), x Mod (...): no call.
            if (isKeyword(node) || binaryPrecedence(node) != 0) continue;
            throw Error(err::SqlError,
                        QStringLiteral("Неопределенная функция «%1» в выражении.").arg(node.text));
        }
        const int count = argumentCount(nodes[args].children);
        if (count < function->minArgs || count > function->maxArgs)
            throw Error(err::SqlError,
                        QStringLiteral("Неверное число аргументов функции «%1» в выражении.")
                            .arg(node.text));
    }
}

// A table's or an index's definition: its parentheses hold columns and sizes, not calls.
bool isDefinition(const std::vector<Node>& nodes) {
    const size_t first = nextSolid(nodes, 0);
    if (first >= nodes.size()) return false;
    if (isWord(nodes[first], "alter") || isWord(nodes[first], "drop")) return true;
    const size_t second = nextSolid(nodes, first + 1);
    return isWord(nodes[first], "create") && second < nodes.size() &&
           (isWord(nodes[second], "table") || isWord(nodes[second], "index") ||
            isWord(nodes[second], "unique"));
}

// Jet's other names of True and False: Yes and On, No and Off, where the word stands as a
// value. Not a name given after AS or the like, not a column's name before its type, not a
// column of a table (t.No), and not the ON of a join, which follows its table's name; the
// bracketed [Yes] is a name and no word here. They become True and False, which every later
// step knows.
void nameLogicalWords(std::vector<Node>& nodes) {
    static const QSet<QString> naming = {
        QStringLiteral("as"),     QStringLiteral("table"),      QStringLiteral("into"),
        QStringLiteral("index"),  QStringLiteral("column"),     QStringLiteral("add"),
        QStringLiteral("update"), QStringLiteral("from"),       QStringLiteral("join"),
        QStringLiteral("view"),   QStringLiteral("references"), QStringLiteral("constraint"),
        QStringLiteral("drop")};
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& node = nodes[i];
        if (node.kind == Kind::Group) {
            nameLogicalWords(node.children);
            continue;
        }
        if (node.kind != Kind::Word) continue;
        const QString word = node.text.toLower();
        const bool yes = word == u"yes" || word == u"on";
        if (!yes && word != u"no" && word != u"off") continue;
        size_t before = i;
        while (before > 0 && nodes[before - 1].kind == Kind::Space)
            --before;
        if (before > 0) {
            const Node& previous = nodes[before - 1];
            if (previous.kind == Kind::Op
                    ? previous.text == u"." || previous.text == u"!"
                    : !isKeyword(previous) || naming.contains(previous.text.toLower()))
                continue;
        }
        const size_t after = nextSolid(nodes, i + 1);
        if (after < nodes.size()) {
            const Node& next = nodes[after];
            if (next.kind == Kind::Group || (next.kind == Kind::Op && next.text == u".") ||
                (next.kind == Kind::Word && !isKeyword(next) && binaryPrecedence(next) == 0))
                continue;
        }
        node.text = yes ? QStringLiteral("True") : QStringLiteral("False");
    }
}

// Function names, isnull(), True/False, [t]![c].
void rewriteWords(std::vector<Node>& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& node = nodes[i];
        if (node.kind == Kind::Group) {
            rewriteSequence(node.children);
            continue;
        }
        if (node.kind == Kind::Op && node.text == u"!" && i > 0 && i + 1 < nodes.size() &&
            (nodes[i - 1].kind == Kind::Word || nodes[i - 1].kind == Kind::Bracketed) &&
            (nodes[i + 1].kind == Kind::Word || nodes[i + 1].kind == Kind::Bracketed)) {
            node.text = QStringLiteral(".");
            continue;
        }
        if (node.kind != Kind::Word) continue;
        size_t next = 0;
        if (!callAt(nodes, i, next)) {
            const bool qualified =
                i > 0 && nodes[i - 1].kind == Kind::Op && nodes[i - 1].text == u".";
            if (qualified || (next < nodes.size() && nodes[next].kind == Kind::Group)) continue;
            if (isWord(node, "true"))
                node = {Kind::Raw, QStringLiteral("-1"), {}};
            else if (isWord(node, "false"))
                node = {Kind::Raw, QStringLiteral("0"), {}};
            continue;
        }
        const DialectFunction* function = dialectFunction(node.text);
        if (!function) continue;  // a definition's type with its size
        const QString lower = QString::fromLatin1(function->name);
        Node& args = nodes[next];
        if (lower == u"isnull") {
            rewriteSequence(args.children);
            node = {Kind::Raw,
                    QStringLiteral("((") + render(args.children) + QStringLiteral(") IS NULL)"),
                    {}};
            nodes.erase(nodes.begin() + i + 1, nodes.begin() + next + 1);
            continue;
        }
        node.text = QString::fromLatin1(function->engine ? function->engine : function->name);
        if (lower == u"sum" || lower == u"avg") {
            // SQLite's sum of doubles runs into an infinity without a word.
            rewriteSequence(args.children);
            node = {Kind::Raw,
                    QStringLiteral("jet_finite(") + node.text + u'(' + render(args.children) +
                        QStringLiteral("))"),
                    {}};
            nodes.erase(nodes.begin() + qsizetype(i) + 1, nodes.begin() + qsizetype(next) + 1);
            continue;
        }
        if (function->text) {
            // A function's result carries no collation of its own: give it the text one.
            rewriteSequence(args.children);
            node = {
                Kind::Raw, withTextCollation(node.text + u'(' + render(args.children) + u')'), {}};
            nodes.erase(nodes.begin() + qsizetype(i) + 1, nodes.begin() + qsizetype(next) + 1);
        }
    }
}

bool endsOrderTerm(const Node& node) {
    return (node.kind == Kind::Op && (node.text == u"," || node.text == u";")) ||
           isWord(node, "asc") || isWord(node, "desc") || isWord(node, "limit") ||
           isWord(node, "union") || isWord(node, "offset");
}

// Appends COLLATE to the term [begin, end) and returns how many nodes were inserted. A column
// number is left alone, and so is a plain column (its own collation holds, and an index on it
// stays usable); an alias of an expression and an expression get the collation.
size_t collateTerm(std::vector<Node>& nodes, size_t begin, size_t end,
                   const QSet<QString>& aliases) {
    while (end > begin && nodes[end - 1].kind == Kind::Space)
        --end;
    while (begin < end && nodes[begin].kind == Kind::Space)
        ++begin;
    if (begin >= end) return 0;
    if (end - begin == 1 && nodes[begin].kind == Kind::Number) return 0;
    bool plainName = true;
    for (size_t k = begin; k < end; ++k) {
        if (isWord(nodes[k], "collate")) return 0;
        const bool name = (nodes[k].kind == Kind::Word && !isKeyword(nodes[k])) ||
                          nodes[k].kind == Kind::Bracketed;
        const bool dot = nodes[k].kind == Kind::Op && nodes[k].text == u".";
        if (!(name && (k - begin) % 2 == 0) && !(dot && (k - begin) % 2 == 1)) plainName = false;
    }
    if (plainName && !(end - begin == 1 && aliases.contains(nodes[begin].text.toLower()))) return 0;
    nodes.insert(nodes.begin() + qsizetype(end),
                 Node{Kind::Raw, QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation), {}});
    return 1;
}

// ORDER BY terms compare texts in Russian order, whatever expression they come from.
void collateOrderBy(std::vector<Node>& nodes) {
    QSet<QString> aliases;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (isWord(nodes[i], "as")) {
            const size_t name = nextSolid(nodes, i + 1);
            if (name < nodes.size() &&
                (nodes[name].kind == Kind::Word || nodes[name].kind == Kind::Bracketed))
                aliases.insert(nodes[name].text.toLower());
        }
        if (!isWord(nodes[i], "order")) continue;
        const size_t by = nextSolid(nodes, i + 1);
        if (by >= nodes.size() || !isWord(nodes[by], "by")) continue;
        size_t termStart = by + 1;
        for (;;) {
            size_t k = termStart;
            while (k < nodes.size() && !endsOrderTerm(nodes[k]))
                ++k;
            k += collateTerm(nodes, termStart, k, aliases);
            if (k < nodes.size() && (isWord(nodes[k], "asc") || isWord(nodes[k], "desc")))
                k = nextSolid(nodes, k + 1);
            if (k < nodes.size() && nodes[k].kind == Kind::Op && nodes[k].text == u",") {
                termStart = k + 1;
                continue;
            }
            i = k;
            break;
        }
    }
}

void rewriteArithmetic(std::vector<Node>& nodes) {
    size_t start = 0;
    size_t i = 0;
    for (;;) {
        if (i < nodes.size() && !isBoundary(nodes[i])) {
            ++i;
            continue;
        }
        if (needsArithmeticRewrite(nodes, start, i)) {
            ExprRewriter rewriter(nodes, start, i);
            QString text;
            size_t consumed = 0;
            if (rewriter.parse(text, consumed)) {
                size_t first = start;
                while (first < consumed && nodes[first].kind == Kind::Space)
                    ++first;
                nodes.erase(nodes.begin() + first, nodes.begin() + consumed);
                nodes.insert(nodes.begin() + first, Node{Kind::Raw, text, {}});
                // Whatever followed the expression in this run (an alias) stays as written.
                i -= consumed - first - 1;
            }
        }
        if (i >= nodes.size()) break;
        start = ++i;
    }
}

bool endsFromClause(const Node& node) {
    return isWord(node, "where") || isWord(node, "group") || isWord(node, "order") ||
           isWord(node, "having") || isWord(node, "union") || isWord(node, "limit") ||
           (node.kind == Kind::Op && node.text == u";");
}

void collectFromItems(const std::vector<Node>& nodes, size_t begin,
                      QVector<QPair<QString, QString>>& out) {
    bool expectTable = true;
    for (size_t i = begin; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.kind == Kind::Space) continue;
        if (endsFromClause(node)) return;
        if (node.kind == Kind::Group) {
            const size_t first = nextSolid(node.children, 0);
            const bool subquery =
                first < node.children.size() && isWord(node.children[first], "select");
            if (!subquery && expectTable) collectFromItems(node.children, 0, out);
            expectTable = false;
            continue;
        }
        if (isWord(node, "join") || (node.kind == Kind::Op && node.text == u",")) {
            expectTable = true;
            continue;
        }
        if (expectTable && (node.kind == Kind::Word || node.kind == Kind::Bracketed) &&
            !isKeyword(node)) {
            QString alias = node.text;
            size_t next = nextSolid(nodes, i + 1);
            if (next < nodes.size() && isWord(nodes[next], "as")) next = nextSolid(nodes, next + 1);
            if (next < nodes.size() &&
                (nodes[next].kind == Kind::Word || nodes[next].kind == Kind::Bracketed) &&
                !isKeyword(nodes[next])) {
                alias = nodes[next].text;
                i = next;
            }
            out.append({node.text, alias});
            expectTable = false;
        }
    }
}

// A table that has an alias in its FROM clause may still be named by its own name in front of
// a column ("j_tgroup.IDG" with "j_tgroup as j"); Jet takes that, SQLite does not.
void renameAliasedQualifiers(std::vector<Node>& nodes, const QHash<QString, QString>& aliases) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& node = nodes[i];
        if (node.kind == Kind::Group) {
            const size_t first = nextSolid(node.children, 0);
            const bool subquery =
                first < node.children.size() && isWord(node.children[first], "select");
            if (!subquery) renameAliasedQualifiers(node.children, aliases);
            continue;
        }
        if (node.kind != Kind::Word && node.kind != Kind::Bracketed) continue;
        if (i > 0 && nodes[i - 1].kind == Kind::Op && nodes[i - 1].text == u".") continue;
        if (i + 1 >= nodes.size() || nodes[i + 1].kind != Kind::Op || nodes[i + 1].text != u".")
            continue;
        const auto it = aliases.constFind(node.text.toLower());
        if (it != aliases.constEnd()) node = Node{Kind::Word, it.value(), {}};
    }
}

void qualifyByAliases(std::vector<Node>& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!isWord(nodes[i], "from")) continue;
        QVector<QPair<QString, QString>> items;
        collectFromItems(nodes, i + 1, items);
        QHash<QString, int> count;
        for (const auto& item : items)
            ++count[item.first.toLower()];
        QHash<QString, QString> aliases;
        for (const auto& item : items) {
            if (count.value(item.first.toLower()) == 1 &&
                item.first.compare(item.second, Qt::CaseInsensitive) != 0)
                aliases.insert(item.first.toLower(), item.second);
        }
        // A name that is also an alias keeps its meaning.
        for (const auto& item : items)
            aliases.remove(item.second.toLower());
        if (!aliases.isEmpty()) renameAliasedQualifiers(nodes, aliases);
        return;
    }
}

// x BETWEEN a AND b holds in Jet whichever bound is the larger.
void orderBetweenBounds(std::vector<Node>& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!isWord(nodes[i], "between")) continue;
        size_t andAt = i + 1;
        while (andAt < nodes.size() && !isWord(nodes[andAt], "and"))
            ++andAt;
        if (andAt >= nodes.size()) return;
        size_t end = andAt + 1;
        while (end < nodes.size() && (nodes[end].kind == Kind::Space))
            ++end;
        while (end < nodes.size() && !isBoundary(nodes[end]))
            ++end;
        const QString low = render(std::vector<Node>(nodes.begin() + qsizetype(i) + 1,
                                                     nodes.begin() + qsizetype(andAt)))
                                .trimmed();
        const QString high = render(std::vector<Node>(nodes.begin() + qsizetype(andAt) + 1,
                                                      nodes.begin() + qsizetype(end)))
                                 .trimmed();
        if (low.isEmpty() || high.isEmpty()) continue;
        const QString text = QStringLiteral(" min(%1, %2) AND max(%1, %2) ").arg(low, high);
        nodes.erase(nodes.begin() + qsizetype(i) + 1, nodes.begin() + qsizetype(end));
        nodes.insert(nodes.begin() + qsizetype(i) + 1, Node{Kind::Raw, text, {}});
    }
}

// A text literal chosen as a column has no collation in SQLite, so a union of literals would
// sort by code point ("Ёж" first): it gets the text collation, as Jet sorts it like any text.
void collateSelectedLiterals(std::vector<Node>& nodes) {
    const Node collate{Kind::Raw, QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation), {}};
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!isWord(nodes[i], "select")) continue;
        size_t item = nextSolid(nodes, i + 1);
        while (item < nodes.size() &&
               (isWord(nodes[item], "distinct") || isWord(nodes[item], "distinctrow") ||
                isWord(nodes[item], "all")))
            item = nextSolid(nodes, item + 1);
        if (item < nodes.size() && isWord(nodes[item], "top"))
            item = nextSolid(nodes, nextSolid(nodes, item + 1) + 1);
        const auto endsList = [&](size_t at) {
            return at >= nodes.size() || isWord(nodes[at], "from") || endsFromClause(nodes[at]);
        };
        while (!endsList(item)) {
            const size_t after = nextSolid(nodes, item + 1);
            // The literal is the whole item: an alias, the next item or the clause after it
            // follows.
            const bool ends =
                after >= nodes.size() || isWord(nodes[after], "as") ||
                isWord(nodes[after], "from") || endsFromClause(nodes[after]) ||
                ((nodes[after].kind == Kind::Word || nodes[after].kind == Kind::Bracketed) &&
                 !isKeyword(nodes[after]) && binaryPrecedence(nodes[after]) == 0) ||
                (nodes[after].kind == Kind::Op && nodes[after].text == u",");
            if ((nodes[item].kind == Kind::String || nodes[item].kind == Kind::Param) && ends)
                nodes.insert(nodes.begin() + qsizetype(item) + 1, collate);
            // On to the next item.
            while (!endsList(item) && !(nodes[item].kind == Kind::Op && nodes[item].text == u","))
                ++item;
            if (item < nodes.size() && nodes[item].kind == Kind::Op && nodes[item].text == u",")
                item = nextSolid(nodes, item + 1);
        }
        i = item < nodes.size() ? item : nodes.size();
    }
}

void rewriteSequence(std::vector<Node>& nodes) {
    collateSelectedLiterals(nodes);
    qualifyByAliases(nodes);
    rewriteWords(nodes);
    rewriteArithmetic(nodes);
    orderBetweenBounds(nodes);
    collateOrderBy(nodes);
}

// A Jet type word (with its size group) as an SQLite column declaration.
QString columnType(const QString& word, int size) {
    const QString w = word.toUpper();
    const QString collate = QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation);
    if (w == u"COUNTER" || w == u"AUTOINCREMENT" || w == u"IDENTITY")
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    if (w == u"TEXT" || w == u"STRING" || w == u"VARCHAR" || w == u"CHAR" || w == u"CHARACTER" ||
        w == u"ALPHANUMERIC" || w == u"NVARCHAR" || w == u"NCHAR")
        return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255) + collate;
    if (w == u"MEMO" || w == u"LONGTEXT" || w == u"LONGCHAR" || w == u"NOTE" || w == u"NTEXT")
        return QStringLiteral("TEXT") + collate;
    if (w == u"BIT" || w == u"YESNO" || w == u"LOGICAL" || w == u"LOGICAL1" || w == u"BOOLEAN")
        return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    if (w == u"BYTE" || w == u"INTEGER1" || w == u"TINYINT") return QStringLiteral("TINYINT");
    if (w == u"SMALLINT" || w == u"SHORT" || w == u"INTEGER2") return QStringLiteral("SMALLINT");
    if (w == u"INTEGER" || w == u"LONG" || w == u"INT" || w == u"INTEGER4")
        return QStringLiteral("INTEGER");
    if (w == u"SINGLE" || w == u"REAL" || w == u"FLOAT4" || w == u"IEEESINGLE")
        return QStringLiteral("FLOAT");
    if (w == u"DOUBLE" || w == u"FLOAT" || w == u"FLOAT8" || w == u"IEEEDOUBLE" || w == u"NUMBER")
        return QStringLiteral("DOUBLE");
    if (w == u"CURRENCY" || w == u"MONEY") return QStringLiteral("CURRENCY");
    if (w == u"DATETIME" || w == u"DATE" || w == u"TIME" || w == u"TIMESTAMP")
        return QStringLiteral("DATETIME");
    return QString();
}

// One column definition "name type[(n)] ..." with its type word replaced.
void rewriteColumnDefinition(std::vector<Node>& nodes, size_t begin, size_t end) {
    size_t nameAt = nextSolid(nodes, begin);
    if (nameAt >= end || isWord(nodes[nameAt], "constraint") || isWord(nodes[nameAt], "primary"))
        return;
    size_t typeAt = nextSolid(nodes, nameAt + 1);
    if (typeAt >= end || nodes[typeAt].kind != Kind::Word) return;
    size_t sizeAt = nextSolid(nodes, typeAt + 1);
    int size = 0;
    bool hasSize = false;
    if (sizeAt < end && nodes[sizeAt].kind == Kind::Group) {
        size = render(nodes[sizeAt].children).trimmed().toInt();
        hasSize = true;
    }
    const QString type = columnType(nodes[typeAt].text, size);
    if (type.isEmpty()) return;
    nodes[typeAt] = Node{Kind::Raw, type, {}};
    if (hasSize) nodes.erase(nodes.begin() + typeAt + 1, nodes.begin() + sizeAt + 1);
}

// CREATE TABLE, ALTER TABLE ... ADD, CREATE INDEX, DROP INDEX ... ON.
void rewriteDefinition(std::vector<Node>& nodes) {
    const size_t first = nextSolid(nodes, 0);
    if (first >= nodes.size()) return;
    const size_t second = nextSolid(nodes, first + 1);
    if (second >= nodes.size()) return;

    if (isWord(nodes[first], "create") && isWord(nodes[second], "table")) {
        for (size_t i = second + 1; i < nodes.size(); ++i) {
            if (nodes[i].kind != Kind::Group) continue;
            std::vector<Node>& cols = nodes[i].children;
            size_t start = 0;
            for (size_t j = 0; j <= cols.size(); ++j) {
                if (j < cols.size() && !(cols[j].kind == Kind::Op && cols[j].text == u","))
                    continue;
                const size_t before = cols.size();
                rewriteColumnDefinition(cols, start, j);
                j -= before - cols.size();
                start = j + 1;
            }
            break;
        }
        return;
    }
    if (isWord(nodes[first], "alter") && isWord(nodes[second], "table")) {
        for (size_t i = second + 1; i < nodes.size(); ++i) {
            if (!isWord(nodes[i], "add")) continue;
            size_t col = nextSolid(nodes, i + 1);
            if (col < nodes.size() && isWord(nodes[col], "column")) col = nextSolid(nodes, col + 1);
            if (col < nodes.size()) rewriteColumnDefinition(nodes, col, nodes.size());
            break;
        }
        return;
    }
    // Index names are one namespace per file here and per table in Jet: store "table.name".
    size_t indexWord = second;
    bool unique = false;
    if (isWord(nodes[first], "create") && isWord(nodes[second], "unique")) {
        unique = true;
        indexWord = nextSolid(nodes, second + 1);
    }
    if ((isWord(nodes[first], "create") || isWord(nodes[first], "drop")) &&
        indexWord < nodes.size() && isWord(nodes[indexWord], "index")) {
        const size_t nameAt = nextSolid(nodes, indexWord + 1);
        const size_t onAt = nextSolid(nodes, nameAt + 1);
        const size_t tableAt = nextSolid(nodes, onAt + 1);
        if (tableAt >= nodes.size() || !isWord(nodes[onAt], "on")) return;
        const QString indexName = nodes[tableAt].text + u'.' + nodes[nameAt].text;
        if (isWord(nodes[first], "drop")) {
            nodes.erase(nodes.begin() + nameAt, nodes.end());
            nodes.push_back(Node{Kind::Bracketed, indexName, {}});
            return;
        }
        // WITH PRIMARY / DISALLOW NULL / IGNORE NULL: the key is unique.
        for (size_t i = tableAt + 1; i < nodes.size(); ++i) {
            if (isWord(nodes[i], "with")) {
                for (size_t k = i + 1; k < nodes.size(); ++k)
                    if (isWord(nodes[k], "primary")) unique = true;
                nodes.erase(nodes.begin() + i, nodes.end());
                break;
            }
        }
        nodes[nameAt] = Node{Kind::Bracketed, indexName, {}};
        if (unique && !isWord(nodes[second], "unique"))
            nodes[second] = Node{Kind::Raw, QStringLiteral("UNIQUE INDEX"), {}};
    }
}

// DELETE * FROM t / DELETE t.* FROM t -> DELETE FROM t; UPDATE t SET t.c = ... -> SET c = ...
void rewriteDml(std::vector<Node>& nodes) {
    const size_t first = nextSolid(nodes, 0);
    if (first >= nodes.size()) return;
    if (isWord(nodes[first], "delete")) {
        for (size_t i = first + 1; i < nodes.size(); ++i) {
            if (isWord(nodes[i], "from")) {
                nodes.erase(nodes.begin() + first + 1, nodes.begin() + i);
                nodes.insert(nodes.begin() + first + 1, Node{Kind::Space, QStringLiteral(" "), {}});
                break;
            }
        }
        return;
    }
    if (!isWord(nodes[first], "update")) return;
    size_t set = first + 1;
    while (set < nodes.size() && !isWord(nodes[set], "set"))
        ++set;
    bool atTarget = true;
    for (size_t i = set + 1; i < nodes.size(); ++i) {
        if (isWord(nodes[i], "where")) break;
        if (nodes[i].kind == Kind::Space) continue;
        if (nodes[i].kind == Kind::Op && nodes[i].text == u",") {
            atTarget = true;
            continue;
        }
        if (atTarget) {
            // table . column =  ->  column =
            const size_t dot = nextSolid(nodes, i + 1);
            if (dot < nodes.size() && nodes[dot].kind == Kind::Op && nodes[dot].text == u".") {
                nodes.erase(nodes.begin() + i, nodes.begin() + dot + 1);
            }
            atTarget = false;
        }
    }
}

// ---- Comparisons and logical operators where their value is used ----------------------------
//
// Jet gives a comparison -1 when true, and its And, Or, Not, Xor, Eqv and Imp work on the bits
// of whole numbers (the functions jet_and, ...). Where conditions only decide which rows are
// taken (WHERE, ON, HAVING, and the And, Or and Not that join conditions there) the engine's
// own operators take the same rows and keep its indexes usable: those stay as written. Where a
// value is used (a select list, an argument, arithmetic, a comparison of comparisons such as
// (a<b)=True, Xor and its kin anywhere) a comparison becomes -(comparison) and the logical
// operators become the functions.

enum class Use { Value, Condition };
enum class Clause { None, List, From, Condition, Set, Values };

using Nodes = std::vector<Node>;

bool isComparison(const Node& n) {
    if (n.kind != Kind::Op) return false;
    const QString& t = n.text;
    return t == u"=" || t == u"<" || t == u">" || t == u"<=" || t == u">=" || t == u"<>" ||
           t == u"!=" || t == u"==";
}

bool isLogicWord(const Node& n) {
    return isWord(n, "and") || isWord(n, "or") || isWord(n, "not") || isWord(n, "xor") ||
           isWord(n, "eqv") || isWord(n, "imp");
}

// Where an operand ends: a comparison, a logical or predicate word, a comma.
bool endsOperand(const Node& n) {
    return isComparison(n) || isLogicWord(n) || isWord(n, "like") || isWord(n, "between") ||
           isWord(n, "in") || isWord(n, "is") ||
           (n.kind == Kind::Op && (n.text == u"," || n.text == u";"));
}

bool startsSelect(const Nodes& nodes) {
    const size_t first = nextSolid(nodes, 0);
    return first < nodes.size() && isWord(nodes[first], "select");
}

Node blank() {
    return {Kind::Space, QStringLiteral(" "), {}};
}

void append(Nodes& to, const Nodes& from) {
    to.insert(to.end(), from.begin(), from.end());
}

Nodes callOf(const char* function, const Nodes& a, const Nodes* b = nullptr) {
    Nodes inside = a;
    if (b) {
        inside.push_back({Kind::Op, QStringLiteral(","), {}});
        inside.push_back(blank());
        append(inside, *b);
    }
    return {Node{Kind::Word, QString::fromLatin1(function), {}},
            Node{Kind::Group, {}, std::move(inside)}};
}

// The truth of a comparison as Jet gives it: -1 or 0 (or Null).
Nodes truthOf(Nodes comparison) {
    Nodes inside{Node{Kind::Raw, QStringLiteral("-"), {}},
                 Node{Kind::Group, {}, std::move(comparison)}};
    return {Node{Kind::Group, {}, std::move(inside)}};
}

bool logicClauses(Nodes& nodes, Clause clause);
bool logicExpression(Nodes& nodes, size_t begin, size_t end, Use use);

class LogicParser {
  public:
    LogicParser(const Nodes& nodes, size_t begin, size_t end)
        : nodes_(nodes), pos_(begin), end_(end) {}

    // False when the run holds what this does not take apart; it then stays as written.
    bool parse(Use use, Nodes& out, size_t& consumed) {
        const size_t begin = pos_;
        if (!level(0, use, out)) return false;
        // The look for an And or Or after the expression steps over the blanks that follow
        // it: they stay, or the next word (ORDER, GROUP, UNION) would join the last token.
        consumed = pos_;
        while (consumed > begin && nodes_[consumed - 1].kind == Kind::Space)
            --consumed;
        return true;
    }
    bool changed() const { return changed_; }

  private:
    size_t solid() {
        while (pos_ < end_ && nodes_[pos_].kind == Kind::Space)
            ++pos_;
        return pos_;
    }
    bool atWord(const char* word) {
        const size_t p = solid();
        return p < end_ && isWord(nodes_[p], word);
    }

    // Imp, Eqv, Xor, Or, And from the loosest; then Not, then the comparisons.
    bool level(int depth, Use use, Nodes& out) {
        static const char* const kWords[] = {"imp", "eqv", "xor", "or", "and"};
        static const char* const kFunctions[] = {"jet_imp", "jet_eqv", "jet_xor", "jet_or",
                                                 "jet_and"};
        if (depth == 5) return negation(use, out);
        const size_t start = pos_;
        if (!level(depth + 1, use, out)) return false;
        if (!atWord(kWords[depth])) return true;
        const Use operands = use == Use::Condition && depth >= 3 ? Use::Condition : Use::Value;
        if (operands != use) {
            pos_ = start;
            out.clear();
            if (!level(depth + 1, operands, out)) return false;
        }
        while (atWord(kWords[depth])) {
            const Node op = nodes_[pos_++];
            Nodes right;
            if (!level(depth + 1, operands, right)) return false;
            if (operands == Use::Condition) {
                out.push_back(blank());
                out.push_back(op);
                out.push_back(blank());
                append(out, right);
            } else {
                out = callOf(kFunctions[depth], out, &right);
                changed_ = true;
            }
        }
        return true;
    }

    bool negation(Use use, Nodes& out) {
        if (!atWord("not")) return comparison(use, out);
        const Node op = nodes_[pos_++];
        Nodes operand;
        if (!negation(use, operand)) return false;
        if (use == Use::Condition) {
            out = {op, blank()};
            append(out, operand);
        } else {
            out = callOf("jet_not", operand);
            changed_ = true;
        }
        return true;
    }

    // Whether a comparison or a predicate (Is, Like, Between, In) begins at `p`.
    bool startsPredicate(size_t p) const {
        if (p >= end_) return false;
        const Node& n = nodes_[p];
        if (isComparison(n) || isWord(n, "is") || isWord(n, "like") || isWord(n, "between") ||
            isWord(n, "in"))
            return true;
        if (!isWord(n, "not")) return false;
        const size_t q = nextSolid(nodes_, p + 1);
        return q < end_ && (isWord(nodes_[q], "like") || isWord(nodes_[q], "between") ||
                            isWord(nodes_[q], "in"));
    }

    // Where the operand that begins here ends, blanks after it left out.
    size_t operandEnd() {
        size_t end = solid();
        while (end < end_ && !endsOperand(nodes_[end]))
            ++end;
        while (end > pos_ && nodes_[end - 1].kind == Kind::Space)
            --end;
        return end;
    }

    bool comparison(Use use, Nodes& out) {
        const size_t runEnd = operandEnd();
        const bool predicate = startsPredicate(nextSolid(nodes_, runEnd));
        if (!operand(runEnd, predicate ? Use::Value : use, out)) return false;
        if (!predicate) return true;
        for (;;) {
            Nodes p = std::move(out);
            if (!predicateTail(p)) return false;
            if (startsPredicate(solid())) {
                out = truthOf(std::move(p));
                changed_ = true;
                continue;
            }
            if (use == Use::Value) {
                out = truthOf(std::move(p));
                changed_ = true;
            } else {
                out = std::move(p);
            }
            return true;
        }
    }

    // The rest of a predicate after its left operand, appended to `p`.
    bool predicateTail(Nodes& p) {
        const auto word = [&] {
            p.push_back(blank());
            p.push_back(nodes_[pos_++]);
        };
        const auto value = [&] {
            Nodes right;
            if (!operand(operandEnd(), Use::Value, right)) return false;
            p.push_back(blank());
            append(p, right);
            return true;
        };
        solid();
        if (isComparison(nodes_[pos_])) {
            word();
            return value();
        }
        if (atWord("is")) {
            word();
            if (atWord("not")) word();
            if (!atWord("null")) return false;
            word();
            return true;
        }
        if (atWord("not")) word();
        if (atWord("like")) {
            word();
            return value() && !atWord("escape");
        }
        if (atWord("between")) {
            word();
            if (!value() || !atWord("and")) return false;
            word();
            return value();
        }
        if (!atWord("in")) return false;
        word();
        const size_t list = solid();
        if (list >= end_ || nodes_[list].kind != Kind::Group) return false;
        Node group = nodes_[pos_++];
        if (logicClauses(group.children,
                         startsSelect(group.children) ? Clause::None : Clause::List))
            changed_ = true;
        p.push_back(blank());
        p.push_back(std::move(group));
        return true;
    }

    // The tokens of one operand, [pos_, runEnd): arithmetic, names, calls and groups. The
    // groups in it are taken apart in their turn: arguments and subqueries on their own, a
    // group that is the whole operand with the operand's use, any other as a value.
    bool operand(size_t runEnd, Use use, Nodes& out) {
        solid();
        if (pos_ >= runEnd) return false;
        size_t solidCount = 0;
        for (size_t i = pos_; i < runEnd; ++i)
            if (nodes_[i].kind != Kind::Space) ++solidCount;
        for (; pos_ < runEnd; ++pos_) {
            Node node = nodes_[pos_];
            const bool callee = node.kind == Kind::Word && [&] {
                const size_t next = nextSolid(nodes_, pos_ + 1);
                return next < runEnd && nodes_[next].kind == Kind::Group;
            }();
            if (isWord(node, "exists") && callee) {
                // Exists (subquery) is a predicate: True is -1 where its value is used.
                const size_t sub = nextSolid(nodes_, pos_ + 1);
                Node group = nodes_[sub];
                if (!startsSelect(group.children)) return false;
                if (logicClauses(group.children, Clause::None)) changed_ = true;
                Nodes test{node, blank(), std::move(group)};
                pos_ = sub;
                if (use == Use::Value) {
                    append(out, truthOf(std::move(test)));
                    changed_ = true;
                } else {
                    append(out, test);
                }
                continue;
            }
            if (isKeyword(node) && !(callee && (isWord(node, "left") || isWord(node, "right"))))
                return false;
            if (callee) {
                const size_t args = nextSolid(nodes_, pos_ + 1);
                Node group = nodes_[args];
                if (logicClauses(group.children, Clause::List)) changed_ = true;
                Nodes call{node, std::move(group)};
                pos_ = args;
                // IsNull is a comparison too: True is -1.
                if (isWord(node, "isnull") && use == Use::Value) {
                    append(out, truthOf(std::move(call)));
                    changed_ = true;
                } else {
                    append(out, call);
                }
                continue;
            }
            if (node.kind == Kind::Group) {
                if (startsSelect(node.children)) {
                    if (logicClauses(node.children, Clause::None)) changed_ = true;
                } else if (logicExpression(node.children, 0, node.children.size(),
                                           solidCount == 1 ? use : Use::Value)) {
                    changed_ = true;
                }
            }
            out.push_back(std::move(node));
        }
        return true;
    }

    const Nodes& nodes_;
    size_t pos_;
    size_t end_;
    bool changed_ = false;
};

// Rewrites the expression at the start of [begin, end) for its use; what follows it (an
// alias) stays as written. True when anything changed.
bool logicExpression(Nodes& nodes, size_t begin, size_t end, Use use) {
    const size_t first = nextSolid(nodes, begin);
    if (first >= end) return false;
    LogicParser parser(nodes, first, end);
    Nodes out;
    size_t consumed = 0;
    if (!parser.parse(use, out, consumed) || !parser.changed()) return false;
    nodes.erase(nodes.begin() + qsizetype(first), nodes.begin() + qsizetype(consumed));
    nodes.insert(nodes.begin() + qsizetype(first), out.begin(), out.end());
    return true;
}

// The clauses of one statement (or of the inside of a group that continues a clause), each
// part rewritten for its use. True when anything changed.
bool logicClauses(Nodes& nodes, Clause clause) {
    struct Part {
        size_t begin, end;
        Clause clause;
    };
    std::vector<Part> parts;
    size_t start = 0;
    const auto cut = [&](size_t end, size_t next) {
        if (end > start) parts.push_back({start, end, clause});
        start = next;
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == Kind::Op && (n.text == u"," || n.text == u";")) {
            cut(i, i + 1);
            if (n.text == u";") clause = Clause::None;
            continue;
        }
        if (!isKeyword(n) || isLogicWord(n) || isWord(n, "like") || isWord(n, "between") ||
            isWord(n, "in") || isWord(n, "is") || isWord(n, "exists"))
            continue;
        const size_t next = nextSolid(nodes, i + 1);
        if ((isWord(n, "left") || isWord(n, "right")) && next < nodes.size() &&
            nodes[next].kind == Kind::Group)
            continue;  // a call
        if (isWord(n, "as") || isWord(n, "collate") || isWord(n, "top")) {
            // An alias, a collation or a count follows: no expression.
            const bool skip =
                next < nodes.size() && !isKeyword(nodes[next]) && nodes[next].kind != Kind::Group;
            cut(i, skip ? next + 1 : i + 1);
            if (skip) i = next;
            continue;
        }
        if (isWord(n, "distinct") || isWord(n, "distinctrow") || isWord(n, "asc") ||
            isWord(n, "desc") || (isWord(n, "all") && clause == Clause::List)) {
            cut(i, i + 1);
            continue;
        }
        cut(i, i + 1);
        if (isWord(n, "select") || isWord(n, "by"))
            clause = Clause::List;
        else if (isWord(n, "from") || isWord(n, "join"))
            clause = Clause::From;
        else if (isWord(n, "inner") || isWord(n, "outer") || isWord(n, "cross") ||
                 isWord(n, "full") || isWord(n, "left") || isWord(n, "right"))
            clause = clause == Clause::From ? Clause::From : Clause::None;
        else if (isWord(n, "where") || isWord(n, "having") || isWord(n, "on"))
            clause = Clause::Condition;
        else if (isWord(n, "set"))
            clause = Clause::Set;
        else if (isWord(n, "values"))
            clause = Clause::Values;
        else
            clause = Clause::None;
    }
    cut(nodes.size(), nodes.size());
    bool changed = false;
    // From the last part back, so that the places of the earlier ones hold.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        switch (part->clause) {
            case Clause::List:
                changed |= logicExpression(nodes, part->begin, part->end, Use::Value);
                break;
            case Clause::Condition:
                changed |= logicExpression(nodes, part->begin, part->end, Use::Condition);
                break;
            case Clause::Set:
                for (size_t i = part->begin; i < part->end; ++i)
                    if (nodes[i].kind == Kind::Op && nodes[i].text == u"=") {
                        changed |= logicExpression(nodes, i + 1, part->end, Use::Value);
                        break;
                    }
                break;
            case Clause::Values:
            case Clause::From:
            case Clause::None:
                for (size_t i = part->begin; i < part->end; ++i) {
                    Node& g = nodes[i];
                    if (g.kind != Kind::Group) continue;
                    if (startsSelect(g.children))
                        changed |= logicClauses(g.children, Clause::None);
                    else if (part->clause == Clause::From)
                        changed |= logicClauses(g.children, Clause::From);
                    else if (part->clause == Clause::Values)
                        changed |= logicClauses(g.children, Clause::List);
                }
                break;
        }
    }
    return changed;
}

QString translate(const QString& jetSql) {
    // SQLite would read the text only up to the NUL.
    if (jetSql.contains(QChar(0)))
        throw Error(err::SqlError, QStringLiteral("Недопустимый символ в выражении SQL."));
    std::vector<Node> nodes = tokenize(jetSql);
    if (!isDefinition(nodes)) {
        nameLogicalWords(nodes);
        refuseForeignCalls(nodes);
    }
    rewriteDefinition(nodes);
    rewriteDml(nodes);
    if (!isDefinition(nodes)) logicClauses(nodes, Clause::None);
    rewriteSequence(nodes);
    return render(nodes);
}

}  // namespace

QString TranslateJet(const QString& jetSql) {
    // The program runs the same texts again and again (a month grid's queries for each of its
    // rows, a list's for each period, the start's checks): each is translated once a thread.
    // A text the translator refuses is not kept, and is refused again each time.
    constexpr qsizetype kKept = 2048;
    thread_local QHash<QString, QString> translated;
    if (const auto it = translated.constFind(jetSql); it != translated.cend()) return *it;
    QString sql = translate(jetSql);
    if (translated.size() >= kKept) translated.clear();
    translated.insert(jetSql, sql);
    return sql;
}

std::optional<QTime> ParseJetTime(const QString& text) {
    QString t = text.trimmed().toUpper();
    const bool pm = t.endsWith(QLatin1String("PM"));
    const bool am = t.endsWith(QLatin1String("AM"));
    if (pm || am) t = t.left(t.size() - 2).trimmed();
    const QStringList hms = t.split(u':');
    if (hms.size() > 3) return std::nullopt;
    bool okh = false, okm = true, oks = true;
    int h = hms[0].toInt(&okh);
    const int mi = hms.size() > 1 ? hms[1].toInt(&okm) : 0;
    const int s = hms.size() > 2 ? hms[2].toInt(&oks) : 0;
    if (pm && h < 12) h += 12;
    if (am && h == 12) h = 0;
    const QTime time(h, mi, s);
    if (!okh || !okm || !oks || !time.isValid()) return std::nullopt;
    return time;
}

QString JetDate(const QDate& date) {
    return u'#' + date.toString(QStringLiteral("MM/dd/yyyy")) + u'#';
}

int StoredDateTo(const QDate& date, char* out) {
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 0 || year > 9999) return 0;
    const auto digits = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[i] = char('0' + value % 10);
        out += width;
    };
    digits(year, 4);
    *out++ = '-';
    digits(month, 2);
    *out++ = '-';
    digits(day, 2);
    return 10;
}

QString StoredDate(const QDate& date) {
    char text[10];
    return QString::fromLatin1(text, StoredDateTo(date, text));
}

QString StoredDateTime(const QDateTime& value) {
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString StoredTime(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QString> StoredDateText(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QDate:
            return StoredDate(value.toDate());
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            return dt.time() == QTime(0, 0) ? StoredDate(dt.date()) : StoredDateTime(dt);
        }
        case QMetaType::QTime:
            return StoredTime(value.toTime());
        default:
            return std::nullopt;
    }
}

int DeclaredTextSize(const QString& declared) {
    const qsizetype open = declared.indexOf(u'('), close = declared.indexOf(u')');
    if (open <= 0 || close <= open) return -1;
    return declared.mid(open + 1, close - open - 1).toInt();
}

// Read for every date cell of every recordset, so kept to plain arithmetic.
StoredDateParts ParseStoredDate(const char* p, int n) {
    auto number = [p](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const unsigned digit = unsigned(p[i] - '0');
            if (digit > 9) return -1;
            v = v * 10 + int(digit);
        }
        return v;
    };
    auto time = [&](int at) {
        const int h = number(at, 2), m = number(at + 3, 2), s = number(at + 6, 2);
        if (p[at + 2] != ':' || p[at + 5] != ':' || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 ||
            s > 59)
            return QTime();
        return QTime::fromMSecsSinceStartOfDay((h * 3600 + m * 60 + s) * 1000);
    };
    StoredDateParts parts;
    if ((n == 10 || n == 19) && p[4] == '-' && p[7] == '-') {
        const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (y < 1 || m < 1 || m > 12 || d < 1) return parts;
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return parts;
        if (n == 19) {
            if (p[10] != ' ') return parts;
            parts.time = time(11);
            if (!parts.time.isValid()) return parts;
        }
        // The Julian day of a Gregorian date (Fliegel and Van Flandern).
        const int a = (m - 14) / 12;
        const qint64 jd = d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - a * 12) / 12 -
                          3 * ((y + 4900 + a) / 100) / 4;
        parts.date = QDate::fromJulianDay(jd);
        parts.kind = n == 10 ? StoredDateParts::Date : StoredDateParts::DateTime;
        return parts;
    }
    if (n == 8) {
        parts.time = time(0);
        if (parts.time.isValid()) parts.kind = StoredDateParts::Time;
    }
    return parts;
}

QVariant StoredDateFromUtf8(const char* p, int n) {
    const StoredDateParts parts = ParseStoredDate(p, n);
    switch (parts.kind) {
        case StoredDateParts::Date:
            return parts.date;
        case StoredDateParts::DateTime:
            return QDateTime(parts.date, parts.time);
        case StoredDateParts::Time:
            return parts.time;
        case StoredDateParts::None:
            break;
    }
    return {};
}

QVariant FromStoredDate(const QString& text) {
    if (text.size() != 10 && text.size() != 19 && text.size() != 8) return text;
    const QByteArray latin = text.toLatin1();
    const QVariant value = StoredDateFromUtf8(latin.constData(), int(latin.size()));
    return value.isValid() ? value : QVariant(text);
}

}  // namespace kv::dao

namespace kv::dao {

QVector<QPair<QString, QString>> FromClauseTables(const QString& sql) {
    QVector<QPair<QString, QString>> out;
    std::vector<Node> nodes;
    try {
        nodes = tokenize(sql);
    } catch (const Error&) {
        return out;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (isWord(nodes[i], "from")) {
            collectFromItems(nodes, i + 1, out);
            break;
        }
    }
    return out;
}

QStringList SelectListQualifiers(const QString& sql) {
    std::vector<Node> nodes;
    try {
        nodes = tokenize(sql);
    } catch (const Error&) {
        return {};
    }
    size_t i = nextSolid(nodes, 0);
    if (i >= nodes.size() || !isWord(nodes[i], "select")) return {};
    i = nextSolid(nodes, i + 1);
    if (i < nodes.size() && (isWord(nodes[i], "distinct") || isWord(nodes[i], "distinctrow"))) ++i;
    QStringList qualifiers;
    std::vector<const Node*> item;  // the solid tokens of one item
    const auto endItem = [&] {
        const bool name = [](const Node* n) {
            return n->kind == Kind::Word || n->kind == Kind::Bracketed;
        }(item.empty() ? nullptr : item[0]);
        const bool qualified = item.size() == 3 && name &&
                               (item[2]->kind == Kind::Word || item[2]->kind == Kind::Bracketed) &&
                               item[1]->kind == Kind::Op && item[1]->text == u".";
        qualifiers << (qualified ? item[0]->text : QString());
        item.clear();
    };
    for (; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.kind == Kind::Space) continue;
        if (isWord(node, "from")) break;
        // Columns a star stands for cannot be counted from the text.
        if (node.kind == Kind::Op && node.text == u"*") return {};
        if (node.kind == Kind::Op && node.text == u",") {
            endItem();
            continue;
        }
        item.push_back(&node);
    }
    if (!item.empty()) endItem();
    return qualifiers;
}

namespace {

bool isName(const Node& node) {
    return (node.kind == Kind::Word && !isKeyword(node)) || node.kind == Kind::Bracketed;
}

// The solid nodes [begin, end) without spaces at either end.
std::vector<Node> trimmed(const std::vector<Node>& nodes, size_t begin, size_t end) {
    while (begin < end && nodes[begin].kind == Kind::Space)
        ++begin;
    while (end > begin && nodes[end - 1].kind == Kind::Space)
        --end;
    return {nodes.begin() + qsizetype(begin), nodes.begin() + qsizetype(end)};
}

// Whether a node, or one inside its groups, is a parameter or a name among `names`.
bool mentions(const std::vector<Node>& nodes, const QSet<QString>& names) {
    for (const Node& n : nodes) {
        if (n.kind == Kind::Param) return true;
        if (isName(n) && names.contains(n.text.toLower())) return true;
        if (n.kind == Kind::Group && mentions(n.children, names)) return true;
    }
    return false;
}

// Parameters written back as the plain "?" of the source text; the translator numbers them.
void plainParams(std::vector<Node>& nodes) {
    for (Node& n : nodes) {
        if (n.kind == Kind::Param) n.text = QStringLiteral("?");
        if (n.kind == Kind::Group) plainParams(n.children);
    }
}

}  // namespace

std::optional<DetachedOrder> DetachOrderBy(const QString& jetSql) {
    std::vector<Node> nodes;
    try {
        nodes = tokenize(jetSql);
    } catch (const Error&) {
        return std::nullopt;
    }
    const size_t select = nextSolid(nodes, 0);
    if (select >= nodes.size() || !isWord(nodes[select], "select")) return std::nullopt;
    size_t from = nodes.size(), order = nodes.size();
    for (size_t i = select + 1; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (isWord(n, "distinct") || isWord(n, "distinctrow") || isWord(n, "top") ||
            isWord(n, "union") || isWord(n, "limit") || isWord(n, "offset") || isWord(n, "select"))
            return std::nullopt;
        if (isWord(n, "from") && from == nodes.size()) from = i;
        if (isWord(n, "order") && order == nodes.size()) {
            const size_t by = nextSolid(nodes, i + 1);
            if (by < nodes.size() && isWord(nodes[by], "by")) order = i;
        }
    }
    if (from >= order || order == nodes.size()) return std::nullopt;

    // The select list's aliases and what they stand for.
    QHash<QString, std::vector<Node>> aliases;
    size_t itemStart = select + 1;
    for (size_t i = select + 1; i <= from; ++i) {
        if (i < from && !(nodes[i].kind == Kind::Op && nodes[i].text == u",")) continue;
        for (size_t k = itemStart; k < i; ++k) {
            if (!isWord(nodes[k], "as")) continue;
            const size_t name = nextSolid(nodes, k + 1);
            if (name < i && isName(nodes[name]))
                aliases.insert(nodes[name].text.toLower(), trimmed(nodes, itemStart, k));
        }
        itemStart = i + 1;
    }
    QSet<QString> aliasNames;
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it)
        aliasNames.insert(it.key());

    // The terms up to the end of the text, where only a semicolon may follow.
    DetachedOrder out;
    std::vector<std::vector<Node>> terms;
    size_t termStart = nextSolid(nodes, order + 1) + 1;
    for (size_t i = termStart; i <= nodes.size(); ++i) {
        const bool end = i == nodes.size() || (nodes[i].kind == Kind::Op && nodes[i].text == u";");
        if (!end && !(nodes[i].kind == Kind::Op && nodes[i].text == u",")) continue;
        std::vector<Node> term = trimmed(nodes, termStart, i);
        bool descending = false;
        if (!term.empty() && (isWord(term.back(), "asc") || isWord(term.back(), "desc"))) {
            descending = isWord(term.back(), "desc");
            term = trimmed(term, 0, term.size() - 1);
        }
        if (term.empty() || (term.size() == 1 && term[0].kind == Kind::Number)) return std::nullopt;
        if (term.size() == 1 && isName(term[0]) && aliases.contains(term[0].text.toLower()))
            term = aliases.value(term[0].text.toLower());
        else if (mentions(term, aliasNames))
            return std::nullopt;
        if (mentions(term, {})) return std::nullopt;  // a parameter would change places
        terms.push_back(std::move(term));
        out.descending.push_back(descending);
        if (end) {
            for (size_t k = i + 1; k < nodes.size(); ++k)
                if (nodes[k].kind != Kind::Space &&
                    !(nodes[k].kind == Kind::Op && nodes[k].text == u";"))
                    return std::nullopt;
            break;
        }
        termStart = i + 1;
    }

    std::vector<Node> result(nodes.begin(), nodes.begin() + qsizetype(from));
    while (!result.empty() && result.back().kind == Kind::Space)
        result.pop_back();
    for (size_t t = 0; t < terms.size(); ++t) {
        result.push_back(Node{Kind::Op, QStringLiteral(","), {}});
        result.push_back(Node{Kind::Space, QStringLiteral(" "), {}});
        result.insert(result.end(), terms[t].begin(), terms[t].end());
        result.push_back(Node{Kind::Raw, QStringLiteral(" AS kv_order%1").arg(t + 1), {}});
    }
    result.push_back(Node{Kind::Space, QStringLiteral(" "), {}});
    result.insert(result.end(), nodes.begin() + qsizetype(from), nodes.begin() + qsizetype(order));
    plainParams(result);
    out.sql = render(result).trimmed();
    return out;
}

}  // namespace kv::dao
