#include "platform/paged_document.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>

#include "platform/busy.h"
#include "platform/dao/database.h"

namespace kv::print {

namespace {

constexpr int kLayoutDpi = 96;
// A cell's padding inside its borders, left and right, top and bottom.
constexpr double kPadding = 1.5;
constexpr double kPaddingV = 1;
// Borders: 0.75 pt.
constexpr double kLine = 1;
// Room left and right of a cell's text: its padding on both sides and a border.
constexpr double kCellExtra = 2 * kPadding + kLine;
// The body rows a part of a register longer than a page brings under the rows before it, with
// its header, at least.
constexpr int kFewRows = 3;
// A line may be this much wider than its room: rounding, not a word that sticks out.
constexpr double kSlack = 0.25;
constexpr QChar kSoftHyphen(0x00AD);

QString Visible(const QString& text) {
    if (!text.contains(kSoftHyphen)) return text;
    QString s = text;
    s.remove(kSoftHyphen);
    return s;
}

bool IsVowel(QChar c) {
    return QStringView(u"аеёиоуыэюяaeiouy").contains(c.toLower());
}

bool IsSign(QChar c) {
    return QStringView(u"ьъй").contains(c.toLower());
}

// `piece` with its syllable breaks, unless it marks its own.
QString Syllables(const QString& piece) {
    return piece.contains(kSoftHyphen) ? piece : Hyphenated(piece);
}

// The typeface of every document: metric-compatible with Arial, the face of printed forms.
constexpr char kDocumentFamily[] = "Liberation Sans";

// Fonts are measured only with a GUI application; a program without one (a test of what a
// form says) gets the document without a layout.
bool FontsMeasurable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The pieces a line of text may break between: words, and the parts of a word after each of
// its hyphens that a letter follows, each of its slashes ("18°С/60%") and each full stop of an
// abbreviation that a word follows ("Ветр.оспа").
struct Piece {
    QString text;  // soft hyphens kept
    bool spaceBefore = false;
};

QVector<Piece> Pieces(const QString& line) {
    QVector<Piece> pieces;
    bool space = false;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool end = i == line.size();
        const QChar c = end ? QChar() : line[i];
        if (end || c.isSpace()) {
            if (start >= 0) pieces.push_back({line.mid(start, i - start), space});
            start = -1;
            space = true;
            continue;
        }
        if (start < 0) start = i;
        const bool hyphen = c == u'-' && i + 1 < line.size() && line[i + 1].isLetter();
        // A slash between two parts of two characters or more ("18°С/60%", not "п/п").
        const bool slash = c == u'/' && i - start >= 2 && i + 2 < line.size() &&
                           line[i + 1].isLetterOrNumber() && !line[i + 2].isSpace();
        // Not inside a run of initials ("М.П.") or a date: two letters on each side at least.
        const bool stop = c == u'.' && i - start >= 2 && i + 2 < line.size() &&
                          line[i - 1].isLetter() && line[i + 1].isLetter() &&
                          line[i + 2].isLetter();
        if ((hyphen || slash || stop) && i > start) {
            pieces.push_back({line.mid(start, i + 1 - start), space});
            space = false;
            start = -1;
        }
    }
    return pieces;
}

struct LineKey {
    int font;
    qint64 width;  // 1/64 of a layout unit
    QString text;
    bool operator==(const LineKey& o) const {
        return font == o.font && width == o.width && text == o.text;
    }
};
size_t qHash(const LineKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.font, k.width, k.text);
}

// The fonts of a layout and the widths of texts in them, each distinct text measured once per
// font; the lines a text breaks into in a given width, each worked out once.
class Measurer {
    struct Lines {
        QStringList lines;
        bool broke = false;
    };

  public:
    explicit Measurer(QVector<QFont>& fonts) : fonts_(fonts) {}

    int font(double points, bool bold) {
        const auto key = std::make_pair(qRound(points * 100), bold);
        const auto found = index_.find(key);
        if (found != index_.end()) return found->second;
        // The document's own typeface, not the process's interface font: a document is laid out
        // the same in the preview, on paper, in a PDF and wherever its pages are counted.
        QFont f(QString::fromLatin1(kDocumentFamily));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(points);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        fonts_.push_back(f);
        metrics_.push_back(QFontMetricsF(f, LayoutDevice()));
        widths_.push_back({});
        syllables_.push_back({});
        pieces_.push_back({});
        extents_.push_back({});
        const int i = int(fonts_.size()) - 1;
        index_.emplace(key, i);
        return i;
    }

    double width(int font, const QString& text) {
        QHash<QString, double>& cache = widths_[font];
        const auto found = cache.constFind(text);
        if (found != cache.constEnd()) return *found;
        const double w = metrics_[font].horizontalAdvance(text);
        cache.insert(text, w);
        ++measured_;
        return w;
    }
    double lineSpacing(int font) const { return metrics_[font].lineSpacing(); }
    int measured() const { return measured_; }
    double ascent(int font) const { return metrics_[font].ascent(); }
    double leading(int font) const { return metrics_[font].leading(); }

    // The widest piece a line does not break, and the widest line, of `text`.
    struct Extent {
        double word = 0;
        double syllable = 0;  // the widest part of a word between its soft hyphens, with a hyphen
        double line = 0;
        double twoLines = 0;  // the narrowest width that holds a line of it on two lines
    };
    Extent extent(int font, const QString& text) {
        QHash<QString, Extent>& cache = extents_[font];
        const auto found = cache.constFind(text);
        if (found != cache.constEnd()) return *found;
        const Extent e = measureExtent(font, text);
        cache.insert(text, e);
        return e;
    }
    // `text` broken into lines no wider than `room`: between words where it can, inside a word
    // only where the word alone is wider (at its soft hyphens, with a hyphen shown, else
    // between letters).
    // `broke`: set where a word had to break inside.
    const QStringList& lines(int font, const QString& text, double room, bool* broke = nullptr) {
        LineKey key{font, qRound64(room * 64), text};
        auto found = lines_.constFind(key);
        if (found == lines_.constEnd()) found = lines_.insert(key, breakLines(font, text, room));
        if (broke) *broke = found->broke;
        return found->lines;
    }

    // How many lines `text` takes in `room`, as `lines` breaks it, without making the lines:
    // a column's width is weighed against many rooms.
    int lineCount(int font, const QString& text, double room, bool* broke = nullptr) {
        QHash<QString, std::vector<std::pair<double, double>>>& cache = pieces_[font];
        auto found = cache.constFind(text);
        if (found == cache.constEnd()) {
            // Each piece's width and the room before it; a paragraph begins at a gap of -1.
            std::vector<std::pair<double, double>> pieces;
            const double space = width(font, QStringLiteral(" "));
            for (const QString& paragraph : text.split(u'\n')) {
                bool first = true;
                for (const Piece& p : Pieces(paragraph)) {
                    pieces.push_back({width(font, Visible(p.text)), first           ? -1
                                                                    : p.spaceBefore ? space
                                                                                    : 0});
                    first = false;
                }
                if (first) pieces.push_back({0, -1});
            }
            found = cache.insert(text, std::move(pieces));
        }
        int count = 0;
        double used = 0;
        for (const auto& [w, gap] : *found) {
            // A word wider than the room breaks inside: the lines that draws them say how.
            if (w > room + kSlack) return int(lines(font, text, room, broke).size());
            if (gap < 0 || used + gap + w > room + kSlack) {
                ++count;
                used = w;
            } else {
                used += gap + w;
            }
        }
        return std::max(count, 1);
    }

  private:
    Extent measureExtent(int font, const QString& text) {
        Extent e;
        const double space = width(font, QStringLiteral(" "));
        for (const QString& line : text.split(u'\n')) {
            // Each piece's width and the room before it on one line.
            std::vector<std::pair<double, double>> pieces;
            double sum = 0;
            for (const Piece& p : Pieces(line)) {
                const double w = width(font, Visible(p.text));
                const double gap = p.spaceBefore && !pieces.empty() ? space : 0;
                e.word = std::max(e.word, w);
                e.syllable = std::max(e.syllable, syllable(font, p.text, w));
                pieces.push_back({w, gap});
                sum += w + gap;
            }
            e.line = std::max(e.line, sum);
            double two = sum, head = 0;
            for (std::size_t j = 1; j < pieces.size(); ++j) {
                head += pieces[j - 1].first + pieces[j - 1].second;
                two = std::min(two, std::max(head, sum - head - pieces[j].second));
            }
            e.twoLines = std::max(e.twoLines, two);
        }
        return e;
    }

    Lines breakLines(int font, const QString& text, double room) {
        QStringList out;
        bool broke = false;
        const double space = width(font, QStringLiteral(" "));
        for (const QString& paragraph : text.split(u'\n')) {
            QString current;
            double used = 0;
            for (const Piece& p : Pieces(paragraph)) {
                const QString piece = Visible(p.text);
                const double w = width(font, piece);
                const double gap = p.spaceBefore ? space : 0;
                if (!current.isEmpty() && used + gap + w <= room + kSlack) {
                    if (p.spaceBefore) current += u' ';
                    current += piece;
                    used += gap + w;
                    continue;
                }
                if (!current.isEmpty()) out << current;
                current = piece;
                used = w;
                // A word wider than the whole room.
                broke = broke || used > room + kSlack;
                QString rest = Syllables(p.text);
                while (used > room + kSlack) {
                    const auto [head, taken] = breakWord(font, rest, room);
                    out << head;
                    rest = rest.mid(taken);
                    current = Visible(rest);
                    used = width(font, current);
                }
            }
            out << current;
        }
        return {out, broke};
    }

    // The widest syllable of `piece`, a hyphen after each but the last; `whole` where it has
    // one only.
    double syllable(int font, const QString& piece, double whole) {
        QHash<QString, double>& cache = syllables_[font];
        const auto found = cache.constFind(piece);
        if (found != cache.constEnd()) return *found;
        const QStringList parts = Syllables(piece).split(kSoftHyphen);
        double widest = parts.size() == 1 ? whole : 0;
        for (qsizetype i = 0; i < parts.size() && parts.size() > 1; ++i)
            widest =
                std::max(widest, width(font, i + 1 < parts.size() ? parts[i] + u'-' : parts[i]));
        cache.insert(piece, widest);
        return widest;
    }

    // The longest head of `word` (soft hyphens kept) that fits `room`, as it is shown, and how
    // many characters of `word` it takes: up to a soft hyphen, shown as a hyphen; else up to a
    // letter (one at least).
    std::pair<QString, qsizetype> breakWord(int font, const QString& word, double room) {
        std::pair<QString, qsizetype> best;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] != kSoftHyphen) continue;
            QString head = Visible(word.left(i)) + u'-';
            if (width(font, head) <= room + kSlack) best = {std::move(head), i + 1};
        }
        if (best.second > 0) return best;
        qsizetype taken = 0;
        QString head;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] == kSoftHyphen) continue;
            if (!head.isEmpty() && width(font, head + word[i]) > room + kSlack) break;
            head += word[i];
            taken = i + 1;
        }
        return {head, taken};
    }

    QVector<QFont>& fonts_;
    QVector<QFontMetricsF> metrics_;
    QVector<QHash<QString, double>> widths_;
    QVector<QHash<QString, double>> syllables_;
    QVector<QHash<QString, std::vector<std::pair<double, double>>>> pieces_;
    QVector<QHash<QString, Extent>> extents_;
    std::map<std::pair<int, bool>, int> index_;
    QHash<LineKey, Lines> lines_;
    int measured_ = 0;
};

// ---- Column widths ---------------------------------------------------------------------------

// What the cells of a table need, measured at given fonts: per column the widest word of its
// header and of its body, the widest syllable of each, and the widest line of the body; and the
// same of every cell over several columns.
struct Needs {
    struct Of {
        // headerLines: the width the header's lines take across, on one line where it asks for
        // one, else on two at most.
        double headerWord = 0, headerSyllable = 0, headerLines = 0;
        double bodyWord = 0, bodySyllable = 0, bodyLine = 0;
        // The widest line of the body's plain cells: the rows' own texts, not the bold labels of
        // the closing rows.
        double plainLine = 0;
        // The width the body's texts take on two lines at most.
        double bodyTwoLines = 0;
    };
    std::vector<Of> columns;
    std::vector<const TableCell*> headers;  // per column: its own header cell, where it has one
    struct Span {
        int first = 0, count = 1;
        Of of;
    };
    std::vector<Span> spans;
};

void Add(Needs::Of& of, const Measurer::Extent& e, bool header, bool oneLine, bool bold) {
    if (header) {
        of.headerWord = std::max(of.headerWord, e.word);
        of.headerSyllable = std::max(of.headerSyllable, e.syllable);
        of.headerLines = std::max(of.headerLines, oneLine ? e.line : e.twoLines);
    } else {
        of.bodyWord = std::max(of.bodyWord, e.word);
        of.bodySyllable = std::max(of.bodySyllable, e.syllable);
        of.bodyLine = std::max(of.bodyLine, e.line);
        if (!bold) of.plainLine = std::max(of.plainLine, e.line);
        of.bodyTwoLines = std::max(of.bodyTwoLines, e.twoLines);
    }
}

Needs Measure(const Table& t, Measurer& m, double headerPoints, double bodyPoints) {
    Needs n;
    n.columns.resize(std::size_t(t.columns));
    n.headers.resize(std::size_t(t.columns), nullptr);
    const int header = m.font(headerPoints, true);
    const int body[2] = {m.font(bodyPoints, false), m.font(bodyPoints, true)};
    for (int r = 0; r < t.rows.size(); ++r) {
        const bool isHeader = r < t.headerRows;
        for (int c = 0; c < t.columns && c < t.rows[r].size(); ++c) {
            const TableCell& cell = t.rows[r][c];
            if (cell.covered) continue;
            if (isHeader && cell.columnSpan <= 1) n.headers[std::size_t(c)] = &cell;
            if (cell.text.isEmpty()) continue;
            const int font = isHeader ? header : body[cell.bold ? 1 : 0];
            const Measurer::Extent e = m.extent(font, cell.text);
            if (cell.columnSpan <= 1) {
                Needs::Of& of = n.columns[std::size_t(c)];
                Add(of, e, isHeader, cell.oneLine, cell.bold);
            } else {
                Needs::Span s{c, std::min(cell.columnSpan, t.columns - c), {}};
                Add(s.of, e, isHeader, cell.oneLine, cell.bold);
                n.spans.push_back(s);
            }
        }
    }
    return n;
}

double Sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
        s += x;
    return s;
}

// How far words may break to fit the page: none; the header's at their syllables; the body's
// too. A text of the body is never written upwards: beside upright neighbours it would read as
// another kind of entry, and it makes its row as tall as its letters are many.
enum class Breaks { None, Header, Body };

// A column's header written upwards, where the header's words are what would make the column
// wide: its lines are at most this long, unless a word is longer.
constexpr double kUpright = 120;

struct Shape {
    double hs = 1, bs = 1;  // the header's and the body's font, times the size measured at
    Breaks breaks = Breaks::None;
    std::vector<double> upright;  // per column: the width its upright header needs; 0: across
    // Per column: its header across on as many lines as its words need, not on two; a header
    // turned back where the room beyond the lines' needs holds its words but not two lines.
    std::vector<bool> narrowHeader;
};

// Each column the width of its widest group member.
void Same(std::vector<double>& widths, const Table& t) {
    std::map<int, double> widest;
    for (int c = 0; c < t.columns && c < t.sameWidth.size(); ++c)
        if (t.sameWidth[c] != 0)
            widest[t.sameWidth[c]] = std::max(widest[t.sameWidth[c]], widths[std::size_t(c)]);
    for (int c = 0; c < t.columns && c < t.sameWidth.size(); ++c)
        if (t.sameWidth[c] != 0) widths[std::size_t(c)] = widest[t.sameWidth[c]];
}

// A span's cell gets the room it needs from the columns under it, in equal parts.
template <typename Need>
void Spans(std::vector<double>& widths, const Needs& n, Need need) {
    for (const Needs::Span& s : n.spans) {
        double sum = 0;
        for (int c = s.first; c < s.first + s.count; ++c)
            sum += widths[std::size_t(c)];
        const double missing = need(s.of) + kCellExtra - sum;
        if (missing > 0)
            for (int c = s.first; c < s.first + s.count; ++c)
                widths[std::size_t(c)] += missing / s.count;
    }
}

// The width each column needs so that no piece breaks that the shape keeps whole.
std::vector<double> Minimums(const Table& t, const Needs& n, const Shape& shape) {
    auto header = [&](const Needs::Of& of) {
        return shape.hs * (shape.breaks == Breaks::None ? of.headerWord : of.headerSyllable);
    };
    auto body = [&](const Needs::Of& of) {
        return shape.bs * (shape.breaks == Breaks::Body ? of.bodySyllable : of.bodyWord);
    };
    std::vector<double> widths;
    widths.reserve(n.columns.size());
    for (std::size_t c = 0; c < n.columns.size(); ++c) {
        const double upright = c < shape.upright.size() ? shape.upright[c] : 0;
        const double across = upright > 0 ? upright - kCellExtra : header(n.columns[c]);
        // A column whose texts take two lines at most (a child's name) is as wide as that needs.
        const bool twoLines = int(c) < t.maxLines.size() && t.maxLines[int(c)] == 2;
        const double lines = twoLines ? shape.bs * n.columns[c].bodyTwoLines : 0;
        widths.push_back(std::max({across, body(n.columns[c]), lines}) + kCellExtra);
    }
    Spans(widths, n, [&](const Needs::Of& of) { return std::max(header(of), body(of)); });
    Same(widths, t);
    return widths;
}

// Where not every word fits whole, the words of as many columns as the room allows do: the
// columns with the longest words first (a name broken into syllables reads worse than a short
// mark), the columns of one width together.
void KeepWhole(std::vector<double>& widths, const std::vector<double>& whole, double room,
               const Table& t) {
    std::map<int, std::vector<std::size_t>> units;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const int group = int(c) < t.sameWidth.size() ? t.sameWidth[int(c)] : 0;
        units[group != 0 ? group : -int(c) - 1].push_back(c);
    }
    struct Unit {
        double extra = 0, cost = 0;
        std::vector<std::size_t> columns;
    };
    std::vector<Unit> order;
    for (auto& [key, columns] : units) {
        Unit u;
        for (std::size_t c : columns) {
            u.extra = std::max(u.extra, whole[c] - widths[c]);
            u.cost += std::max(0.0, whole[c] - widths[c]);
        }
        u.columns = columns;
        if (u.cost > 0) order.push_back(u);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Unit& a, const Unit& b) { return a.extra > b.extra; });
    double left = room - Sum(widths);
    for (const Unit& u : order) {
        if (u.cost > left) continue;
        for (std::size_t c : u.columns)
            widths[c] = std::max(widths[c], whole[c]);
        left -= u.cost;
    }
}

// The most lines a body cell of a column takes at a width; empty where rows are not weighed.
using LinesAt = std::function<int(std::size_t column, double width)>;

// Where not every line fits, each column first gets the width that lets its texts take the
// fewest lines that all columns can share: a row is as tall as its tallest cell, so a long
// address beside short texts gets the room it needs rather than wrap into many lines while the
// short texts stand on one. Then, from the room left, as many columns as it allows get the width
// their lines need, those that need least first (the columns of one width together); the others
// share what is left in proportion to what they lack.
std::vector<double> Unwrapped(std::vector<double> widths, const std::vector<double>& preferred,
                              double room, const Table& t, const LinesAt& linesAt = {}) {
    std::map<int, std::vector<std::size_t>> units;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const int group = int(c) < t.sameWidth.size() ? t.sameWidth[int(c)] : 0;
        units[group != 0 ? group : -int(c) - 1].push_back(c);
    }
    if (linesAt) {
        // The narrowest width at which every text of `c` takes `lines` at most.
        const auto widthFor = [&](std::size_t c, int lines) {
            double lo = widths[c], hi = std::max(preferred[c], widths[c]);
            if (linesAt(c, lo) <= lines) return lo;
            while (hi - lo > 0.25) {
                const double mid = (lo + hi) / 2;
                (linesAt(c, mid) <= lines ? hi : lo) = mid;
            }
            return hi;
        };
        int most = 1;
        for (std::size_t c = 0; c < widths.size(); ++c)
            if (preferred[c] > widths[c]) most = std::max(most, linesAt(c, widths[c]));
        for (int lines = 1; lines < most; ++lines) {
            std::vector<double> need = widths;
            for (auto& [key, columns] : units) {
                double unit = 0;
                for (std::size_t c : columns)
                    if (preferred[c] > widths[c]) unit = std::max(unit, widthFor(c, lines));
                for (std::size_t c : columns)
                    need[c] = std::max(widths[c], unit);
            }
            if (Sum(need) > room) continue;
            widths = std::move(need);
            break;
        }
    }
    std::vector<std::pair<double, std::vector<std::size_t>>> order;
    for (auto& [key, columns] : units) {
        double cost = 0;
        for (std::size_t c : columns)
            cost += std::max(0.0, preferred[c] - widths[c]);
        if (cost > 0) order.push_back({cost, columns});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    double left = room - Sum(widths);
    std::size_t granted = 0;
    for (; granted < order.size() && order[granted].first <= left; ++granted) {
        for (std::size_t c : order[granted].second)
            widths[c] = std::max(widths[c], preferred[c]);
        left -= order[granted].first;
    }
    double lacking = 0;
    for (std::size_t u = granted; u < order.size(); ++u)
        lacking += order[u].first;
    for (std::size_t u = granted; u < order.size(); ++u)
        for (std::size_t c : order[u].second)
            widths[c] += std::max(0.0, preferred[c] - widths[c]) * left / lacking;
    return widths;
}

struct TableFit {
    double headerPoints = 9;
    double bodyPoints = 9;
    std::vector<double> widths;
    std::vector<bool> upright;  // per column: its header written upwards
    double uprightLength = kUpright;
};

// A header written upwards so that the other headers stand on two lines must narrow its column
// by this much.
constexpr double kUprightGain = 15;

// A header that may be written upwards: the width its column then needs, and how much narrower
// than across that is.
struct Turn {
    double width = 0;  // 0: stays across
    double gain = 0;
};

// The headers that may be written upwards, at header font `hp` (`hs` and `bs` times the sizes
// `n` was measured at): those of the columns that the header's words make wider than the body's
// words (`forHeaders` false: so that the words fit), or whose header across, on two lines at
// most, is wider than the body's lines by a good part (`forHeaders`: so that the other headers
// stand on two lines). In `length`, the length of their lines.
std::vector<Turn> Upright(const Needs& n, Measurer& m, double hp, double hs, double bs,
                          bool forHeaders, double* length) {
    const int font = m.font(hp, true);
    std::vector<Turn> turns(n.columns.size());
    double longest = kUpright;
    for (std::size_t c = 0; c < n.columns.size(); ++c)
        if (n.headers[c]) longest = std::max(longest, n.columns[c].headerWord * hs);
    for (std::size_t c = 0; c < n.columns.size(); ++c) {
        const Needs::Of& of = n.columns[c];
        const double across = std::max(of.headerWord, forHeaders ? of.headerLines : 0) * hs;
        const double body = forHeaders ? of.bodyLine * bs + kUprightGain : of.bodyWord * bs;
        // A header of a few letters (a day's number) stays across.
        if (!n.headers[c] || Visible(n.headers[c]->text).size() <= 3 || across <= body) continue;
        const double upright =
            m.lines(font, n.headers[c]->text, longest).size() * m.lineSpacing(font);
        if (upright < across)
            turns[c] = {
                upright + kCellExtra,
                across - std::max(upright, forHeaders ? of.bodyLine * bs : of.bodyWord * bs)};
    }
    *length = longest;
    return turns;
}

// Of the headers that may be turned, the fewest, those that gain most first, with which `holds`
// is true: a header is written upwards only where the table needs its width. All of them where
// even that is not enough; false then.
template <typename Holds>
bool TurnFewest(const std::vector<Turn>& turns, std::vector<double>& upright, Holds holds,
                const std::vector<double>& turned = {}) {
    std::vector<std::size_t> order;
    for (std::size_t c = 0; c < turns.size(); ++c)
        if (turns[c].width > 0 && (c >= turned.size() || turned[c] == 0)) order.push_back(c);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return turns[a].gain > turns[b].gain; });
    upright = turned;
    upright.resize(turns.size(), 0);
    if (holds()) return true;
    for (std::size_t c : order) {
        upright[c] = turns[c].width;
        if (holds()) return true;
    }
    return false;
}

// Each column wide enough for its header on two lines at most (on one where it asks for one),
// unless its header is written upwards or stands on the lines its words need, and, with
// `bodyLines`, for every line of its body.
std::vector<double> Preferred(const Table& t, const Needs& n, const std::vector<double>& minimum,
                              const Shape& shape, bool bodyLines = true) {
    std::vector<double> preferred = minimum;
    for (std::size_t c = 0; c < preferred.size(); ++c) {
        const Needs::Of& of = n.columns[c];
        const bool up = c < shape.upright.size() && shape.upright[c] > 0;
        const bool narrow = c < shape.narrowHeader.size() && shape.narrowHeader[c];
        const double header = up       ? 0
                              : narrow ? of.headerWord
                                       : std::max(of.headerWord, of.headerLines);
        // A column of two lines at most asks for no more than its minimum gives them.
        const bool twoLines = int(c) < t.maxLines.size() && t.maxLines[int(c)] == 2;
        const double body = bodyLines && !twoLines ? of.bodyLine : 0;
        preferred[c] = std::max(minimum[c], std::max(body, header) + kCellExtra);
    }
    Spans(preferred, n, [&](const Needs::Of& of) {
        return std::max({bodyLines ? of.bodyLine : 0, of.headerWord, of.headerLines});
    });
    Same(preferred, t);
    return preferred;
}

// `widths` with each column of names (two lines at most) as wide as its names on one line (at
// `bs` times the body's font measured): a name that wraps makes its row twice as tall, where a
// long header over figures wraps once, in the header.
std::vector<double> NamesOnOneLine(const Table& t, const Needs& n, std::vector<double> widths,
                                   double bs = 1) {
    for (std::size_t c = 0; c < widths.size(); ++c)
        if (int(c) < t.maxLines.size() && t.maxLines[int(c)] == 2)
            widths[c] = std::max(widths[c], bs * n.columns[c].plainLine + kCellExtra);
    return widths;
}

// The column widths of a table of the given shape on a page `room` wide: each at least its
// minimum; the room left over first to the columns whose lines would wrap, then by the shares.
std::vector<double> Widths(const Table& t, const Needs& n, const Shape& shape, double room,
                           const LinesAt& linesAt) {
    std::vector<double> minimum = Minimums(t, n, shape);
    if (shape.breaks != Breaks::None) {
        Shape whole = shape;
        whole.breaks = Breaks::None;
        KeepWhole(minimum, Minimums(t, n, whole), room, t);
    }
    // A column of names gets the width of its names on one line before any header gets its two
    // lines, as far as the room goes.
    if (Sum(minimum) < room)
        minimum = Unwrapped(minimum, NamesOnOneLine(t, n, minimum, shape.bs), room, t);
    const double sumMin = Sum(minimum);
    if (sumMin >= room) {
        for (double& w : minimum)
            w *= room / sumMin;
        return minimum;
    }
    std::vector<double> preferred = Preferred(t, n, minimum, shape);
    const double sumPreferred = Sum(preferred);
    if (sumPreferred >= room) {
        // The headers first: a header of three lines or more makes the header taller on every
        // page, a line that wraps one row.
        const std::vector<double> headers = Preferred(t, n, minimum, shape, false);
        if (Sum(headers) >= room) return Unwrapped(minimum, headers, room, t);
        return Unwrapped(headers, preferred, room, t, linesAt);
    }
    // Every line fits: the rest by the shares.
    double smallest = 0;
    for (double s : t.shares)
        if (s > 0 && (smallest == 0 || s < smallest)) smallest = s;
    std::vector<double> shares(preferred.size());
    for (std::size_t c = 0; c < shares.size(); ++c) {
        const double given = c < std::size_t(t.shares.size()) ? t.shares[int(c)] : 0;
        shares[c] = smallest > 0 ? (given > 0 ? given : smallest) : preferred[c];
    }
    const double totalShares = Sum(shares);
    for (std::size_t c = 0; c < preferred.size(); ++c)
        preferred[c] += (room - sumPreferred) * shares[c] / totalShares;
    return preferred;
}

// A header is written upwards only for want of room. All turn back where the room holds every
// header across on the lines its words need. Otherwise one turns back, those that cost least
// first, where across it leaves every column the width it preferred (the headers on two lines
// and, where they all fitted, the body's lines unwrapped); or, on as many lines as its words
// need, where that takes only room the columns would have been given beyond their lines. A
// header of several words, which may stand on several lines, also turns back where a header of
// one word, which cannot, is written upwards in its place and makes the room (`turns`: the
// headers that may be, at the chosen fonts).
void TurnBack(const Table& t, const Needs& n, const std::vector<Turn>& turns, Shape& shape,
              double room, std::vector<bool>& up) {
    shape.narrowHeader.assign(shape.upright.size(), false);
    up.resize(shape.upright.size(), false);
    auto total = [&](const Shape& s, bool bodyLines) {
        return Sum(Preferred(t, n, Minimums(t, n, s), s, bodyLines));
    };
    auto words = [&](std::size_t c) {
        return n.headers[c] ? Pieces(Visible(n.headers[c]->text)).size() : 0;
    };
    const bool linesFit = total(shape, true) <= room + kSlack;
    // Every header across, on as many lines as its words need, where the room holds them all:
    // the headers turned, the others as they were or, failing that, on two lines at most.
    Shape all = shape;
    for (std::size_t c = 0; c < all.upright.size(); ++c)
        if (all.upright[c] > 0) {
            all.upright[c] = 0;
            all.narrowHeader[c] = true;
        }
    bool fits = total(all, linesFit) <= room + kSlack;
    if (!fits) {
        // The others too, where their words' width still holds them on two lines.
        for (std::size_t c = 0; c < all.upright.size(); ++c)
            all.narrowHeader[c] =
                all.narrowHeader[c] ||
                (n.headers[c] && (n.headers[c]->oneLine ||
                                  n.columns[c].headerLines <= n.columns[c].headerWord + kSlack));
        fits = total(all, false) <= room + kSlack;
    }
    if (fits) {
        shape = std::move(all);
        up.assign(up.size(), false);
        return;
    }
    auto across = [&](std::size_t c) {
        Shape s = shape;
        s.upright[c] = 0;
        return s;
    };
    std::vector<std::pair<double, std::size_t>> order;
    const double now = total(shape, linesFit);
    for (std::size_t c = 0; c < shape.upright.size(); ++c)
        if (shape.upright[c] > 0) order.push_back({total(across(c), linesFit) - now, c});
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The headers of one word that may turn in place of one of several, those that gain most
    // first.
    std::vector<std::size_t> singles;
    for (std::size_t d = 0; d < turns.size() && d < shape.upright.size(); ++d)
        if (turns[d].width > 0 && words(d) == 1) singles.push_back(d);
    std::stable_sort(singles.begin(), singles.end(),
                     [&](std::size_t a, std::size_t b) { return turns[a].gain > turns[b].gain; });
    for (const auto& [cost, c] : order) {
        Shape s = across(c);
        if (total(s, linesFit) > room + kSlack) {
            s.narrowHeader[c] = true;
            if (total(s, linesFit) > room + kSlack) {
                if (words(c) < 2) continue;
                const auto d = std::find_if(singles.begin(), singles.end(), [&](std::size_t k) {
                    if (s.upright[k] > 0) return false;
                    Shape swapped = s;
                    swapped.upright[k] = turns[k].width;
                    return total(swapped, linesFit) <= room + kSlack;
                });
                if (d == singles.end()) continue;
                s.upright[*d] = turns[*d].width;
                up[*d] = true;
            }
        }
        shape = std::move(s);
        up[c] = false;
    }
}

// The fonts and column widths of a table on a page `room` wide: the widest words fit whole,
// with the header's font made smaller first; then the headers that make their columns wide
// are written upwards, and the body's font gets smaller, down to the table's floor; only where
// even that leaves the words too wide do header words break at their syllables, and then the
// body's. Where the words fit but the body's lines do not, the headers that make their
// columns much wider than their lines are written upwards. The room left over goes first to
// the columns whose lines would wrap, then by the columns' shares.
TableFit Fit(const Table& t, Measurer& m, double room) {
    const double p = t.points;
    const double floor = std::min(t.minPoints, p);
    const Needs nominal = Measure(t, m, p, p);
    double hp = p, bp = p, length = kUpright;
    Shape shape;
    auto fits = [&] {
        shape.hs = hp / p;
        shape.bs = bp / p;
        return Sum(Minimums(t, nominal, shape)) <= room + kSlack;
    };
    auto headersFit = [&] {
        return fits() &&
               Sum(Preferred(t, nominal, Minimums(t, nominal, shape), shape, false)) <= room;
    };
    auto candidates = [&](bool forHeaders) {
        return Upright(nominal, m, hp, hp / p, bp / p, forHeaders, &length);
    };
    auto turn = [&] { return TurnFewest(candidates(false), shape.upright, fits); };
    if (!fits()) {
        while (!fits() && hp - 0.5 >= floor - 1e-9)
            hp -= 0.5;
        if (!fits()) {
            for (hp = p; hp >= floor - 1e-9; hp -= 0.5)
                if (turn()) break;
            hp = std::max(hp, floor);
        }
        while (!fits() && bp - 0.5 >= floor - 1e-9) {
            bp -= 0.5;
            hp = std::min(hp, bp);
            turn();
        }
        if (!fits()) shape.breaks = Breaks::Header;
        if (!fits()) shape.breaks = Breaks::Body;
    }
    // Where the words fit at the table's fonts, further headers turn, as few as let every other
    // header stand across on two lines at most (never to spare the body's lines a wrap); where
    // none do, all that may. Those whose columns come out wide enough for their words turn back
    // below.
    if (hp == p && bp == p && shape.breaks == Breaks::None && !headersFit()) {
        const std::vector<double> needed = shape.upright;
        if (!TurnFewest(candidates(true), shape.upright, headersFit, needed) && !fits())
            shape.upright = needed;
    }

    TableFit fit{hp, bp, {}, {}, length};
    for (double w : shape.upright)
        fit.upright.push_back(w > 0);
    // Measured again at the fonts chosen: the widths are exact, not scaled. A text's width does
    // not quite follow its font's size: where the words measured at the chosen fonts are wider
    // than the scaled ones said, the fonts get smaller again, down to the floor.
    Needs n;
    std::vector<Turn> forWords;
    for (;;) {
        n = fit.headerPoints == p && fit.bodyPoints == p
                ? nominal
                : Measure(t, m, fit.headerPoints, fit.bodyPoints);
        shape.hs = shape.bs = 1;
        forWords = Upright(n, m, fit.headerPoints, 1, 1, false, &fit.uprightLength);
        if (!shape.upright.empty()) {
            const std::vector<Turn> forHeaders =
                Upright(n, m, fit.headerPoints, 1, 1, true, &fit.uprightLength);
            for (std::size_t c = 0; c < shape.upright.size(); ++c)
                shape.upright[c] =
                    fit.upright[c] ? std::max(forWords[c].width, forHeaders[c].width) : 0;
        }
        if (Sum(Minimums(t, n, shape)) <= room + kSlack || fit.bodyPoints - 0.5 < floor - 1e-9)
            break;
        fit.bodyPoints -= 0.5;
        fit.headerPoints = std::min(fit.headerPoints, fit.bodyPoints);
    }
    // Where words break, no room is to spare.
    if (shape.breaks == Breaks::None && !shape.upright.empty())
        TurnBack(t, n, forWords, shape, room, fit.upright);
    // The names on one line come before the headers over figures across: where the room does not
    // hold both, as few of those headers as let the names stand on one line are written upwards
    // (all that narrow their columns by a good part, where even that leaves a name to wrap).
    auto namesFit = [&] {
        return Sum(NamesOnOneLine(t, n, Minimums(t, n, shape))) <= room + kSlack;
    };
    if (shape.breaks == Breaks::None && !namesFit()) {
        std::vector<Turn> forNames = forWords;
        for (Turn& turn : forNames)
            if (turn.gain < kUprightGain) turn = {};
        TurnFewest(forNames, shape.upright, namesFit, shape.upright);
        fit.upright.resize(shape.upright.size(), false);
        for (std::size_t c = 0; c < shape.upright.size(); ++c)
            fit.upright[c] = fit.upright[c] || shape.upright[c] > 0;
    }
    // The lines of the body's own texts (the rows', not the closing rows' labels), at the
    // body's font. Per column its distinct texts, the widest on one line first (those narrower
    // than a room take one line there), gathered where a column is first weighed.
    const int plain = m.font(fit.bodyPoints, false);
    std::vector<std::vector<std::pair<double, const QString*>>> texts(std::size_t(t.columns));
    std::vector<bool> gathered(std::size_t(t.columns), false);
    const LinesAt linesAt = [&](std::size_t c, double width) {
        auto& column = texts[c];
        if (!gathered[c]) {
            gathered[c] = true;
            QSet<QString> seen;
            for (int r = t.headerRows; r < t.rows.size(); ++r) {
                if (int(c) >= t.rows[r].size()) continue;
                const TableCell& cell = t.rows[r][int(c)];
                if (cell.covered || cell.bold || cell.columnSpan > 1 || cell.text.isEmpty() ||
                    seen.contains(cell.text))
                    continue;
                seen.insert(cell.text);
                column.push_back({m.extent(plain, cell.text).line, &cell.text});
            }
            std::sort(column.begin(), column.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
        }
        int most = 1;
        const double room = width - kCellExtra;
        for (const auto& [line, text] : column) {
            if (line <= room + kSlack) break;
            most = std::max(most, m.lineCount(plain, *text, room));
        }
        return most;
    };
    fit.widths = Widths(t, n, shape, room, linesAt);
    // A header is written upwards only in a column too narrow for its words across.
    for (std::size_t c = 0; c < fit.upright.size(); ++c)
        if (fit.upright[c] && fit.widths[c] - kCellExtra + kSlack >= n.columns[c].headerWord)
            fit.upright[c] = false;
    return fit;
}

// ---- Pages -----------------------------------------------------------------------------------

// A table's row ready to be placed: its cells' lines and its height.
struct RowCell {
    int column = 0;
    int font = 0;
    Qt::Alignment align;
    double x = 0, width = 0;
    double height = 0;  // what its lines need
    int rowSpan = 1;
    bool upright = false;
    QStringList lines;
};
struct PreparedRow {
    QVector<RowCell> cells;
    double height = 0;
};

class Paginator {
  public:
    Paginator(Layout& out, Measurer& m, double bodyHeight)
        : out_(out), m_(m), bodyHeight_(bodyHeight) {
        out_.pages.push_back({});
    }

    double room() const { return bodyHeight_ - y_; }
    bool atTop() const { return y_ <= 0; }
    void newPage() {
        finishPage();
        out_.pages.push_back({});
        y_ = 0;
    }
    void skip(double h) { y_ += h; }

    void text(const QString& line, int font, Qt::Alignment align, double width) {
        const double w = m_.width(font, line);
        double x = 0;
        if (align & Qt::AlignHCenter) x = (width - w) / 2;
        if (align & Qt::AlignRight) x = width - w;
        const double h = m_.lineSpacing(font);
        if (!line.isEmpty())
            page().texts.push_back(
                {QPointF(std::max(0.0, x), y_ + m_.ascent(font)), line, font, false, block_});
        y_ += h;
    }

    // Places rows [from, to) of a prepared table at the current position: the header rows of a
    // page or one body row.
    void rows(int block, const QVector<PreparedRow>& prepared, int from, int to, bool repeated) {
        double top = y_;
        for (int r = from; r < to; ++r) {
            const PreparedRow& row = prepared[r];
            for (const RowCell& cell : row.cells) {
                double height = 0;
                for (int k = r; k < r + cell.rowSpan && k < to; ++k)
                    height += prepared[k].height;
                const QRectF rect(cell.x, top, cell.width, height);
                page().cells.push_back(rect);
                placeLines(cell, rect, cell.lines);
            }
            out_.rows.push_back({block, r, int(out_.pages.size()) - 1, 0, repeated,
                                 QRectF(0, top, width_, row.height)});
            top += row.height;
        }
        y_ = top;
    }

    // A row taller than a whole page: as many of its cells' lines as the page holds, the rest
    // on the next pages, each piece with its borders.
    void tallRow(int block, int r, const PreparedRow& row, const std::function<void()>& pageBreak) {
        std::vector<int> done(std::size_t(row.cells.size()), 0);
        for (int part = 0;; ++part) {
            double height = 0;
            std::vector<int> take(done.size(), 0);
            for (int i = 0; i < row.cells.size(); ++i) {
                const RowCell& cell = row.cells[i];
                const double spacing = m_.lineSpacing(cell.font);
                const int left = int(cell.lines.size()) - done[std::size_t(i)];
                const int fit = std::max(1, int((room() - 2 * kPaddingV - kLine) / spacing));
                take[std::size_t(i)] = std::min(left, fit);
                height = std::max(height, take[std::size_t(i)] * spacing + 2 * kPaddingV + kLine);
            }
            for (int i = 0; i < row.cells.size(); ++i) {
                const RowCell& cell = row.cells[i];
                const QRectF rect(cell.x, y_, cell.width, height);
                page().cells.push_back(rect);
                placeLines(cell, rect, cell.lines.mid(done[std::size_t(i)], take[std::size_t(i)]));
                done[std::size_t(i)] += take[std::size_t(i)];
            }
            out_.rows.push_back(
                {block, r, int(out_.pages.size()) - 1, part, false, QRectF(0, y_, width_, height)});
            y_ += height;
            bool more = false;
            for (int i = 0; i < row.cells.size(); ++i)
                more = more || done[std::size_t(i)] < row.cells[i].lines.size();
            if (!more) return;
            pageBreak();
        }
    }

    void setWidth(double width) { width_ = width; }
    void setBlock(int block) { block_ = block; }
    void finish() { finishPage(); }

  private:
    Page& page() { return out_.pages.back(); }

    void placeLines(const RowCell& cell, const QRectF& rect, const QStringList& lines) {
        const double spacing = m_.lineSpacing(cell.font);
        if (cell.upright) {
            // Lines left to right, each read from the bottom up, centred both ways.
            const double across = lines.size() * spacing - m_.leading(cell.font);
            double x = rect.left() + std::max(kPadding, (rect.width() - across) / 2);
            for (const QString& line : lines) {
                const double w = m_.width(cell.font, line);
                const double y = rect.bottom() - std::max(kPadding, (rect.height() - w) / 2);
                page().texts.push_back(
                    {QPointF(x + m_.ascent(cell.font), y), line, cell.font, true, block_});
                x += spacing;
            }
            return;
        }
        const double textHeight = lines.size() * spacing - m_.leading(cell.font);
        double y = rect.top() + std::max(kPaddingV + kLine / 2, (rect.height() - textHeight) / 2);
        for (const QString& line : lines) {
            if (!line.isEmpty()) {
                const double w = m_.width(cell.font, line);
                const double inner = rect.width() - kCellExtra;
                double x = rect.left() + kPadding + kLine / 2;
                if (cell.align & Qt::AlignHCenter) x += std::max(0.0, (inner - w) / 2);
                if (cell.align & Qt::AlignRight) x += std::max(0.0, inner - w);
                page().texts.push_back(
                    {QPointF(x, y + m_.ascent(cell.font)), line, cell.font, false, block_});
            }
            y += spacing;
        }
    }

    // The borders of the page's cells as long lines: the edges of neighbouring cells joined.
    void finishPage() {
        Page& p = page();
        std::map<qint64, std::vector<std::pair<double, double>>> across, down;
        auto key = [](double v) { return qRound64(v * 64); };
        for (const QRectF& r : p.cells) {
            across[key(r.top())].push_back({r.left(), r.right()});
            across[key(r.bottom())].push_back({r.left(), r.right()});
            down[key(r.left())].push_back({r.top(), r.bottom()});
            down[key(r.right())].push_back({r.top(), r.bottom()});
        }
        auto join = [&](std::map<qint64, std::vector<std::pair<double, double>>>& edges,
                        bool horizontal) {
            for (auto& [at, segments] : edges) {
                std::sort(segments.begin(), segments.end());
                const double pos = double(at) / 64;
                double from = segments.front().first, to = segments.front().second;
                for (const auto& [a, b] : segments) {
                    if (a > to + 0.01) {
                        p.lines.push_back(horizontal ? QLineF(from, pos, to, pos)
                                                     : QLineF(pos, from, pos, to));
                        from = a;
                    }
                    to = std::max(to, b);
                }
                p.lines.push_back(horizontal ? QLineF(from, pos, to, pos)
                                             : QLineF(pos, from, pos, to));
            }
        };
        join(across, true);
        join(down, false);
    }

    Layout& out_;
    Measurer& m_;
    double bodyHeight_;
    double width_ = 0;
    double y_ = 0;
    int block_ = -1;
};

// `withLines` false: the rows' heights alone, for a table only measured.
QVector<PreparedRow> Prepare(const Table& t, Measurer& m, const TableFit& fit,
                             QStringList& brokenWords, bool withLines = true) {
    const int header = m.font(fit.headerPoints, true);
    const int plain = m.font(fit.bodyPoints, false);
    const int bold = m.font(fit.bodyPoints, true);
    std::vector<double> x(std::size_t(t.columns) + 1, 0);
    for (int c = 0; c < t.columns; ++c)
        x[std::size_t(c) + 1] = x[std::size_t(c)] + fit.widths[std::size_t(c)];
    QVector<PreparedRow> rows(t.rows.size());
    for (int r = 0; r < t.rows.size(); ++r) {
        PreparedRow& row = rows[r];
        const bool isHeader = r < t.headerRows;
        for (int c = 0; c < t.columns && c < t.rows[r].size(); ++c) {
            const TableCell& cell = t.rows[r][c];
            if (cell.covered) continue;
            const int span = std::clamp(cell.columnSpan, 1, t.columns - c);
            RowCell out;
            out.column = c;
            out.font = isHeader ? header : cell.bold ? bold : plain;
            out.align = cell.align;
            out.x = x[std::size_t(c)];
            out.width = x[std::size_t(c + span)] - x[std::size_t(c)];
            out.rowSpan = isHeader ? std::clamp(cell.rowSpan, 1, t.headerRows - r) : 1;
            out.upright = isHeader && span == 1 && std::size_t(c) < fit.upright.size() &&
                          fit.upright[std::size_t(c)];
            double height = 0;
            if (out.upright) {
                out.lines = m.lines(out.font, cell.text, isHeader ? fit.uprightLength : 1e9);
                for (const QString& line : out.lines)
                    height = std::max(height, m.width(out.font, line));
                height += 2 * kPadding + kLine;
            } else {
                bool broke = false;
                qsizetype count = 0;
                if (withLines) {
                    out.lines = m.lines(out.font, cell.text, out.width - kCellExtra, &broke);
                    count = out.lines.size();
                } else {
                    count = m.lineCount(out.font, cell.text, out.width - kCellExtra, &broke);
                }
                if (broke) brokenWords << cell.text;
                height = count * m.lineSpacing(out.font) + 2 * kPaddingV + kLine;
            }
            out.height = height;
            if (out.rowSpan == 1) row.height = std::max(row.height, height);
            row.cells.push_back(out);
        }
        if (row.height == 0) row.height = m.lineSpacing(plain) + 2 * kPaddingV + kLine;
    }
    // A header cell over several rows: the last of them is made taller where it needs room.
    for (int r = 0; r < t.headerRows && r < rows.size(); ++r) {
        for (const RowCell& cell : rows[r].cells) {
            if (cell.rowSpan == 1) continue;
            double have = 0;
            for (int k = r; k < r + cell.rowSpan; ++k)
                have += rows[k].height;
            if (cell.height > have) rows[r + cell.rowSpan - 1].height += cell.height - have;
        }
    }
    return rows;
}

double ParagraphHeight(const Paragraph& p, Measurer& m, double width) {
    const int font = m.font(p.points, p.bold);
    return p.spaceBefore + p.spaceAfter + m.lines(font, p.text, width).size() * m.lineSpacing(font);
}

}  // namespace

QString Hyphenated(const QString& word) {
    QString out;
    const qsizetype n = word.size();
    auto letters = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (!word[k].isLetter()) return false;
        return true;
    };
    // A vowel between `from` and `to` within the same word.
    auto vowelIn = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (word[k].isLetter() && IsVowel(word[k])) return true;
        return false;
    };
    qsizetype start = 0;  // of the current run of letters
    for (qsizetype i = 0; i < n; ++i) {
        if (!word[i].isLetter()) start = i + 1;
        qsizetype end = i;
        while (end < n && word[end].isLetter())
            ++end;
        // A break before i: between syllables, each side with a vowel and two letters.
        if (i - start >= 2 && end - i >= 2 && letters(i - 2, i + 2) && !IsSign(word[i]) &&
            vowelIn(start, i) && vowelIn(i, end)) {
            const QChar a = word[i - 1], b = word[i];
            const bool vcv = IsVowel(a) && !IsVowel(b) && IsVowel(word[i + 1]);
            const bool cc = !IsVowel(a) && !IsVowel(b);
            if (vcv || cc) out += kSoftHyphen;
        }
        out += word[i];
    }
    return out;
}

QPaintDevice* LayoutDevice() {
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return &image;
}

QPageLayout A4Layout(QPageLayout::Orientation orientation) {
    const QMarginsF margins = orientation == QPageLayout::Landscape ? QMarginsF(10, 10, 10, 10)
                                                                    : QMarginsF(15, 15, 15, 15);
    return QPageLayout(QPageSize(QPageSize::A4), orientation, margins, QPageLayout::Millimeter);
}

Table::Table(int rowCount, int columnCount)
    : columns(columnCount), rows(rowCount, QVector<TableCell>(columnCount)) {}

void Table::merge(int row, int column, int rowSpan, int columnSpan) {
    for (int r = row; r < row + rowSpan && r < rows.size(); ++r)
        for (int c = column; c < column + columnSpan && c < columns; ++c)
            rows[r][c].covered = r != row || c != column;
    rows[row][column].rowSpan = rowSpan;
    rows[row][column].columnSpan = columnSpan;
}

QString Document::toPlainText() const {
    QStringList lines;
    for (const auto& block : blocks) {
        if (const auto* p = std::get_if<Paragraph>(&block)) {
            lines << Visible(p->text);
            continue;
        }
        for (const QVector<TableCell>& row : std::get<Table>(block).rows)
            for (const TableCell& cell : row)
                if (!cell.covered) lines << Visible(cell.text);
    }
    return lines.join(u'\n');
}

double PrintableWidth(const QPageLayout& layout) {
    return layout.paintRect(QPageLayout::Point).width() * kLayoutDpi / 72.0;
}

double MinimumTableWidth(const Table& table) {
    if (!FontsMeasurable()) return 0;
    QVector<QFont> fonts;
    Measurer m(fonts);
    return Sum(Minimums(table, Measure(table, m, table.points, table.points), Shape{}));
}

QVector<double> ColumnLineWidths(const Table& table) {
    QVector<double> widths(table.columns, 0);
    if (!FontsMeasurable() || table.columns <= 0) return widths;
    QVector<QFont> fonts;
    Measurer m(fonts);
    const Needs n = Measure(table, m, table.points, table.points);
    for (int c = 0; c < table.columns; ++c) {
        const Needs::Of& of = n.columns[std::size_t(c)];
        widths[c] = std::max({of.bodyLine, of.headerWord, of.headerLines}) + kCellExtra;
    }
    return widths;
}

namespace {

struct MeasureState : TableMeasure::Data {
    QVector<QFont> fonts;
    Measurer m{fonts};
};

}  // namespace

TableMeasure::TableMeasure() : d_(std::make_unique<MeasureState>()) {}
TableMeasure::~TableMeasure() = default;

TableExtent TableMeasure::operator()(const Table& table, double width) {
    TableExtent extent;
    if (!FontsMeasurable() || table.columns <= 0 || table.rows.isEmpty()) return extent;
    Measurer& m = static_cast<MeasureState&>(*d_).m;
    QStringList broken;
    for (const PreparedRow& row : Prepare(table, m, Fit(table, m, width), broken, false))
        extent.height += row.height;
    extent.whole = broken.isEmpty();
    return extent;
}

TableExtent MeasureTable(const Table& table, double width) {
    return TableMeasure()(table, width);
}

Layout LayOut(const Document& document, const QPageLayout& pageLayout) {
    Layout out;
    const QRectF points = pageLayout.paintRect(QPageLayout::Point);
    out.page = QSizeF(points.width() * kLayoutDpi / 72.0, points.height() * kLayoutDpi / 72.0);
    out.lineWidth = kLine;
    if (!FontsMeasurable()) return out;
    Measurer m(out.fonts);

    const double width = out.page.width();
    const int footer = m.font(document.footerPoints, false);
    const double footerHeight = 2 * m.lineSpacing(footer);
    Paginator pages(out, m, out.page.height() - footerHeight);
    pages.setWidth(width);

    // The height of the blocks after `i` that keep with what goes before them.
    auto keptAfter = [&](std::size_t i) {
        double h = 0;
        for (std::size_t k = i + 1; k < document.blocks.size(); ++k) {
            const auto* p = std::get_if<Paragraph>(&document.blocks[k]);
            if (!p || !p->keepWithPrevious) break;
            h += ParagraphHeight(*p, m, width);
        }
        return h;
    };

    // The page the last table ended on.
    int tableEndPage = -1;
    for (std::size_t i = 0; i < document.blocks.size(); ++i) {
        const int block = int(i);
        pages.setBlock(block);
        if (const auto* p = std::get_if<Paragraph>(&document.blocks[i])) {
            // A blank line only spaces the blocks of a page apart: at the top of a page, or
            // where it would begin one, it is left out.
            if (p->text.isEmpty() &&
                (pages.atTop() || ParagraphHeight(*p, m, width) > pages.room()))
                continue;
            const int font = m.font(p->points, p->bold);
            bool broke = false;
            const QStringList& lines = m.lines(font, p->text, width, &broke);
            if (broke) out.brokenWords << p->text;
            const double spacing = m.lineSpacing(font);
            const double kept = keptAfter(i);
            // A paragraph that others keep with moves to the next page with them, as a whole,
            // where the page does not hold them all and a new page would.
            const double whole = ParagraphHeight(*p, m, width);
            if (kept > 0 && !pages.atTop() && whole + kept > pages.room() &&
                whole + kept <= out.page.height() - footerHeight)
                pages.newPage();
            if (!pages.atTop()) pages.skip(p->spaceBefore);
            for (const QString& line : lines) {
                if (spacing > pages.room() && !pages.atTop()) pages.newPage();
                pages.text(line, font, p->align, width);
            }
            pages.skip(p->spaceAfter);
            continue;
        }
        const Table& t = std::get<Table>(document.blocks[i]);
        if (t.columns <= 0 || t.rows.isEmpty()) continue;
        const TableFit fit = Fit(t, m, width);
        out.tableFonts.push_back({fit.headerPoints, fit.bodyPoints});
        const QVector<PreparedRow> rows = Prepare(t, m, fit, out.brokenWords);
        const int headerRows = std::min(t.headerRows, int(rows.size()));
        double headerHeight = 0;
        for (int r = 0; r < headerRows; ++r)
            headerHeight += rows[r].height;
        const double pageRoom = out.page.height() - footerHeight;
        const double kept = keptAfter(i);
        const int keepFrom = std::max(headerRows, int(rows.size()) - std::max(1, t.keepLastRows));
        double keptRows = 0;
        for (int r = keepFrom; r < rows.size(); ++r)
            keptRows += rows[r].height;

        auto header = [&](bool repeated) {
            if (headerRows > 0) pages.rows(block, rows, 0, headerRows, repeated);
        };
        auto pageBreak = [&] {
            pages.newPage();
            header(true);
        };
        // The header never stands alone at the foot of a page. A table kept whole starts a page
        // only after the rows of the table before it, where the rest of the page does not hold
        // it but a page would: the first of the parts begins under the title and flows on, so
        // the title never stands alone. Where the part before ran only a few rows into the page
        // (more than half of it free), or this one is longer than a page and split anyway, it
        // begins under those rows where its header and a few rows fit, rather than leave the
        // page to them.
        const double first = headerRows < rows.size() ? rows[headerRows].height : 0;
        double whole = 0;
        for (const PreparedRow& row : rows)
            whole += row.height;
        double few = headerHeight;
        for (int r = headerRows; r < std::min(int(rows.size()), headerRows + kFewRows); ++r)
            few += rows[r].height;
        const bool afterTable = tableEndPage == int(out.pages.size()) - 1;
        // The blocks kept with the table's last rows count as the table's.
        const bool startsPage =
            t.wholeOnPage && afterTable && whole + kept > pages.room() &&
            (few > pages.room() || (whole + kept <= pageRoom && pages.room() < pageRoom / 2));
        if (!pages.atTop() && (headerHeight + first > pages.room() || startsPage)) pages.newPage();
        header(false);
        bool bodyOnPage = false;
        for (int r = headerRows; r < rows.size(); ++r) {
            const double h = rows[r].height;
            if (r == keepFrom && bodyOnPage && keptRows + kept > pages.room() &&
                headerHeight + keptRows + kept <= pageRoom) {
                pageBreak();
                bodyOnPage = false;
            }
            if (h > pages.room() && bodyOnPage) {
                pageBreak();
                bodyOnPage = false;
            }
            if (h > pages.room()) {
                pages.tallRow(block, r, rows[r], pageBreak);
            } else {
                pages.rows(block, rows, r, r + 1, false);
            }
            bodyOnPage = true;
        }
        tableEndPage = int(out.pages.size()) - 1;
    }
    pages.finish();

    const int count = int(out.pages.size());
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("Страница %1 из %2").arg(i + 1).arg(count);
        const double w = m.width(footer, text);
        out.pages[i].texts.push_back(
            {QPointF((width - w) / 2, out.page.height() - m.lineSpacing(footer) + m.ascent(footer)),
             text, footer});
    }
    out.measured = m.measured();
    return out;
}

int PaintDocument(const Document& document, QPagedPaintDevice& device, PaintedFor paintedFor) {
    const Layout layout = LayOut(document, device.pageLayout());
    QPainter painter(&device);
    if (!painter.isActive()) return 0;
    const double sx = double(device.logicalDpiX()) / kLayoutDpi;
    const double sy = double(device.logicalDpiY()) / kLayoutDpi;
    for (int i = 0; i < layout.pages.size(); ++i) {
        kv::busy::Tick();  // a long document is long work
        if (i > 0) device.newPage();
        const Page& page = layout.pages[i];
        // Borders as filled bars of the line's width: a stroke's width is at the mercy of the
        // device's idea of a thin pen.
        const double wx = layout.lineWidth * sx, wy = layout.lineWidth * sy;
        for (const QLineF& l : page.lines)
            painter.fillRect(QRectF(QPointF(std::min(l.x1(), l.x2()) * sx - wx / 2,
                                            std::min(l.y1(), l.y2()) * sy - wy / 2),
                                    QPointF(std::max(l.x1(), l.x2()) * sx + wx / 2,
                                            std::max(l.y1(), l.y2()) * sy + wy / 2)),
                             Qt::black);
        // Zoomed out to a whole page, a bar is a fraction of a screen pixel and may vanish: a
        // cosmetic line along each border is one pixel wide at any zoom, and within the bar
        // where the bar is wider.
        if (paintedFor == PaintedFor::Screen) {
            painter.setPen(QPen(Qt::black, 0));
            for (const QLineF& l : page.lines)
                painter.drawLine(QLineF(l.x1() * sx, l.y1() * sy, l.x2() * sx, l.y2() * sy));
        }
        painter.setPen(Qt::black);
        // The texts font by font: a font is set once per page.
        std::vector<int> order(std::size_t(page.texts.size()));
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = int(k);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return page.texts[a].font < page.texts[b].font; });
        int font = -1;
        for (int k : order) {
            const PlacedText& t = page.texts[k];
            if (t.font != font) {
                font = t.font;
                painter.setFont(layout.fonts[font]);
            }
            const QPointF at(t.baseline.x() * sx, t.baseline.y() * sy);
            if (!t.upright) {
                painter.drawText(at, t.text);
                continue;
            }
            painter.save();
            painter.translate(at);
            painter.rotate(-90);
            painter.drawText(QPointF(0, 0), t.text);
            painter.restore();
        }
    }
    painter.end();
    return int(layout.pages.size());
}

bool ExportPdf(const Document& document, const QPageLayout& layout, const QString& path,
               QString* error) {
    // Put in place of the database in use, the document would take the records' file away from
    // under its connection.
    if (kv::dao::Database::IsOpenHere(path)) {
        if (error) *error = kv::dao::OpenDatabaseTargetReason();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setResolution(600);
        writer.setTitle(document.title);
        writer.setCreator(QCoreApplication::applicationName());
        if (PaintDocument(document, writer) == 0) {
            file.cancelWriting();
            if (error) *error = QStringLiteral("Не удалось подготовить страницы документа.");
            return false;
        }
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace kv::print
