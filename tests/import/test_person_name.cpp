// A person's name as she reads it: which names read alike and which apart, the look-alike
// letters, dashes, apostrophes and invisible characters held to ICU's data, the names written
// with the Russian letters she reads, and when a row's person agrees with another.

#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <QTest>
#include <array>
#include <map>
#include <memory>
#include <span>

#include "core/name_reading.h"
#include "import/person_name.h"

using namespace kv::import;
using kv::core::AppendNameAsRead;

namespace {

std::u16string asRead(const QString& text) {
    std::vector<char16_t> out;
    AppendNameAsRead(text, out);
    return std::u16string(out.begin(), out.end());
}

// A person from "cell|cell|cell" (a child's surname, name and patronymic) or a full name (a
// staff member's), read word by word, with a birth date "dd.MM.yyyy" or none.
PersonName personOf(const QString& cells, const QString& born) {
    PersonName p;
    for (const QString& cell : cells.split(u'|'))
        p.AddWords(cell);
    p.SetBorn(QDate::fromString(born, QStringLiteral("dd.MM.yyyy")));
    return p;
}

QString show(const std::u16string& s) {
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

// ICU's skeleton of a text: what its spoof checker reads it as.
class Skeletons {
  public:
    Skeletons() : checker_(uspoof_open(&status_), uspoof_close) {}
    bool ok() const { return U_SUCCESS(status_); }
    std::u16string of(char32_t c) const {
        UChar in[2];
        int32_t length = 0;
        U16_APPEND_UNSAFE(in, length, UChar32(c));
        UChar out[32];
        UErrorCode e = U_ZERO_ERROR;
        const int32_t n = uspoof_getSkeleton(checker_.get(), 0, in, length, out, 32, &e);
        return U_SUCCESS(e) ? std::u16string(reinterpret_cast<char16_t*>(out), size_t(n))
                            : std::u16string();
    }

  private:
    UErrorCode status_ = U_ZERO_ERROR;
    std::unique_ptr<USpoofChecker, decltype(&uspoof_close)> checker_;
};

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
        QTest::newRow("t is т, as T is Т") << "Тимофей"
                                           << "tимофей" << true;
        QTest::newRow("n does not look like п") << "Павел"
                                                << "nавел" << false;
        QTest::newRow("another ending") << "Петров"
                                        << "Петрова" << false;
        QTest::newRow("a dot inside stays") << "А.Б"
                                            << "АБ" << false;
        QTest::newRow("a blank inside stays") << "Римская Корсакова"
                                              << "РимскаяКорсакова" << false;
        // By ICU's confusables: digits, Greek letters, every dash, every apostrophe.
        QTest::newRow("digit 0") << "0рехов"
                                 << "Орехов" << true;
        QTest::newRow("digit 3") << "3отова"
                                 << "Зотова" << true;
        QTest::newRow("digit 6") << "Ра6иева"
                                 << "Рабиева" << true;
        QTest::newRow("Greek ο and Ο")
            << QString::fromUtf16(u"\u039Fлейникова Осип\u03BFва") << "Олейникова Осипова" << true;
        QTest::newRow("hyphen U+2010")
            << QString::fromUtf16(u"Петрова\u2010Водкина") << "Петрова-Водкина" << true;
        QTest::newRow("non-breaking hyphen")
            << QString::fromUtf16(u"Римская\u2011Корсакова") << "Римская-Корсакова" << true;
        QTest::newRow("en dash") << QString::fromUtf16(u"Мамина\u2013Сибирякова")
                                 << "Мамина-Сибирякова" << true;
        QTest::newRow("em dash") << QString::fromUtf16(u"Соколова\u2014Микитова")
                                 << "Соколова-Микитова" << true;
        QTest::newRow("minus sign")
            << QString::fromUtf16(u"Бонч\u2212Бруевич") << "Бонч-Бруевич" << true;
        QTest::newRow("blanks around a dash") << "Бонч - Бруевич"
                                              << "Бонч-Бруевич" << true;
        QTest::newRow("blanks around an en dash, read in full")
            << QString::fromUtf16(u"Бонч \u2013 Бруевич") << "Бонч-Бруевич" << true;
        QTest::newRow("right quotation mark")
            << QString::fromUtf16(u"Д\u2019Анжело") << "Д'Анжело" << true;
        QTest::newRow("modifier apostrophe, grave, acute")
            << QString::fromUtf16(u"Д\u02BCАн`же\u00B4ло") << "Д'Ан'же'ло" << true;
        QTest::newRow("a dash is no blank") << "Анна-Мария"
                                            << "Анна Мария" << false;
        // Whatever letters ICU's skeleton reaches: the letters of other Cyrillic alphabets, a
        // Russian letter's two characters, the digit «1» and «l».
        QTest::newRow("Cyrillic і and Latin i")
            << QString::fromUtf16(u"Олексій") << "Олексiй" << true;
        QTest::newRow("Cyrillic І and Latin I")
            << QString::fromUtf16(u"Іваненко Ірина") << "Iваненко Iрина" << true;
        QTest::newRow("Cyrillic Ї and Latin Ï")
            << QString::fromUtf16(u"Їжакевич") << QString::fromUtf16(u"Ïжакевич") << true;
        QTest::newRow("ы written ьi") << "Крьiлов"
                                      << "Крылов" << true;
        QTest::newRow("ы written ЬI") << "КРЬIЛОВ"
                                      << "Крылов" << true;
        QTest::newRow("Tatar ү") << QString::fromUtf16(u"Айгүл") << "Айгул" << true;
        QTest::newRow("a Russian С in a Latin word")
            << QString::fromUtf16(u"Сora") << "Cora" << true;
        QTest::newRow("1 and l") << "Иван1"
                                 << "Иванl" << true;
        QTest::newRow("ю is no lo") << "Юля" << QString::fromUtf16(u"lоля") << false;
        QTest::newRow("і is no и") << QString::fromUtf16(u"Олексій") << "Олексий" << false;
        // Letter case aside in every alphabet, though ICU reads some capitals as other letters
        // than their small ones («I» as «l», «B» as «В» and «b» as «Ь», «M» as «М» and «m» as
        // «rn»); its look-alikes stay one in capitals and in small letters.
        QTest::newRow("Ivan, ivan") << "Ivan"
                                    << "ivan" << true;
        QTest::newRow("KIRILL, Kirill") << "KIRILL"
                                        << "Kirill" << true;
        QTest::newRow("Latin B H I K M R T and their small letters")
            << "BORIS HAKIM MIRTA TIKI"
            << "boris hakim mirta tiki" << true;
        QTest::newRow("m and rn") << "Maxim"
                                  << "rnaxirn" << true;
        QTest::newRow("Latin I, l, Cyrillic І, Ӏ, ӏ")
            << "Ivan lvan ivan" << QString::fromUtf16(u"\u0406van \u04C0van \u04CFvan") << true;
        QTest::newRow("Cyrillic І and і")
            << QString::fromUtf16(u"ІВАНЕНКО") << QString::fromUtf16(u"іваненко") << true;
        QTest::newRow("Greek Μ and μ, Α and α")
            << QString::fromUtf16(u"ΜΑΡΙΑ") << QString::fromUtf16(u"μαρια") << true;
        QTest::newRow("Latin B and Cyrillic В, a and а")
            << QString::fromUtf16(u"Bовa") << "Вова" << true;
        QTest::newRow("Иван is no Ivan") << "Иван"
                                         << "Ivan" << false;
        QTest::newRow("an accent is a letter") << "Ivan" << QString::fromUtf16(u"Iván") << false;
        QTest::newRow("n is no v") << "Ivan"
                                   << "Inan" << false;
        QTest::newRow("г is no у") << "Гусев"
                                   << "Гугев" << false;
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
        // The words read so, too, from the text, from its UTF-8 bytes as the database holds it,
        // and from texts read one after another as a person's cells are: the words of each.
        const auto wordsIn = [](const std::u16string& units, const std::vector<size_t>& ends) {
            QStringList words;
            for (size_t i = 0, from = 0; i < ends.size(); from = ends[i++])
                words << QString::fromUtf16(units.data() + from, qsizetype(ends[i] - from));
            return words;
        };
        const auto wordsOf = [&](const QString& text) {
            std::u16string units;
            std::vector<size_t> ends;
            kv::core::AppendNameWords(text, units, ends);
            return wordsIn(units, ends);
        };
        const auto wordsOfUtf8 = [&](const QList<QByteArray>& texts) {
            std::vector<QUtf8StringView> views;
            for (const QByteArray& text : texts)
                views.emplace_back(text.constData(), text.size());
            std::u16string units = u"до";  // the words of a text read before stay
            std::vector<size_t> ends{2};
            kv::core::AppendNameWords(std::span<const QUtf8StringView>(views), units, ends);
            const QStringList words = wordsIn(units, ends);
            return words.value(0) == u"до" ? words.mid(1) : QStringList{"(lost)"};
        };
        const auto wordsOfEach = [&](const QStringList& texts) {
            QStringList words;
            for (const QString& text : texts)
                words += wordsOf(text);
            return words;
        };
        for (char16_t c = 1; c <= u'ё'; ++c) {
            const QString text = QStringLiteral("Ab ") + QChar(c) + QStringLiteral(" cД.");
            QVERIFY2(asRead(text) == asRead(text + soft), qPrintable(QString::number(c, 16)));
            QVERIFY2(wordsOf(text) == wordsOf(text + soft), qPrintable(QString::number(c, 16)));
            QVERIFY2(wordsOfUtf8({text.toUtf8()}) == wordsOf(text),
                     qPrintable(QString::number(c, 16)));
            const QStringList cells{QStringLiteral("Ab") + QChar(c), QChar(c) + QStringLiteral("Д"),
                                    QStringLiteral("c")};
            const std::array<QStringView, 3> views{cells[0], cells[1], cells[2]};
            std::u16string units;
            std::vector<size_t> ends;
            kv::core::AppendNameWords(std::span<const QStringView>(views), units, ends);
            QVERIFY2(wordsIn(units, ends) == wordsOfEach(cells),
                     qPrintable(QString::number(c, 16)));
            QVERIFY2(wordsOfUtf8({cells[0].toUtf8(), cells[1].toUtf8(), cells[2].toUtf8()}) ==
                         wordsOfEach(cells),
                     qPrintable(QString::number(c, 16)));
        }
        // Bytes that are no UTF-8 read as the text they make: an overlong letter, a byte that
        // continues nothing, a letter of three bytes, a letter cut at the end of a cell, a lead
        // byte without its continuation.
        for (const QByteArray& bytes :
             {QByteArray("\xC0\x80\xD0\x90\xD0"), QByteArray("\x80\xD0\x90 b"),
              QByteArray("\xD0\xB0\xE2\x80\x90\xD0\xB1"), QByteArray("a\xD1"),
              QByteArray("\xD0\x41б")})
            QCOMPARE(wordsOfUtf8({bytes, "в"}), wordsOfEach({QString::fromUtf8(bytes), "в"}));
        QCOMPARE(wordsOf(QStringLiteral("Бонч - Бруевич, Д'Анжело А.Б.") + soft),
                 QStringList({"бонч", "бруевич", "д'анжело", "а", "б"}));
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
                                        << "латинские буквы «C», «o», кириллическая буква «н»";
        QTest::newRow("soft hyphen") << QString::fromUtf16(u"Ор\u00ADлова") << "невидимые знаки";
        QTest::newRow("both") << QString::fromUtf16(u"H\u200Bовикова")
                              << "латинская буква «H», невидимые знаки";
        QTest::newRow("all Latin") << "Smith John"
                                   << "";
        QTest::newRow("digits, Greek, Latin") << QString::fromUtf16(u"0рех\u03BFв Лeв 3оя")
                                              << QString::fromUtf16(
                                                     u"цифры «0», «3», греческая буква "
                                                     u"«\u03BF», латинская буква «e»");
        QTest::newRow("a Latin word beside a Russian one") << "Cмирнов Smith"
                                                           << "латинская буква «C»";
        QTest::newRow("plain") << "Ёлкин Лев."
                               << "";
        QTest::newRow("a Russian С in a Latin word")
            << QString::fromUtf16(u"\u0421ora") << "кириллическая буква «С»";
        QTest::newRow("Latin i in a Cyrillic word") << "Олексiй"
                                                    << "латинская буква «i»";
        QTest::newRow("two Latin letters, each named") << "Бeлoв Лeв"
                                                       << "латинские буквы «e», «o»";
        QTest::newRow("a Tatar letter is a letter") << QString::fromUtf16(u"Айгүл") << "";
    }
    void hiddenInName() {
        QFETCH(QString, name);
        QFETCH(QString, hidden);
        QCOMPARE(kv::core::HiddenInName(name), hidden);
    }

    // A handful of each class as read: the look-alikes of Russian letters (Latin, Greek,
    // digits, Cherokee, letterlike symbols), dashes, apostrophes, letters of other Cyrillic
    // alphabets and those ICU reads as Latin ones; and characters read as themselves.
    void charactersAsRead_data() {
        QTest::addColumn<uint>("c");
        QTest::addColumn<QString>("read");
        const QList<std::pair<char32_t, const char16_t*>> cases{
            {U'0', u"о"},        {U'3', u"з"},       {U'6', u"б"},   {U'O', u"о"},   {U'o', u"о"},
            {U'H', u"н"},        {U'b', u"в"},       {U'r', u"г"},   {0x39F, u"о"},  {0x3BF, u"о"},
            {0x3A0, u"п"},       {0x13A2, u"т"},     {0x2133, u"м"}, {0xCB, u"е"},   {U'Ё', u"е"},
            {U'Я', u"я"},        {U'-', u"-"},       {0x2010, u"-"}, {0x2011, u"-"}, {0x2013, u"-"},
            {0x2014, u"-"},      {0x2212, u"-"},     {0xFE58, u"-"}, {U'\'', u"'"},  {0x2019, u"'"},
            {0x2018, u"'"},      {0x2BC, u"'"},      {U'`', u"'"},   {0xB4, u"'"},   {0x2032, u"'"},
            {0x456, u"i"},       {U'i', u"i"},       {0x406, u"i"},  {U'I', u"i"},   {U'1', u"i"},
            {0x407, u"i\u0308"}, {0xCF, u"i\u0308"}, {0x4AF, u"у"},  {0x44B, u"ы"},  {U'n', u"n"},
            {U'N', u"n"},        {U'_', u"_"},       {U'"', u"''"},  {0xAD, u""},    {0x200B, u""},
            {U'B', u"в"},        {U'ь', u"в"},       {U'M', u"м"},   {U'm', u"м"}};
        for (const auto& [c, read] : cases)
            QTest::addRow("U+%04X", uint(c)) << uint(c) << QString::fromUtf16(read);
    }
    void charactersAsRead() {
        QFETCH(uint, c);
        QFETCH(QString, read);
        std::vector<char16_t> out;
        kv::core::AppendCharAsRead(c, out);
        QCOMPARE(QString::fromUtf16(out.data(), qsizetype(out.size())), read);
    }

    // The tables made when the project builds are ICU's data: over the whole of Unicode, a
    // character whose skeleton is a Russian letter's looks like that letter (in its case), a
    // character ICU reads as "-" or gives the Dash property is a dash, one it reads as "'" an
    // apostrophe; no other character is any of them. And characters ICU reads as one (of one
    // skeleton) read as one, whatever letters they are of, dashes and apostrophes aside.
    void tableIsIcusConfusables() {
        const Skeletons skeletons;
        QVERIFY(skeletons.ok());
        std::map<std::u16string, char16_t> russian;
        for (char32_t c = 0x401; c <= 0x451; ++c)
            if (kv::core::IsRussianLetter(c)) russian.emplace(skeletons.of(c), char16_t(c));
        QCOMPARE(russian.size(), size_t(66));
        const std::u16string dash = skeletons.of(U'-'), apostrophe = skeletons.of(U'\'');
        const auto read = [](char32_t c) {
            std::vector<char16_t> out;
            kv::core::AppendCharAsRead(c, out);
            return std::u16string(out.begin(), out.end());
        };
        const auto hex = [](char32_t c) {
            return QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0'));
        };
        // By skeleton: the first character of it met, and its reading.
        std::map<std::u16string, std::pair<char32_t, std::u16string>> readings;
        int lookAlikes = 0;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const std::u16string skeleton = skeletons.of(c);
            const auto letter = russian.find(skeleton);
            const char16_t expected =
                letter != russian.end() && !kv::core::IsRussianLetter(c) ? letter->second : 0;
            const bool isDash =
                !expected && (skeleton == dash || u_hasBinaryProperty(UChar32(c), UCHAR_DASH));
            const bool isApostrophe = !expected && !isDash && skeleton == apostrophe;
            if (kv::core::RussianLookAlike(c) != expected || kv::core::IsDash(c) != isDash ||
                kv::core::IsApostrophe(c) != isApostrophe)
                QFAIL(qPrintable(hex(c)));
            lookAlikes += expected ? 1 : 0;
            if (isDash || isApostrophe || kv::core::IsInvisible(c) ||
                skeleton == QString::fromUcs4(&c, 1).toStdU16String())
                continue;
            const auto [at, added] = readings.emplace(skeleton, std::pair(c, read(c)));
            if (!added && at->second.second != read(c))
                QFAIL(qPrintable(hex(at->second.first) + " and " + hex(c) + " read apart"));
        }
        // The character a skeleton is, where it is its own skeleton, reads as the others.
        for (const auto& [skeleton, first] : readings) {
            const QList<uint> chars = QString::fromStdU16String(skeleton).toUcs4();
            if (chars.size() != 1 || kv::core::IsDash(chars[0]) ||
                kv::core::IsApostrophe(chars[0]) || skeletons.of(chars[0]) != skeleton)
                continue;
            if (read(chars[0]) != first.second)
                QFAIL(qPrintable(hex(first.first) + " and " + hex(chars[0]) + " read apart"));
        }
        // The Latin letters alone are 21; digits, Greek and the rest make hundreds more.
        QVERIFY2(lookAlikes > 300, qPrintable(QString::number(lookAlikes)));
        // Thousands of characters read as one with others.
        QVERIFY2(readings.size() > 3000, qPrintable(QString::number(readings.size())));
    }

    // Letter case aside over the whole of Unicode: a capital reads as its small letter, the
    // letters A to Z and the Cyrillic ones among them, but for a few dozen ICU reads as two
    // letters of the Russian or Latin alphabet, or two marks (the Greek «Γ» reads «г», «γ» «у»,
    // «Η» «н», «η» «n»).
    void capitalsReadAsTheirSmallLetters() {
        const auto read = [](char32_t c) {
            std::vector<char16_t> out;
            kv::core::AppendCharAsRead(c, out);
            return std::u16string(out.begin(), out.end());
        };
        QStringList apart;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if ((c >= 0xD800 && c <= 0xDFFF) || !u_hasBinaryProperty(UChar32(c), UCHAR_CASED))
                continue;
            const auto small = char32_t(u_tolower(UChar32(c)));
            if (small == c || read(c) == read(small)) continue;
            const QString pair = QString::fromUcs4(&c, 1) + QString::fromUcs4(&small, 1);
            if (c < 0x80 || (c >= 0x400 && c < 0x460)) QFAIL(qPrintable(pair));
            apart << pair;
        }
        QVERIFY2(apart.size() < 64, qPrintable(apart.join(u' ')));
    }

    // A look-alike is written with the Russian letter she reads in a word whose other letters
    // are all Cyrillic, in the case it shows (a digit as its word: a capital at its start or
    // among capitals); any other word, a dash, an apostrophe, a soft hyphen stay. A word of one
    // alphabet with letters of another in it names them (StrayLetters).
    void writtenWithRussianLetters_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("stray");
        QTest::newRow("Latin e") << "Бeлов"
                                 << "Белов"
                                 << "";
        QTest::newRow("Latin H, o") << "Hовикова Ниннo"
                                    << "Новикова Нинно"
                                    << "";
        QTest::newRow("Latin y, Y, B, capital Greek Γ")
            << QString::fromUtf16(u"Юрьeв Yна yна Bера \u0393оша") << "Юрьев Уна уна Вера Гоша"
            << "";
        // A near look-alike is no slip she reads through: asked about, never rewritten.
        QTest::newRow("Latin r") << "Петrова"
                                 << "Петrова"
                                 << "латинская буква «r»";
        QTest::newRow("Latin b") << "Ильbина Игорb"
                                 << "Ильbина Игорb"
                                 << "латинская буква «b»";
        QTest::newRow("Greek γ, σ") << QString::fromUtf16(u"\u03B3лов \u03C3ля")
                                    << QString::fromUtf16(u"\u03B3лов \u03C3ля")
                                    << QString::fromUtf16(u"греческие буквы «\u03B3», «\u03C3»");
        QTest::newRow("digit 0 at the start") << "0рехов"
                                              << "0рехов"
                                              << "цифра «0»";
        QTest::newRow("digits 3, 6") << "3отова 6орис"
                                     << "3отова 6орис"
                                     << "цифры «3», «6»";
        QTest::newRow("digit 0 inside") << "П0пов"
                                        << "П0пов"
                                        << "цифра «0»";
        QTest::newRow("digit 0 among capitals") << "ПЕТР0В"
                                                << "ПЕТР0В"
                                                << "цифра «0»";
        QTest::newRow("Greek") << QString::fromUtf16(u"\u039Fлейникова Осип\u03BFва")
                               << "Олейникова Осипова"
                               << "";
        QTest::newRow("dash and apostrophe kept")
            << QString::fromUtf16(u"Петрoва\u2010Водкина Д\u2019Анжелo")
            << QString::fromUtf16(u"Петрова\u2010Водкина Д\u2019Анжело") << "";
        QTest::newRow("soft hyphen kept")
            << QString::fromUtf16(u"Ор\u00ADлoва") << QString::fromUtf16(u"Ор\u00ADлова") << "";
        QTest::newRow("a word of Latin letters stays") << "Smith Бeлов"
                                                       << "Smith Белов"
                                                       << "";
        QTest::newRow("a name wholly Latin stays") << "KOCTOMAPOB"
                                                   << "KOCTOMAPOB"
                                                   << "";
        QTest::newRow("a word with another digit stays") << "Иван1 Пeтров"
                                                         << "Иван1 Петров"
                                                         << "";
        QTest::newRow("digits at the end are a number") << "Иванов3 Сeмен00"
                                                        << "Иванов3 Сeмен00"
                                                        << "латинская буква «e»";
        QTest::newRow("plain") << "Ёлкин Лев."
                               << "Ёлкин Лев."
                               << "";
        // Latin names typed with a first letter from the Russian layout.
        for (const char16_t* name :
             {u"\u0421ora", u"\u0421arry", u"\u0410bby", u"\u0422oby", u"Smith \u0410bby"}) {
            const QString text = QString::fromUtf16(name);
            const QString first = text.at(text.indexOf(u' ') + 1);
            QTest::addRow("%s", qPrintable(text))
                << text << text << "кириллическая буква «" + first + u'»';
        }
        QTest::newRow("two Latin letters in a Russian word") << "Бeлoв"
                                                             << "Бeлoв"
                                                             << "латинские буквы «e», «o»";
        QTest::newRow("Latin i, Cyrillic й") << "Олексiй"
                                             << "Олексiй"
                                             << "латинская буква «i»";
        QTest::newRow("Latin I, no Russian letter's look-alike") << "Iваненко Iрина"
                                                                 << "Iваненко Iрина"
                                                                 << "латинская буква «I»";
        QTest::newRow("Latin Ï") << QString::fromUtf16(u"\u00CFжакевич")
                                 << QString::fromUtf16(u"\u00CFжакевич")
                                 << QString::fromUtf16(u"латинская буква «\u00CF»");
        QTest::newRow("ь and a Latin i") << "Крьiлов"
                                         << "Крьiлов"
                                         << "латинская буква «i»";
        QTest::newRow("two digits") << "П0п0в"
                                    << "П0п0в"
                                    << "цифра «0»";
        // Letters of other Cyrillic alphabets are letters.
        for (const char16_t* name :
             {u"Айгүл", u"Олексій", u"Іваненко Ірина", u"Їжакевич", u"Ғалымжан Өмірбек", u"Айгүлo"})
            QTest::addRow("%s", qPrintable(QString::fromUtf16(name)))
                << QString::fromUtf16(name) << QString::fromUtf16(name).replace(u'o', QChar(u'о'))
                << "";
    }
    void writtenWithRussianLetters() {
        QFETCH(QString, written);
        QFETCH(QString, stored);
        QFETCH(QString, stray);
        QCOMPARE(kv::core::WithRussianLetters(written), stored);
        QCOMPARE(kv::core::StrayLetters(written), stray);
        // The reading of a row's names into words tells the import whether to look: never
        // «no» where there is something to see.
        const QStringView view = written;
        std::u16string units;
        std::vector<size_t> ends;
        bool otherLetters = false;
        kv::core::AppendNameWords(std::span<const QStringView>(&view, 1), units, ends,
                                  &otherLetters);
        QVERIFY(otherLetters || (stray.isEmpty() && stored == written));
        // She reads what is stored as she read what was written.
        QCOMPARE(asRead(stored), asRead(written));
    }

    // The type-ahead's reading of a typed start: how much of the entry it covers.
    void beginsAsRead() {
        QCOMPARE(kv::core::BeginsAsRead(u"Бeлов Борис", u"бел"), 3);
        QCOMPARE(kv::core::BeginsAsRead(u"Белов", u"БЕЛО"), 4);
        QCOMPARE(kv::core::BeginsAsRead(QString::fromUtf16(u"Ор\u00ADлова"), u"орл"), 4);
        QCOMPARE(kv::core::BeginsAsRead(u"0рехов", u"Ор"), 2);
        QCOMPARE(kv::core::BeginsAsRead(u"Белов", u"бек"), -1);
        QCOMPARE(kv::core::BeginsAsRead(u"Бе", u"бел"), -1);
        QCOMPARE(kv::core::BeginsAsRead(u"Белов", u""), 0);
        // «ь» and «i» are «ы»: typed either way, either name is found.
        QCOMPARE(kv::core::BeginsAsRead(u"Крьiлов", u"Кры"), 4);
        QCOMPARE(kv::core::BeginsAsRead(u"Крылов", u"Крьi"), 3);
        QCOMPARE(kv::core::BeginsAsRead(u"Крылов", u"Крь"), -1);
        QCOMPARE(kv::core::BeginsAsRead(u"Крьiлов", u"Крл"), -1);
        QCOMPARE(kv::core::BeginsAsRead(QString::fromUtf16(u"Олексій"), u"Олексi"), 6);
    }

    // The invisible characters are Unicode's default ignorable code points, as ICU has them.
    void invisibleIsDefaultIgnorable() {
        for (char32_t c = 0; c <= 0x10FFFF; ++c)
            if (kv::core::IsInvisible(c) !=
                bool(u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)))
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0'))));
    }

    // A stored person agrees with a row on everything both hold, word by word whatever cells
    // the words stand in: the first word the same, each further word the same or an initial of
    // it or unknown (blank), the birth date the same or unknown; or, born the same day, the
    // words of one all among the other's in another order.
    void personsAgree_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("storedBorn");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("rowBorn");
        QTest::addColumn<bool>("agree");
        QTest::newRow("the same") << "Орлова|Яна|Игоревна"
                                  << "12.12.2023"
                                  << "Орлова|Яна|Игоревна"
                                  << "12.12.2023" << true;
        QTest::newRow("an initial") << "Петров|Лев|Ильич"
                                    << "01.02.2021"
                                    << "Петров|Л.|Ильич"
                                    << "01.02.2021" << true;
        QTest::newRow("an initial of another name") << "Петров|Лев|Ильич"
                                                    << "01.02.2021"
                                                    << "Петров|М.|Ильич"
                                                    << "01.02.2021" << false;
        QTest::newRow("a blank patronymic") << "Петров|Лев|Ильич"
                                            << "01.02.2021"
                                            << "Петров|Лев|"
                                            << "01.02.2021" << true;
        QTest::newRow("a patronymic the stored child lacks") << "Петров|Лев|"
                                                             << "01.02.2021"
                                                             << "Петров|Лев|Ильич"
                                                             << "01.02.2021" << true;
        QTest::newRow("another patronymic") << "Петров|Лев|Ильич"
                                            << "01.02.2021"
                                            << "Петров|Лев|Петрович"
                                            << "01.02.2021" << false;
        QTest::newRow("a blank birth date") << "Петров|Лев|Ильич"
                                            << "01.02.2021"
                                            << "Петров|Лев|Ильич"
                                            << "" << true;
        QTest::newRow("a birth date the stored child lacks") << "Петров|Лев|Ильич"
                                                             << ""
                                                             << "Петров|Лев|Ильич"
                                                             << "01.02.2021" << true;
        QTest::newRow("another birth date") << "Петров|Лев|Ильич"
                                            << "01.02.2021"
                                            << "Петров|Лев|Ильич"
                                            << "02.02.2021" << false;
        QTest::newRow("another surname") << "Петров|Лев|Ильич"
                                         << "01.02.2021"
                                         << "Петрова|Лев|Ильич"
                                         << "01.02.2021" << false;
        QTest::newRow("another name, both full") << "Петров|Лев|Ильич"
                                                 << "01.02.2021"
                                                 << "Петров|Лёва|Ильич"
                                                 << "01.02.2021" << false;
        QTest::newRow("staff: initials") << "Козлов Андрей Петрович"
                                         << ""
                                         << "Козлов А."
                                         << "" << true;
        QTest::newRow("staff: initials without blanks") << "Козлов Андрей Петрович"
                                                        << ""
                                                        << "Козлов А.П."
                                                        << "" << true;
        QTest::newRow("staff: another initial") << "Козлов Андрей Петрович"
                                                << ""
                                                << "Козлов Б."
                                                << "" << false;
        QTest::newRow("staff: a longer name") << "Лебедев Лев"
                                              << ""
                                              << "Лебедев Лев Ильич"
                                              << "" << true;
        QTest::newRow("staff: another birth date") << "Козлов Андрей"
                                                   << "01.01.1980"
                                                   << "Козлов А."
                                                   << "02.01.1980" << false;
        // Word by word, whatever cells the name was written in.
        QTest::newRow("name and patronymic in one cell") << "Ларина|Ирина|Петровна"
                                                         << "05.05.2020"
                                                         << "Ларина|Ирина Петровна|"
                                                         << "05.05.2020" << true;
        QTest::newRow("a dash between names") << "Кузьмина|Анна-Мария|"
                                              << "06.06.2020"
                                              << "Кузьмина|Анна Мария|"
                                              << "06.06.2020" << true;
        QTest::newRow("a comma after the surname") << "Орлова Ирина Петровна"
                                                   << ""
                                                   << "Орлова, Ирина Петровна"
                                                   << "" << true;
        // Another order: the same birth date, every word of one among the other's.
        QTest::newRow("surname and name swapped") << "Гришина|Алла|"
                                                  << "07.07.2020"
                                                  << "Алла|Гришина|"
                                                  << "07.07.2020" << true;
        QTest::newRow("swapped, fewer words") << "Гришина|Алла|Викторовна"
                                              << "07.07.2020"
                                              << "Алла|Гришина|"
                                              << "07.07.2020" << true;
        QTest::newRow("swapped, another birth date") << "Гришина|Алла|"
                                                     << "07.07.2020"
                                                     << "Алла|Гришина|"
                                                     << "08.07.2020" << false;
        QTest::newRow("swapped, no birth date") << "Гришина|Алла|"
                                                << ""
                                                << "Алла|Гришина|"
                                                << "" << false;
        QTest::newRow("swapped, a word of its own") << "Гришина|Алла|"
                                                    << "07.07.2020"
                                                    << "Алла|Гришина|Петровна"
                                                    << "07.07.2020" << true;
        QTest::newRow("another order, another word") << "Гришина|Алла|Викторовна"
                                                     << "07.07.2020"
                                                     << "Алла|Гришина|Петровна"
                                                     << "07.07.2020" << false;
        QTest::newRow("one word in common") << "Гришина|Алла|"
                                            << "07.07.2020"
                                            << "Алла|Петрова|"
                                            << "07.07.2020" << false;
        QTest::newRow("a word twice against once") << "Алла|Алла|"
                                                   << "07.07.2020"
                                                   << "Гришина|Алла|"
                                                   << "07.07.2020" << false;
    }
    void personsAgree() {
        QFETCH(QString, stored);
        QFETCH(QString, storedBorn);
        QFETCH(QString, row);
        QFETCH(QString, rowBorn);
        QFETCH(bool, agree);
        PersonIndex index;
        index.Add(personOf(stored, storedBorn), -1);
        index.Add(personOf("Другой|Лев|", ""), 2);
        std::vector<int> found;
        index.ForEachAgreeing(personOf(row, rowBorn), [&](int holder) { found.push_back(holder); });
        QCOMPARE(found, agree ? std::vector<int>{-1} : std::vector<int>{});
        // Agreeing goes both ways: the row stored and the stored person as a row.
        PersonIndex back;
        back.Add(personOf(row, rowBorn), 1);
        found.clear();
        back.ForEachAgreeing(personOf(stored, storedBorn),
                             [&](int holder) { found.push_back(holder); });
        QCOMPARE(found, agree ? std::vector<int>{1} : std::vector<int>{});
    }

    // Namesakes are all found, the last added first; a surname's index holds them apart from
    // other surnames however many there are.
    void namesakesAllFound() {
        PersonIndex index;
        for (int i = 0; i < 2000; ++i)
            index.Add(personOf(QStringLiteral("Фамилия%1|Имя|").arg(i % 500), ""), i);
        std::vector<int> found;
        index.ForEachAgreeing(personOf("ФАМИЛИЯ7|И.|", ""),
                              [&](int holder) { found.push_back(holder); });
        QCOMPARE(found, std::vector<int>({1507, 1007, 507, 7}));
    }
};

QTEST_MAIN(TestPersonName)
#include "test_person_name.moc"
