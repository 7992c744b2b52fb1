// Reading, rounding and writing numbers, and the motion model.
#include <QtTest>
#include <cmath>
#include <limits>

#include "calc/motion.h"
#include "calc/numeric_rules.h"

using namespace zarvelon;

// Tests the number rules in pairs: the lenient reader against the strict one, rounding, and
// writing with a read back, then the motion model and angle conversion. Qt Test calls each _data
// slot first and runs its partner once per row, so the two names must keep matching. Several slots
// are named like the function they test; inside the class the plain name means the slot, hence the
// zarvelon:: before those calls.
class TestNumericRules : public QObject {
    Q_OBJECT
private slots:
    void readFieldNumber_data();
    void readFieldNumber();
    void strictNumber_data();
    void strictNumber();
    void roundResult_data();
    void roundResult();
    void formatNumber_data();
    void formatNumber();
    void formatThenRead_data();
    void formatThenRead();
    void flightOfWorkedExample();
    void anglesConvertWithTheApproximatePi();
};

// The lenient reader takes the longest number at the start of the text and gives 0 if there is
// none; it has no failure result. These rows fix where a number ends and what is skipped.
void TestNumericRules::readFieldNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("empty reads 0") << "" << 0.0;
    QTest::newRow("letters read 0") << "abc" << 0.0;
    QTest::newRow("comma is a decimal separator") << "12,5" << 12.5;
    QTest::newRow("comma then three digits is still a fraction") << "1,000" << 1.0;
    // Either sign may be the decimal separator, but only once: "1.5,3" stops before the comma and
    // reads 1.5.
    QTest::newRow("second separator ends the number") << "1.5,3" << 1.5;
    QTest::newRow("comma first, full stop second") << "1,5.3" << 1.5;
    QTest::newRow("trailing junk ignored") << "3.5abc" << 3.5;
    // Blanks are dropped before the digits are joined, so "1 2" is 12, not 1. The strict reader
    // refuses the same text.
    QTest::newRow("blanks between digits ignored") << "1 2" << 12.0;
    QTest::newRow("tabs and line feeds ignored") << "\t7\n5 " << 75.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("exponent with D") << "2D-2" << 0.02;
    // An exponent counts only if digits follow it; otherwise the letter, and a sign after it, are
    // trailing junk and 5 stands.
    QTest::newRow("exponent letter without digits is left") << "5e" << 5.0;
    QTest::newRow("exponent sign without digits is left") << "5e+" << 5.0;
    QTest::newRow("no leading digit") << "-.5" << -0.5;
    QTest::newRow("plus sign") << "+4" << 4.0;
    QTest::newRow("trailing separator") << "5." << 5.0;
    QTest::newRow("lone separator is no number") << "." << 0.0;
    QTest::newRow("lone sign is no number") << "-" << 0.0;
    // &H1F is 1·16 + 15 = 31, and &o17 below is 1·8 + 7 = 15.
    QTest::newRow("hexadecimal") << "&H1F" << 31.0;
    QTest::newRow("octal, lower case") << "&o17" << 15.0;
    // 8 is not an octal digit, so reading ends after 17, which is 15.
    QTest::newRow("octal stops at 8") << "&O178" << 15.0;
    QTest::newRow("ampersand without radix") << "&12" << 0.0;
    // Overflow becomes infinity, not an error. The calculation tests use this to put an infinite t
    // into the formulas with "1e400".
    QTest::newRow("overflow saturates") << "1e400" << inf;
    QTest::newRow("negative overflow saturates") << "-1e400" << -inf;
    QTest::newRow("underflow is zero") << "1e-400" << 0.0;
    QTest::newRow("Cyrillic text reads 0") << "десять" << 0.0;
    QTest::newRow("Cyrillic after the number ignored") << "10м" << 10.0;
    // Infinity comes only from overflow; the word itself reads as 0 like other letters.
    QTest::newRow("inf is not a number") << "inf" << 0.0;
}

// QCOMPARE allows doubles a tiny relative difference, but an expected 0 must be met exactly and
// infinities must agree in sign.
void TestNumericRules::readFieldNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(zarvelon::readFieldNumber(text.toStdString()), expected);
}

// The strict reader must consume the whole text or give no value. Many of the refused texts also
// stand in the lenient table, where they read as a number.
void TestNumericRules::strictNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole number") << "12" << true << 12.0;
    // Blanks are tolerated around the number but not inside it, as "1 2" below shows.
    QTest::newRow("blanks around") << "  12 \t" << true << 12.0;
    QTest::newRow("negative with exponent") << "-3e2" << true << -300.0;
    QTest::newRow("plus sign") << "+7" << true << 7.0;
    QTest::newRow("comma") << "12,5" << true << 12.5;
    QTest::newRow("full stop") << "0.25" << true << 0.25;
    QTest::newRow("no leading digit") << ".5" << true << 0.5;
    QTest::newRow("trailing junk fails") << "12abc" << false << 0.0;
    QTest::newRow("empty fails") << "" << false << 0.0;
    QTest::newRow("blank fails") << "   " << false << 0.0;
    QTest::newRow("two commas fail") << "1,5,3" << false << 0.0;
    QTest::newRow("two full stops fail") << "1.5.3" << false << 0.0;
    QTest::newRow("blank inside fails") << "1 2" << false << 0.0;
    QTest::newRow("lone separator fails") << "." << false << 0.0;
    QTest::newRow("dangling exponent fails") << "5e" << false << 0.0;
    // Where the lenient reader saturates to infinity, this one refuses.
    QTest::newRow("beyond a double fails") << "1e999" << false << 0.0;
    QTest::newRow("hexadecimal fails") << "&H10" << false << 0.0;
}

void TestNumericRules::strictNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, expected);
    const auto value = zarvelon::strictNumber(text.toStdString());
    // Presence is checked before the value, because dereferencing an empty optional is undefined.
    // For refused rows the expected column is only filler.
    QCOMPARE(value.has_value(), accepted);
    if (accepted)
        QCOMPARE(*value, expected);
}

// k is the power of ten for the wanted decimals: value·k is rounded to a whole number and divided
// by k again.
void TestNumericRules::roundResult_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("expected");
    // 0.0125·1000 = 12.5 lies halfway and goes to the even 12, giving 0.012. The next row's 13.5
    // goes to 14, so always rounding halves down would fail there.
    QTest::newRow("half of 12 goes down to even") << 12.5 / 1000 << 1000.0 << 0.012;
    QTest::newRow("half of 13 goes up to even") << 13.5 / 1000 << 1000.0 << 0.014;
    // −2.5 goes to the even −2, so the rule is the same on both sides of zero.
    QTest::newRow("negative half to even") << -2.5 / 100 << 100.0 << -0.02;
    QTest::newRow("three decimals") << 9.160254037844386 << 1000.0 << 9.16;
    QTest::newRow("two decimals") << 1.2395 << 100.0 << 1.24;
    // 9.99994·1000 = 9999.94 rounds to 10000, so the carry runs through to 10.
    QTest::newRow("near-whole becomes whole") << 9.99994 << 1000.0 << 10.0;
}

void TestNumericRules::roundResult()
{
    QFETCH(double, value);
    QFETCH(double, k);
    QFETCH(double, expected);
    QCOMPARE(zarvelon::roundResult(value, k), expected);
}

// The rows fix the field format: at most 15 significant digits, no trailing zeros, a full stop as
// separator, and an exponent for very large or very small values.
void TestNumericRules::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole without decimals") << 20.0 << "20";
    QTest::newRow("fraction") << 9.16 << "9.16";
    QTest::newRow("negative") << -0.5 << "-0.5";
    QTest::newRow("zero") << 0.0 << "0";
    // −0.0 equals 0 but carries a sign bit, which must not appear as "-0".
    QTest::newRow("negative zero is plain zero") << -0.0 << "0";
    // The sum is 0.30000000000000004 at 17 digits; 15 digits hide the binary remainder.
    QTest::newRow("accumulated sum at 15 digits") << 0.1 + 0.2 << "0.3";
    QTest::newRow("largest plain") << 999999999999999.0 << "999999999999999";
    // 999999999999999 still fits into 15 digits; 1e15 needs 16, so the exponent form starts here.
    QTest::newRow("exponent from 1e15") << 1e15 << "1e+15";
    QTest::newRow("large exponent") << 1.5e20 << "1.5e+20";
    QTest::newRow("smallest plain") << 0.0001 << "0.0001";
    // 0.0001 above is the smallest power of ten written plainly; 0.00005 is below it and takes an
    // exponent of at least two digits.
    QTest::newRow("exponent below 1e-4") << 0.00005 << "5e-05";
    QTest::newRow("no thousands separator") << 1234567.125 << "1234567.125";
    // Rounded up, the largest doubles would read back as infinity.
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.79769313486231e+308";
    // Rounding to 15 digits would end in …232e+308, beyond the largest double
    // 1.7976931348623157e+308, so the last digit is kept at 1 for both signs.
    QTest::newRow("most negative double") << -std::numeric_limits<double>::max() << "-1.79769313486231e+308";
}

void TestNumericRules::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(zarvelon::formatNumber(value)), text);
}

// Each value has at most 15 significant digits, so its written text loses nothing.
void TestNumericRules::formatThenRead_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("three decimals") << 9.16;
    QTest::newRow("negative") << -123.457;
    QTest::newRow("big") << 123456789.125;
    QTest::newRow("exponent form") << 1.5e20;
    QTest::newRow("small exponent form") << 5e-5;
    QTest::newRow("thousandth") << 0.001;
}

// A result written to a field is input for the next calculation, so the reader must accept what
// the writer produces, including "1.5e+20" and "5e-05".
void TestNumericRules::formatThenRead()
{
    QFETCH(double, value);
    QCOMPARE(zarvelon::readFieldNumber(zarvelon::formatNumber(value)), value);
}

// Checks the motion model without the dialogue, against the S and h that the dialogue tests expect
// for the same input. The time is passed to at(), not set in the inputs.
void TestNumericRules::flightOfWorkedExample()
{
    MotionInputs in;
    in.V = 10;
    in.A = 30;
    in.F = 2;
    in.B = 60;
    in.m = 1;
    const Flight flight = Flight::of(in);
    const Point p = flight.at(1);
    // x = 8.6603 + 0.5 = 9.1603 and y = 5 + 0.8660 − 4.9 = 0.9660; both are rounded to three
    // decimals before comparing.
    QCOMPARE(zarvelon::roundResult(p.x, 1000), 9.16);
    QCOMPARE(zarvelon::roundResult(p.y, 1000), 0.966);
    // At t = 0 every term drops out, so the flight must start exactly at the origin.
    const Point origin = flight.at(0);
    QCOMPARE(origin.x, 0.0);
    QCOMPARE(origin.y, 0.0);
}

// Both directions must use the same constant, so that 180 and PI_APPROX convert into each other.
// The nonzero cosine is why solving V by x at 90° gives a huge number and not a division by zero.
void TestNumericRules::anglesConvertWithTheApproximatePi()
{
    QCOMPARE(toRadians(180), PI_APPROX);
    QCOMPARE(toDegrees(PI_APPROX), 180.0);
    // cos 90° is not exactly zero with this π: formulas rely on that.
    QVERIFY(std::cos(toRadians(90)) != 0);
}

// Supplies main() with a QCoreApplication and no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestNumericRules)
#include "tst_numeric_rules.moc"
