// A person's name as she reads it: which names read alike and which apart, the Latin letters
// and the invisible characters held to ICU's data, and when a row's person agrees with another.

#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <QTest>
#include <memory>

#include "import/person_name.h"

using namespace kv::import;

namespace {

std::u16string asRead(const QString& text) {
    std::vector<char16_t> out;
    AppendNameAsRead(text, out);
    return std::u16string(out.begin(), out.end());
}

// A person from "part|part|part" (one part per cell, as a child's) or from a full name (staff,
// `words`), with a birth date "dd.MM.yyyy" or none.
PersonName personOf(const QString& parts, const QString& born, bool words = false) {
    PersonName p;
    if (words)
        p.AddWords(parts);
    else
        for (const QString& part : parts.split(u'|'))
            p.AddPart(part);
    p.SetBorn(QDate::fromString(born, QStringLiteral("dd.MM.yyyy")));
    return p;
}

QString show(const std::u16string& s) {
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

}  // namespace

class TestPersonName : public QObject {
    Q_OBJECT

  private slots:
    // Names she reads as one give one text; names she tells apart give two.
    void namesAsSheReadsThem_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("alike");
        const QChar soft(0xAD);
        QTest::newRow("Latin o") << "Петрoв"
                                 << "Петров" << true;
        QTest::newRow("Latin e") << "Лeв"
                                 << "Лев" << true;
        QTest::newRow("Latin C") << "Cмирнов"
                                 << "Смирнов" << true;
        QTest::newRow("Latin K") << "Kсения"
                                 << "Ксения" << true;
        QTest::newRow("Latin H") << "Hовосотрудникова"
                                 << "Новосотрудникова" << true;
        QTest::newRow("Latin capitals throughout") << "KOCTOMAPOB"
                                                   << "Костомаров" << true;
        QTest::newRow("Latin a, p, x, y, c") << "Мapия Пaxтycoвa"
                                             << "Мария Пахтусова" << true;
        QTest::newRow("Latin r looks like г") << "Иropь"
                                              << "Игорь" << true;
        QTest::newRow("Latin b looks like Ь") << "Игорb"
                                              << "Игорь" << true;
        QTest::newRow("Latin ë") << "Сeмëн"
                                 << "Семён" << true;
        QTest::newRow("soft hyphen") << QStringLiteral("Ор") + soft + "лова"
                                     << "Орлова" << true;
        QTest::newRow("zero-width space, joiner, BOM")
            << QString::fromUtf16(u"Ле\u200Bбе\u200Dдев\uFEFF") << "Лебедев" << true;
        QTest::newRow("word joiner, direction mark")
            << QString::fromUtf16(u"\u2060Лебедев\u200E") << "Лебедев" << true;
        QTest::newRow("full-width letters (NFKC)")
            << QString::fromUtf16(u"\uFF2Fрлова") << "Орлова" << true;
        QTest::newRow("ё written as е and two dots")
            << QString::fromUtf16(u"Арте\u0308м") << "Артем" << true;
        QTest::newRow("й written as и and a breve")
            << QString::fromUtf16(u"Андреи\u0306") << "Андрей" << true;
        QTest::newRow("ё as е") << "Ёлкин Артём"
                                << "Елкин Артем" << true;
        QTest::newRow("letter case") << "ЛЕБЕДЕВ"
                                     << "лебедев" << true;
        QTest::newRow("blanks around, runs inside, a no-break space")
            << QString::fromUtf16(u"  Римская \u00A0 Корсакова\t") << "Римская Корсакова" << true;
        QTest::newRow("trailing dot") << "Лев."
                                      << "Лев" << true;
        QTest::newRow("trailing dot after a blank") << "Лев ."
                                                    << "Лев" << true;
        QTest::newRow("trailing dot after a soft hyphen") << QStringLiteral("Лев") + soft + "."
                                                          << "Лев" << true;
        QTest::newRow("й is no и") << "Андрей"
                                   << "Андреи" << false;
        QTest::newRow("ш is no щ") << "Шукин"
                                   << "Щукин" << false;
        QTest::newRow("t does not look like т") << "Тимофей"
                                                << "tимофей" << false;
        QTest::newRow("n does not look like п") << "Павел"
                                                << "nавел" << false;
        QTest::newRow("another ending") << "Петров"
                                        << "Петрова" << false;
        QTest::newRow("a dot inside stays") << "А.Б"
                                            << "АБ" << false;
        QTest::newRow("a blank inside stays") << "Римская Корсакова"
                                              << "РимскаяКорсакова" << false;
    }
    void namesAsSheReadsThem() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, alike);
        QCOMPARE(asRead(a) == asRead(b), alike);
        // Read again, the text is what it was: nothing is read twice over.
        QCOMPARE(asRead(show(asRead(a))), asRead(a));
    }

    // Names of Russian and Latin letters are read in one quick pass, any other text in full:
    // each character the quick pass reads, and a name too long for its room, reads as the full
    // reading reads it (a soft hyphen, which it drops, sends the name there).
    void quickReadingIsTheFullReading() {
        const QChar soft(0xAD);
        // From the control characters on: a tab or a stray control code in a cell is a blank
        // whichever way the name is read.
        for (char16_t c = 1; c <= u'ё'; ++c) {
            const QString text = QStringLiteral("Ab ") + QChar(c) + QStringLiteral(" cД.");
            QVERIFY2(asRead(text) == asRead(text + soft), qPrintable(QString::number(c, 16)));
        }
        const QString longName = QStringLiteral("Лебедева-Оболенская ").repeated(5) + u'.';
        QCOMPARE(show(asRead(longName)), show(asRead(longName + soft)));
        QCOMPARE(show(asRead(longName)),
                 QStringLiteral("лебедева-оболенская ").repeated(5).chopped(1));
        // A name read after another keeps the one before.
        std::vector<char16_t> out;
        AppendNameAsRead(u"Лев", out);
        AppendNameAsRead(longName, out);
        QCOMPARE(show(std::u16string(out.begin(), out.begin() + 3)), QStringLiteral("лев"));
        QCOMPARE(out.size(), 3 + asRead(longName).size());
    }

    // What she cannot see in a name is said beside it: Latin letters among Russian ones, and
    // invisible characters. A name all in Latin letters shows as it is.
    void hiddenInName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hidden");
        QTest::newRow("one Latin letter") << "Петрoв"
                                          << "латинская буква «o»";
        QTest::newRow("two, once each") << "Cмирнoв Coн"
                                        << "латинские буквы «C», «o»";
        QTest::newRow("soft hyphen") << QString::fromUtf16(u"Ор\u00ADлова") << "невидимые знаки";
        QTest::newRow("both") << QString::fromUtf16(u"H\u200Bовикова")
                              << "латинская буква «H», невидимые знаки";
        QTest::newRow("all Latin") << "Smith John"
                                   << "";
        QTest::newRow("plain") << "Ёлкин Лев."
                               << "";
    }
    void hiddenInName() {
        QFETCH(QString, name);
        QFETCH(QString, hidden);
        QCOMPARE(HiddenInName(name), hidden);
    }

    // The table of Latin letters is ICU's confusables data for the letters of one case: a Latin
    // letter whose skeleton is a Russian letter's is read as that letter, any other as itself.
    void latinLettersAreIcusConfusables() {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, decltype(&uspoof_close)> checker(uspoof_open(&status),
                                                                        uspoof_close);
        QVERIFY(U_SUCCESS(status));
        const auto skeleton = [&](char16_t c) {
            UChar out[16];
            UErrorCode e = U_ZERO_ERROR;
            const UChar in = UChar(c);
            const int32_t n = uspoof_getSkeleton(checker.get(), 0, &in, 1, out, 16, &e);
            return U_SUCCESS(e) ? std::u16string(reinterpret_cast<char16_t*>(out), size_t(n))
                                : std::u16string();
        };
        std::u16string russian = u"Ёё";
        for (char16_t c = u'А'; c <= u'я'; ++c)
            russian += c;
        int lookalikes = 0;
        for (char16_t latin = 0; latin < 128; ++latin) {
            char16_t expected = latin >= u'A' && latin <= u'Z' ? char16_t(latin + 32) : latin;
            if (QChar::isLetter(latin))
                for (const char16_t r : russian)
                    if (skeleton(r) == skeleton(latin)) {
                        expected = asRead(QString(QChar(r)))[0];
                        ++lookalikes;
                    }
            QVERIFY2(LatinAsRead(latin) == expected,
                     qPrintable(QStringLiteral("%1: %2, ICU gives %3")
                                    .arg(QChar(latin))
                                    .arg(QChar(LatinAsRead(latin)))
                                    .arg(QChar(expected))));
        }
        QCOMPARE(lookalikes, 21);
    }

    // The invisible characters are Unicode's default ignorable code points, as ICU has them.
    void invisibleIsDefaultIgnorable() {
        for (char32_t c = 0; c <= 0x10FFFF; ++c)
            if (IsInvisible(c) !=
                bool(u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)))
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0'))));
    }

    // A stored person agrees with a row on everything both hold: the surname the same, each
    // further part the same or an initial of it or unknown (blank), the birth date the same or
    // unknown. A staff member's full name is read word by word.
    void personsAgree_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("storedBorn");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("rowBorn");
        QTest::addColumn<bool>("words");
        QTest::addColumn<bool>("agree");
        QTest::newRow("the same") << "Орлова|Яна|Игоревна"
                                  << "12.12.2023"
                                  << "Орлова|Яна|Игоревна"
                                  << "12.12.2023" << false << true;
        QTest::newRow("an initial") << "Петров|Лев|Ильич"
                                    << "01.02.2021"
                                    << "Петров|Л.|Ильич"
                                    << "01.02.2021" << false << true;
        QTest::newRow("an initial of another name") << "Петров|Лев|Ильич"
                                                    << "01.02.2021"
                                                    << "Петров|М.|Ильич"
                                                    << "01.02.2021" << false << false;
        QTest::newRow("a blank patronymic") << "Петров|Лев|Ильич"
                                            << "01.02.2021"
                                            << "Петров|Лев|"
                                            << "01.02.2021" << false << true;
        QTest::newRow("a patronymic the stored child lacks") << "Петров|Лев|"
                                                             << "01.02.2021"
                                                             << "Петров|Лев|Ильич"
                                                             << "01.02.2021" << false << true;
        QTest::newRow("another patronymic") << "Петров|Лев|Ильич"
                                            << "01.02.2021"
                                            << "Петров|Лев|Петрович"
                                            << "01.02.2021" << false << false;
        QTest::newRow("a blank birth date") << "Петров|Лев|Ильич"
                                            << "01.02.2021"
                                            << "Петров|Лев|Ильич"
                                            << "" << false << true;
        QTest::newRow("a birth date the stored child lacks") << "Петров|Лев|Ильич"
                                                             << ""
                                                             << "Петров|Лев|Ильич"
                                                             << "01.02.2021" << false << true;
        QTest::newRow("another birth date") << "Петров|Лев|Ильич"
                                            << "01.02.2021"
                                            << "Петров|Лев|Ильич"
                                            << "02.02.2021" << false << false;
        QTest::newRow("another surname") << "Петров|Лев|Ильич"
                                         << "01.02.2021"
                                         << "Петрова|Лев|Ильич"
                                         << "01.02.2021" << false << false;
        QTest::newRow("another name, both full") << "Петров|Лев|Ильич"
                                                 << "01.02.2021"
                                                 << "Петров|Лёва|Ильич"
                                                 << "01.02.2021" << false << false;
        QTest::newRow("staff: initials") << "Козлов Андрей Петрович"
                                         << ""
                                         << "Козлов А."
                                         << "" << true << true;
        QTest::newRow("staff: initials without blanks") << "Козлов Андрей Петрович"
                                                        << ""
                                                        << "Козлов А.П."
                                                        << "" << true << true;
        QTest::newRow("staff: another initial") << "Козлов Андрей Петрович"
                                                << ""
                                                << "Козлов Б."
                                                << "" << true << false;
        QTest::newRow("staff: a longer name") << "Лебедев Лев"
                                              << ""
                                              << "Лебедев Лев Ильич"
                                              << "" << true << true;
        QTest::newRow("staff: another birth date") << "Козлов Андрей"
                                                   << "01.01.1980"
                                                   << "Козлов А."
                                                   << "02.01.1980" << true << false;
    }
    void personsAgree() {
        QFETCH(QString, stored);
        QFETCH(QString, storedBorn);
        QFETCH(QString, row);
        QFETCH(QString, rowBorn);
        QFETCH(bool, words);
        QFETCH(bool, agree);
        PersonIndex index;
        index.Add(personOf(stored, storedBorn, words), -1);
        index.Add(personOf("Другой|Лев|", "", words), 2);
        std::vector<int> found;
        index.ForEachAgreeing(personOf(row, rowBorn, words),
                              [&](int holder) { found.push_back(holder); });
        QCOMPARE(found, agree ? std::vector<int>{-1} : std::vector<int>{});
        // Agreeing goes both ways: the row stored and the stored person as a row.
        PersonIndex back;
        back.Add(personOf(row, rowBorn, words), 1);
        found.clear();
        back.ForEachAgreeing(personOf(stored, storedBorn, words),
                             [&](int holder) { found.push_back(holder); });
        QCOMPARE(found, agree ? std::vector<int>{1} : std::vector<int>{});
    }

    // Namesakes are all found, the last added first; a surname's index holds them apart from
    // other surnames however many there are.
    void namesakesAllFound() {
        PersonIndex index;
        for (int i = 0; i < 2000; ++i)
            index.Add(personOf(QStringLiteral("Фамилия%1|Имя|").arg(i % 500), "", false), i);
        std::vector<int> found;
        index.ForEachAgreeing(personOf("ФАМИЛИЯ7|И.|", "", false),
                              [&](int holder) { found.push_back(holder); });
        QCOMPARE(found, std::vector<int>({1507, 1007, 507, 7}));
    }
};

QTEST_MAIN(TestPersonName)
#include "test_person_name.moc"
