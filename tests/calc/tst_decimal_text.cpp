// The conversions the numeric rules and the table of points use give the
// same text and the same values, bit for bit, as the standard library's
// to_chars and from_chars (libstdc++ has them; the browser build's library
// does not): on the fuzz seed corpora, on millions of random doubles and
// decimal texts, and where rounding is closest to a tie.
#include <QtTest>
#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/decimal_text.h"
#include "calc/numeric_rules.h"

using namespace zarvelon;

namespace {

// Fifteen significant digits in the general form, as printf's %.15g writes them in the C locale.
// The longest such text has a sign, "0.000" and 15 digits, so 64 characters are ample. The word
// "failed" is no number's text, so a reference that could not be written shows up as a mismatch.
std::string referenceText(double value)
{
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::general, 15);
    return ec == std::errc{} ? std::string(buffer.data(), end) : std::string("failed");
}

// The largest double has 309 digits before the point. With a sign, the point and the 6 decimals
// these tests go up to, that makes 317 characters, within the 400.
std::string referenceFixed(double value, int decimals)
{
    std::array<char, 400> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    return ec == std::errc{} ? std::string(buffer.data(), end) : std::string("failed");
}

// putFixedText returns the end of what it wrote, and the string is built from the two pointers, so
// no closing zero byte is relied on.
std::string fixedText(double value, int decimals, char point = '.')
{
    std::array<char, DECIMAL_TEXT_ROOM> buffer{};
    return std::string(buffer.data(), putFixedText(buffer.data(), value, decimals, point));
}

std::optional<double> referenceValue(const std::string& text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value untouched when the number is out of range, so the 0 it started with
    // must not be returned as if it had been read.
    if (ec == std::errc::result_out_of_range)
        return std::nullopt;
    if (ec != std::errc{} || end != text.data() + text.size())
        return -12345.0; // not read whole: never what decimalValue gives for its form
    return value;
}

// Two empty results are the same, an empty one and a number are not. Numbers are compared by their
// bits because == would take -0 for 0, and would find a NaN different from itself.
bool sameBits(std::optional<double> a, std::optional<double> b)
{
    return a.has_value() == b.has_value() && (!a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b));
}

// A file that cannot be opened gives no bytes: doublesToWrite then skips it as too short, and
// textsToRead finds no number in it.
QByteArray corpusFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList corpusFiles(const char* target)
{
    // The macro must expand to a string literal, since it is joined with "/" while compiling. A
    // directory that does not exist lists no files, so both corpus sources come back empty, and
    // the tests' check for emptiness fails instead of passing with nothing compared.
    const QDir dir(QStringLiteral(ZARVELON_FUZZ_CORPUS "/") + target);
    QStringList paths;
    for (const QString& name : dir.entryList(QDir::Files))
        paths << dir.filePath(name);
    return paths;
}

// The doubles of the format corpus (its first 8 bytes), and every bit pattern
// and field-like result drawn at random.
std::vector<double> doublesToWrite(const QString& source, int count)
{
    std::vector<double> values;
    // The count plays no part here: the corpus gives one double for each seed of at least 8 bytes.
    if (source == "corpus") {
        for (const QString& path : corpusFiles("format_round_trip")) {
            const QByteArray bytes = corpusFile(path);
            if (bytes.size() >= 8) {
                double x;
                // The seed's bytes are taken as they lie, in the machine's own byte order. Copying
                // them avoids reading a double through a pointer that may not be aligned for one.
                std::memcpy(&x, bytes.constData(), sizeof x);
                values.push_back(x);
            }
        }
        return values;
    }
    // A fixed seed makes the generator give the same sequence in every run, so a mismatch can be
    // met again.
    std::mt19937_64 random(20261221);
    values.reserve(std::size_t(count));
    std::uniform_real_distribution<double> exponent(-12, 16);
    std::uniform_int_distribution<int> decimals(0, 3);
    if (source == "ties and carries") { // where rounding to 15 digits is closest to a tie or carries
        // With a count of 400,000 this takes 100,000 whole numbers and two values from each.
        // Doubles of this size are 1/64 apart, so the halves are exact and the ties are true ones:
        // 100000000000000.5 goes to the even ...000, and 100000000000001.5 to the even ...002.
        for (std::int64_t whole = 100'000'000'000'000; whole < 100'000'000'000'000 + count / 4; ++whole)
            for (double half : {0.5, -0.5})
                values.push_back(double(whole) + half); // 16 digits, the last a 5
        // The powers reach past both ends of the plain notation, which the general form with 15
        // digits leaves below 1e-4 and from 1e15 on.
        for (int e = -6; e <= 16; ++e)
            for (double below : {1.0, 9.999999999999995, 9.9999999999999995, 9.99999999999999}) {
                // For e = 0, the double nearest 9.999999999999995 lies about 5.3e-15 below 10 and
                // rounds to 9.99999999999999. Its upper neighbour, about 3.6e-15 below, carries to
                // 10. So the neighbours added next can fall on different sides of a rounding
                // boundary.
                const double x = below * std::pow(10.0, e);
                values.insert(values.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)});
            }
        return values;
    }
    std::uniform_real_distribution<double> decades(-6, 16);
    for (int i = 0; i < count; ++i) {
        // About one pattern in 2048 has all exponent bits set and is a NaN or, very rarely, an
        // infinity, so the texts for those have to agree too.
        if (source == "bit patterns")
            values.push_back(std::bit_cast<double>(random()));
        else if (source == "every decade") // where the digits are found without printf, and either side
            values.push_back((random() & 1 ? -1 : 1) * std::pow(10.0, decades(random)));
        else // results as the fields show them: rounded to 0..3 decimals, of any size
            values.push_back(roundResult((random() & 1 ? -1 : 1) * std::pow(10.0, exponent(random)),
                                         std::pow(10.0, decimals(random))));
    }
    return values;
}

// Texts in the form the numeric rules hand over: [-]digits[.digits][e[-]digits].
std::vector<std::string> textsToRead(const QString& source, int count)
{
    std::vector<std::string> texts;
    if (source == "corpus") {
        // Every run of that form inside the seeds of both readers.
        static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?(e-?[0-9]+)?"));
        for (const char* target : {"read_field_number", "strict_number"})
            for (const QString& path : corpusFiles(target)) {
                // Latin-1 turns each byte into one character, so seeds with arbitrary bytes can be
                // searched without a decoding error. A text such as "3-2.e4" gives three numbers:
                // "3", "-2" and "4".
                const QString text = QString::fromLatin1(corpusFile(path));
                for (const QRegularExpressionMatch& m : number.globalMatch(text))
                    texts.push_back(m.captured().toStdString());
            }
        return texts;
    }
    std::mt19937_64 random(1221);
    texts.reserve(std::size_t(count));
    if (source == "written doubles") { // what formatNumber and printf write, read back
        for (int i = 0; i < count; ++i) {
            char buffer[64];
            // Odd turns write 17 digits, enough to tell any double from its neighbours. Even turns
            // write 15, which often name a decimal beside the double they came from.
            std::snprintf(buffer, sizeof buffer, i % 2 ? "%.17g" : "%.15g", std::bit_cast<double>(random()));
            std::string text = buffer;
            // printf writes 1e+20, but the form handed to decimalValue has no plus in its
            // exponent, so the text becomes 1e20.
            if (const auto plus = text.find("e+"); plus != std::string::npos)
                text.erase(plus + 1, 1);
            // Both words contain an i or an n and no number does. Dropped texts are not replaced,
            // so slightly fewer than count come back.
            if (text.find_first_of("in") == std::string::npos) // not inf or nan
                texts.push_back(text);
        }
        return texts;
    }
    // Long digit strings with exponents out to both ends of the range and beyond.
    std::uniform_int_distribution<int> digitCount(1, 30), exponent(-360, 330), digit(0, 9);
    for (int i = 0; i < count; ++i) {
        std::string text = random() & 1 ? "-" : "";
        // The fraction has 0 to 29 digits. At 0 the point is left out as well, since the form
        // wants a digit after it.
        const int whole = digitCount(random), fraction = digitCount(random) - 1;
        for (int d = 0; d < whole; ++d)
            text += char('0' + digit(random));
        if (fraction > 0) {
            text += '.';
            for (int d = 0; d < fraction; ++d)
                text += char('0' + digit(random));
        }
        // Three texts in four get an exponent. Taking off the number of whole digits makes the
        // drawn exponent set the size of the value, however long the text is: 5 whole digits and a
        // drawn 300 give e295, a value below 1e300. The draws from -360 to 330 thus pass both the
        // smallest subnormal and the largest double.
        if (random() % 4)
            text += "e" + std::to_string(exponent(random) - whole);
        texts.push_back(text);
    }
    return texts;
}

} // namespace

// Each slot ending in _data fills the table whose rows QTest hands, one at a time, to the slot
// with the same name without that ending. The columns are fetched by name and type, so both slots
// of a pair have to change together.
class TestDecimalText : public QObject {
    Q_OBJECT
private slots:
    void writesAsToChars_data();
    void writesAsToChars();
    void fixedAsToChars_data();
    void fixedAsToChars();
    void pointAsGiven_data();
    void pointAsGiven();
    void readsAsFromChars_data();
    void readsAsFromChars();
    void edgesOfTheRange_data();
    void edgesOfTheRange();
    void theUsersLocaleChangesNothing();
};

void TestDecimalText::writesAsToChars_data()
{
    // doublesToWrite picks its branch by the exact text of source, and whatever it does not
    // recognise is drawn as field results. A new source therefore needs a branch of its own there
    // as well as a row here.
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("count");
    QTest::newRow("format seed corpus") << "corpus" << 0;
    QTest::newRow("random bit patterns") << "bit patterns" << 1'000'000;
    QTest::newRow("random field results") << "field results" << 1'000'000;
    QTest::newRow("random values of every decade from 1e-6 to 1e16") << "every decade" << 1'000'000;
    QTest::newRow("ties to even and carries to the next power of ten") << "ties and carries" << 400'000;
}

void TestDecimalText::writesAsToChars()
{
    QFETCH(QString, source);
    QFETCH(int, count);
    const std::vector<double> values = doublesToWrite(source, count);
    QVERIFY(!values.empty());
    // The first mismatch ends the row. The message gives the double as 16 hexadecimal digits of
    // its bits, so the very value can be rebuilt, which a rounded decimal would not allow.
    for (double x : values)
        if (decimalText15(x) != referenceText(x))
            QFAIL(qPrintable(QString("%1: %2 against %3").arg(std::bit_cast<std::uint64_t>(x), 16, 16, QChar('0'))
                                 .arg(QString::fromStdString(decimalText15(x)), QString::fromStdString(referenceText(x)))));
}

// The table's times: τ as Plot steps it, to 3 decimals, and any value to 0..6.
void TestDecimalText::fixedAsToChars_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("times as Plot steps them") << "times";
    QTest::newRow("random values of every decade from 1e-20 to 1e20") << "every decade";
    QTest::newRow("ties: sixteenths, thirty-seconds, sixty-fourths") << "ties";
}

void TestDecimalText::fixedAsToChars()
{
    QFETCH(QString, source);
    std::mt19937_64 random(612);
    std::uniform_real_distribution<double> decades(-20, 20);
    // The counter lives outside the loop and is never set anew, so its rounding errors pile up
    // over the 2,000,000 steps, up to about 2000 s.
    double tau = 0;
    for (int i = 0; i < 2'000'000; ++i) {
        double x;
        // The last branch divides by 16, 32 or 64, which is exact in binary, so many values end in
        // a true tie: 1/16 = 0.0625 to 3 decimals goes to the even 0.062, and 3/16 = 0.1875 to
        // 0.188.
        if (source == "times")
            x = tau += 0.001; // Plot's step
        else if (source == "every decade")
            x = (random() & 1 ? -1 : 1) * std::pow(10.0, decades(random));
        else
            x = (random() & 1 ? -1 : 1) * double(random() % 100'000'000) / double(16 << (i % 3));
        // Decimals repeat every 7 turns and the divisors of the ties every 3, so 21 turns go
        // through each pairing of the two.
        const int decimals = source == "times" ? 3 : i % 7;
        if (fixedText(x, decimals) != referenceFixed(x, decimals))
            QFAIL(qPrintable(QString("%1 to %2 decimals: %3 against %4").arg(x, 0, 'g', 17).arg(decimals)
                                 .arg(QString::fromStdString(fixedText(x, decimals)),
                                      QString::fromStdString(referenceFixed(x, decimals)))));
    }
}

// The table writes a decimal comma; the C library's texts beyond the fast range take it too.
void TestDecimalText::pointAsGiven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("text");
    QTest::newRow("a fraction") << 8.660254037844386 << false << "8,66025403784439";
    QTest::newRow("an exponent below 1e-5") << -1.5e-7 << false << "-1,5e-07";
    QTest::newRow("an exponent from 1e15") << 2.5e15 << false << "2,5e+15";
    QTest::newRow("a whole number") << 10.0 << false << "10";
    QTest::newRow("a time") << 0.001 << true << "0,001";
    QTest::newRow("a time beyond 2^33 s") << 1e10 << true << "10000000000,000";
}

void TestDecimalText::pointAsGiven()
{
    QFETCH(double, value);
    QFETCH(bool, fixed);
    QFETCH(QString, text);
    std::array<char, DECIMAL_TEXT_ROOM> buffer{};
    // Only the characters up to the returned end are compared, so a wrong end fails the row even
    // if the digits are right.
    const char* end = fixed ? putFixedText(buffer.data(), value, 3, ',') : putDecimalText15(buffer.data(), value, ',');
    QCOMPARE(QString::fromLatin1(buffer.data(), end - buffer.data()), text);
}

void TestDecimalText::readsAsFromChars_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("count");
    QTest::newRow("numbers in the readers' seed corpora") << "corpus" << 0;
    QTest::newRow("random doubles written and read back") << "written doubles" << 500'000;
    QTest::newRow("random long digit strings") << "digit strings" << 500'000;
}

void TestDecimalText::readsAsFromChars()
{
    QFETCH(QString, source);
    QFETCH(int, count);
    const std::vector<std::string> texts = textsToRead(source, count);
    QVERIFY(!texts.empty());
    // A text out of range has to give an empty result from both readers; a zero or an infinity in
    // its place would count as a difference.
    for (const std::string& text : texts)
        if (!sameBits(decimalValue(text), referenceValue(text)))
            QFAIL(qPrintable(QString::fromStdString("reads differently: " + text)));
}

void TestDecimalText::edgesOfTheRange_data()
{
    // The rows lie close around two halfway points. Above about 1.79769313486231581e308 a decimal
    // no longer rounds to the largest double, so ...158 still fits and ...159 overflows. Half the
    // smallest subnormal is about 2.47032822920623272e-324, so ...328 rounds up to it and ...327
    // down to zero.
    QTest::addColumn<QString>("text");
    QTest::newRow("largest double") << "1.7976931348623157e308";
    QTest::newRow("just rounds to the largest") << "1.7976931348623158e308";
    QTest::newRow("overflow") << "1.7976931348623159e308";
    QTest::newRow("far overflow") << "1e100000000";
    QTest::newRow("smallest normal") << "2.2250738585072014e-308";
    QTest::newRow("subnormal") << "4e-320";
    QTest::newRow("rounds up to the smallest subnormal") << "2.4703282292062328e-324";
    QTest::newRow("rounds down to zero") << "2.4703282292062327e-324";
    QTest::newRow("far underflow") << "-1e-100000000";
    QTest::newRow("zero with a huge exponent") << "0.000e100000000";
    QTest::newRow("minus zero") << "-0";
}

void TestDecimalText::edgesOfTheRange()
{
    QFETCH(QString, text);
    // The rows hold no expected values: from_chars decides them, overflow included. The minus zero
    // row has meaning only because sameBits looks at the sign of a zero.
    QVERIFY(sameBits(decimalValue(text.toStdString()), referenceValue(text.toStdString())));
}

// The program runs in the user's locale (Qt sets it at start-up); in one with
// a decimal comma the C library would write and expect commas.
void TestDecimalText::theUsersLocaleChangesNothing()
{
    const char* commaLocale = nullptr;
    // setlocale returns null and changes nothing when a locale is not installed, so the first name
    // that works stays set for the whole process.
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            commaLocale = name;
            break;
        }
    if (!commaLocale)
        QSKIP("no locale with a decimal comma is installed");
    // All four conversions run while the comma locale is in force. 2.5e-7 and 1e10 have sizes that
    // pointAsGiven also tries, below 1e-5 and beyond 2^33.
    const std::string written = decimalText15(2.5), beyond = decimalText15(2.5e-7), fixed = fixedText(1e10, 1);
    const std::optional<double> read = decimalValue("2.5");
    // The locale goes back before the first comparison, because a failing QCOMPARE leaves the
    // function at once and would carry the comma locale into whatever runs next.
    std::setlocale(LC_ALL, "C");
    QCOMPARE(written, std::string("2.5"));
    QCOMPARE(beyond, std::string("2.5e-07"));
    QCOMPARE(fixed, std::string("10000000000.0"));
    QCOMPARE(read, std::optional<double>(2.5));
}

QTEST_GUILESS_MAIN(TestDecimalText)
#include "tst_decimal_text.moc"
