// The list boxes' type-ahead on a box of 5,000 children typed into letter by letter, as the
// platform delivers each key: a name found as typed (the offer found at once), one found only
// as she reads it (the entry stored with a Latin «e», near the list's end), and a text that
// begins no entry (every letter goes over the whole list, as typed and as read). Each the best
// of five runs, in milliseconds a letter; every run printed. Beside them the first letter typed
// after the box is filled again. Goal: under 2 ms a letter, so that typing never waits for the
// box.
// Run by hand, on a quiet core:
//   QT_QPA_PLATFORM=offscreen taskset -c N build/bench/typeahead/bench_typeahead
// For a profiler, one case alone, its typing repeated TIMES times:
//   QT_QPA_PLATFORM=offscreen build/bench/typeahead/bench_typeahead found|asRead|none TIMES

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/app_state.h"
#include "core/ui/combo_typeahead.h"

namespace {

constexpr int kEntries = 5000;

struct Case {
    const char* name;
    const char* what;
    QString typed;
};

// The box filled as a list field's: surname, name and patronymic, sorted by the list's query.
void fill(QComboBox& box) {
    box.clear();
    QStringList names;
    for (int i = 0; i < kEntries; ++i)
        names << QStringLiteral("Фамилия%1 Имя%2 Отчество").arg(i, 4, 10, QChar(u'0')).arg(i % 97);
    // Stored with a Latin «e» before the import read such names.
    names << QStringLiteral("Щeрбаков Олег Игоревич");
    for (const QString& name : names)
        box.addItem(name, box.count() + 1);
    box.setCurrentIndex(-1);
}

// Types `text` into the box letter by letter as key events carrying their text, from an empty
// box; the milliseconds a letter.
double type(QComboBox& box, const QString& text) {
    box.lineEdit()->clear();
    box.setCurrentIndex(-1);
    QElapsedTimer t;
    t.start();
    for (const QChar c : text) {
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, &box, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, &box, key, QString(c), Qt::NoModifier);
    }
    return double(t.nsecsElapsed()) / 1e6 / double(text.size());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kv::core::App().TypeAheadEnabled = true;
    QComboBox box;
    kv::core::AttachTypeAhead(box);
    fill(box);
    box.show();
    box.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    const Case cases[] = {
        {"found", "a name found as typed", QStringLiteral("фамилия4999 имя")},
        {"asRead", "a name found as read", QStringLiteral("щерб")},
        {"none", "a text that begins no entry", QStringLiteral("ъъъъъъъъъъ")},
    };
    if (argc == 3) {
        const int times = QByteArray(argv[2]).toInt();
        for (const Case& c : cases)
            if (std::strcmp(c.name, argv[1]) == 0)
                for (int i = 0; i < times; ++i)
                    type(box, c.typed);
        return 0;
    }
    std::printf("type-ahead on a box of %d entries, ms a letter:\n", box.count());
    for (const Case& c : cases) {
        std::printf("  %-30s", c.what);
        double best = 1e18;
        for (int run = 0; run < 5; ++run) {
            const double ms = type(box, c.typed);
            best = std::min(best, ms);
            std::printf(" %7.3f", ms);
        }
        std::printf("  best %7.3f (goal 2)  -> «%s»\n", best, qPrintable(box.currentText()));
    }
    std::printf("  %-30s", "the first letter after a fill");
    double best = 1e18;
    for (int run = 0; run < 5; ++run) {
        fill(box);
        const double ms = type(box, QStringLiteral("ф"));
        best = std::min(best, ms);
        std::printf(" %7.3f", ms);
    }
    std::printf("  best %7.3f (goal 2)\n", best);
    return 0;
}
