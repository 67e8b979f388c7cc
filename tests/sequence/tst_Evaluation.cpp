/*
 * Checks the arithmetic that turns a start number and a list of symbol and value texts into a
 * number and then a password, along with the titles, colours and table model that belong to such
 * lists. Qt Test runs each function once per row of its _data partner, so most cases are table
 * rows and the functions hold only the comparison. The rows pin down 32-bit behaviour: entries
 * apply strictly in order, sums and products wrap, value texts clamp, and a division without a
 * representable quotient is an error that names its entry.
 */
#include "sequence/Evaluation.h"
#include "sequence/IntegerValue.h"
#include "sequence/MathematicalOperationTableModel.h"
#include "sequence/OperationSymbols.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace vornik::sequence;

// Test columns travel as QVariant, so both types must be known to the meta-type system before
// addColumn and QFETCH can use them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(vornik::sequence::NumericalSequence)
Q_DECLARE_METATYPE(vornik::sequence::EvaluationError::Kind)

namespace {

// Keeps order, duplicates and empty texts exactly as given, because the tests depend on entries
// such as an empty symbol reaching the evaluation unchanged.
NumericalSequence entries(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    NumericalSequence list;
    for (const auto& [symbol, value] : pairs)
        list.append({QString::fromUtf8(symbol), QString::fromUtf8(value)});
    return list;
}

} // namespace

class tst_Evaluation : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void integerValue_data();
    void integerValue();
    void divisionWithoutQuotient_data();
    void divisionWithoutQuotient();
    void password_data();
    void password();
    void symbolForTitle_data();
    void symbolForTitle();
    void colorForSymbol_data();
    void colorForSymbol();
    void tableModelOwnsItsRows();
};

void tst_Evaluation::evaluate_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<int>("expected");

    // Step by step: 100 + 5 = 105, times 3 = 315, minus 20 = 295, divided by 7 = 42 with the
    // remainder dropped.
    QTest::newRow("worked example 42")
        << 100 << entries({{"+", "5"}, {"*", "3"}, {"-", "20"}, {"/", "7"}}) << 42;
    QTest::newRow("worked example -3") << 100 << entries({{"-", "107"}, {"/", "2"}}) << -3;
    QTest::newRow("empty list") << 100 << NumericalSequence{} << 100;
    QTest::newRow("sum of additions") << 1 << entries({{"+", "2"}, {"+", "3"}, {"+", "4"}}) << 10;
    QTest::newRow("sum of subtractions") << 1 << entries({{"-", "2"}, {"-", "3"}}) << -4;

    // 100 × 50000000 is 5000000000; less 2^32, which is 4294967296, that leaves 705032704. Signed
    // overflow is undefined in C++, so the evaluation cannot simply multiply two ints and rely on
    // this result.
    QTest::newRow("product wraps") << 100 << entries({{"*", "50000000"}}) << 705032704;
    QTest::newRow("sum wraps") << 100 << entries({{"+", "2147483647"}}) << -2147483549;
    QTest::newRow("65536 squared wraps to 0") << 65536 << entries({{"*", "65536"}}) << 0;
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit in an int,
    // which would give the column a value of another type.
    QTest::newRow("difference wraps") << -2147483647 - 1 << entries({{"-", "1"}}) << 2147483647;
    QTest::newRow("min times -1 wraps to min")
        << -2147483647 - 1 << entries({{"*", "-1"}}) << -2147483647 - 1;
    QTest::newRow("min minus min") << -2147483647 - 1 << entries({{"-", "-2147483648"}}) << 0;

    // Quotients are cut towards zero: -7 / 2 is -3, where rounding down would give -4.
    QTest::newRow("-7 / 2") << -7 << entries({{"/", "2"}}) << -3;
    QTest::newRow("7 / -2") << 7 << entries({{"/", "-2"}}) << -3;
    QTest::newRow("-7 / -2") << -7 << entries({{"/", "-2"}}) << 3;
    QTest::newRow("7 / 2") << 7 << entries({{"/", "2"}}) << 3;
    // The smallest int is an acceptable dividend. Only the divisor -1 makes its quotient too
    // large, so a check must look at both operands.
    QTest::newRow("min / 1") << -2147483647 - 1 << entries({{"/", "1"}}) << -2147483647 - 1;
    QTest::newRow("min / 2") << -2147483647 - 1 << entries({{"/", "2"}}) << -1073741824;

    // Each entry works on the result so far: (2 + 3) × 4 = 20, where the usual precedence would
    // give 14.
    QTest::newRow("no precedence + then *") << 2 << entries({{"+", "3"}, {"*", "4"}}) << 20;
    QTest::newRow("no precedence * then +") << 2 << entries({{"*", "4"}, {"+", "3"}}) << 11;
    QTest::newRow("order 1 +10 *2") << 1 << entries({{"+", "10"}, {"*", "2"}}) << 22;
    QTest::newRow("order 1 *2 +10") << 1 << entries({{"*", "2"}, {"+", "10"}}) << 12;

    // A value counts as the number it begins with, and as 0 if there is none. So "abc" leaves a
    // sum as it was but turns a product into 0.
    QTest::newRow("value 12abc counts 12") << 0 << entries({{"+", "12abc"}}) << 12;
    QTest::newRow("value abc adds nothing") << 5 << entries({{"+", "abc"}}) << 5;
    QTest::newRow("value abc multiplies to 0") << 5 << entries({{"*", "abc"}}) << 0;
    QTest::newRow("blank value multiplies to 0") << 5 << entries({{"*", "   "}}) << 0;
    // The value is clamped while its text is read, before the addition. The start is 0 because a
    // larger one would make the sum wrap.
    QTest::newRow("huge value clamps") << 0 << entries({{"+", "99999999999"}}) << 2147483647;

    // Every symbol here other than +, - and * divides, compared exactly and without trimming. So "
    // +" does not add: 100 / 7 = 14.
    QTest::newRow("symbol x divides") << 100 << entries({{"x", "7"}}) << 14;
    QTest::newRow("blank before plus divides") << 100 << entries({{" +", "7"}}) << 14;
    QTest::newRow("empty symbol divides") << 100 << entries({{"", "3"}}) << 33;
    QTest::newRow("symbol case counts") << 9 << entries({{"X", "3"}}) << 3;
}

void tst_Evaluation::evaluate()
{
    QFETCH(int, start);
    QFETCH(NumericalSequence, list);
    QFETCH(int, expected);

    const EvaluationResult result = evaluateSequence(start, list);
    // The error is checked before the value is dereferenced, since an evaluation that failed has
    // no value.
    QVERIFY(!result.error);
    QVERIFY(result.hasValue());
    QCOMPARE(*result.value, expected);
}

void tst_Evaluation::integerValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("42") << "42" << 42;
    QTest::newRow("12abc") << "12abc" << 12;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks") << "   " << 0;
    QTest::newRow("+7") << "+7" << 7;
    QTest::newRow("blanks -5") << "  -5" << -5;
    QTest::newRow("tab and line feed before digits") << "\t\n42" << 42;
    // Blanks are skipped before the sign but not after it, and only one sign is accepted, so
    // neither this row nor the next reaches its digit.
    QTest::newRow("blank after sign") << "- 5" << 0;
    QTest::newRow("two signs") << "+-5" << 0;
    QTest::newRow("sign alone") << "-" << 0;
    QTest::newRow("3.9") << "3.9" << 3;
    QTest::newRow("1e3") << "1e3" << 1;
    // Numbers are decimal only: reading stops at the x, leaving 0, and the leading zero of 0100
    // below does not make it octal.
    QTest::newRow("0x1F") << "0x1F" << 0;
    QTest::newRow("leading zeros") << "0100" << 100;
    QTest::newRow("max") << "2147483647" << 2147483647;
    QTest::newRow("max + 1 clamps") << "2147483648" << 2147483647;
    QTest::newRow("min") << "-2147483648" << -2147483647 - 1;
    QTest::newRow("min - 1 clamps") << "-2147483649" << -2147483647 - 1;
    QTest::newRow("99999999999") << "99999999999" << 2147483647;
    QTest::newRow("-99999999999") << "-99999999999" << -2147483647 - 1;
    // Forty digits exceed 64 bits as well, so the limit has to be applied while digits are
    // collected, not once to a finished wider number.
    QTest::newRow("forty digits") << QString(40, u'9') << 2147483647;
    QTest::newRow("digits after a space stop") << "12 34" << 12;
}

void tst_Evaluation::integerValue()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    QCOMPARE(integerValueOf(text), expected);
}

void tst_Evaluation::divisionWithoutQuotient_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<EvaluationError::Kind>("kind");
    QTest::addColumn<QString>("entryLabel");

    // The index counts from 1, as in the message. The evaluation stops at the failing entry, so
    // the addition after it has no effect on the result.
    QTest::newRow("third entry / 0")
        << 100 << entries({{"+", "5"}, {"*", "3"}, {"/", "0"}, {"+", "1"}}) << 3
        << EvaluationError::Kind::DivisionByZero << "Entry 3 (/ 0)";
    // The divisor counts as 0, but the label keeps the text as it was entered.
    QTest::newRow("divisor text without digits")
        << 100 << entries({{"/", "abc"}}) << 1 << EvaluationError::Kind::DivisionByZero
        << "Entry 1 (/ abc)";
    QTest::newRow("other symbol divides by zero")
        << 100 << entries({{"x", "0"}}) << 1 << EvaluationError::Kind::DivisionByZero
        << "Entry 1 (x 0)";
    QTest::newRow("zero dividend still fails")
        << 0 << entries({{"/", "0"}}) << 1 << EvaluationError::Kind::DivisionByZero
        << "Entry 1 (/ 0)";
    // The first entry brings the start to -2147483648, and dividing that by -1 would give
    // 2147483648, one more than an int can hold. The same product by * wraps; the quotient is
    // reported as an error.
    QTest::newRow("min / -1 after a step")
        << -2147483647 << entries({{"-", "1"}, {"/", "-1"}}) << 2
        << EvaluationError::Kind::QuotientOverflow << "Entry 2 (/ -1)";
}

void tst_Evaluation::divisionWithoutQuotient()
{
    QFETCH(int, start);
    QFETCH(NumericalSequence, list);
    QFETCH(int, index);
    QFETCH(EvaluationError::Kind, kind);
    QFETCH(QString, entryLabel);

    const EvaluationResult result = evaluateSequence(start, list);
    QVERIFY(!result.hasValue());
    QVERIFY(result.error);
    // Compared before the next line uses it, because QCOMPARE leaves the function on a mismatch
    // and a wrong index could otherwise reach outside the list.
    QCOMPARE(result.error->index, index);
    QCOMPARE(result.error->operation, list.at(index - 1));
    QCOMPARE(result.error->kind, kind);
    // The message names the entry by place, symbol and value text.
    QVERIFY2(result.error->message().startsWith(entryLabel), qPrintable(result.error->message()));

    // The password takes the same route and must pass the evaluation's error on unchanged, with no
    // password beside it.
    const SequencePasswordResult password = sequencePassword(start, list);
    QVERIFY(!password.password);
    QVERIFY(password.error);
    QCOMPARE(password.error->message(), result.error->message());
}

void tst_Evaluation::password_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<QString>("expected");

    QTest::newRow("100 + 5") << 100 << entries({{"+", "5"}}) << "105";
    QTest::newRow("negative") << 100 << entries({{"-", "107"}, {"/", "2"}}) << "-3";
    QTest::newRow("zero") << 5 << entries({{"*", "0"}}) << "0";
    // The password is the result in decimal, sign included. 0 - 2147483647 - 1 gives the longest
    // one, ten digits and a minus.
    QTest::newRow("most negative, eleven characters")
        << 0 << entries({{"-", "2147483647"}, {"-", "1"}}) << "-2147483648";
    QTest::newRow("most positive") << 0 << entries({{"+", "2147483647"}}) << "2147483647";
}

void tst_Evaluation::password()
{
    QFETCH(int, start);
    QFETCH(NumericalSequence, list);
    QFETCH(QString, expected);

    const SequencePasswordResult result = sequencePassword(start, list);
    QVERIFY(!result.error);
    QVERIFY(result.password);
    QCOMPARE(*result.password, expected);
}

void tst_Evaluation::symbolForTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol"); // a null string: no symbol

    QTest::newRow("Add by") << "Add by"
                            << "+";
    QTest::newRow("Subtract by") << "Subtract by"
                                 << "-";
    QTest::newRow("Multiply by") << "Multiply by"
                                 << "*";
    QTest::newRow("Divide by") << "Divide by"
                               << "/";
    // QString() is null, unlike the empty string "", and serves as the mark for a title that must
    // give no symbol. Titles match whole and with their case.
    QTest::newRow("case counts") << "add by" << QString();
    QTest::newRow("nothing trimmed") << "Add by " << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("a symbol is no title") << "+" << QString();
}

void tst_Evaluation::symbolForTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, symbol);

    // The qualified name is needed because the test function of the same name hides the free
    // function inside this class. The same goes for colorForSymbol below.
    const std::optional<QString> result = vornik::sequence::symbolForTitle(title);
    if (symbol.isNull()) {
        QVERIFY(!result);
    } else {
        QVERIFY(result);
        QCOMPARE(*result, symbol);
    }
}

void tst_Evaluation::colorForSymbol_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QColor>("color");

    // Made with fromRgbF because QColor compares 16-bit components: a half stored this way differs
    // from the 8-bit value 128, so an orange given in bytes would not be equal.
    const QColor orange = QColor::fromRgbF(1, 0.5, 0);
    QTest::newRow("+ blue") << "+" << QColor::fromRgbF(0, 0, 1);
    QTest::newRow("- red") << "-" << QColor::fromRgbF(1, 0, 0);
    QTest::newRow("* green") << "*" << QColor::fromRgbF(0, 1, 0);
    QTest::newRow("/ orange") << "/" << orange;
    QTest::newRow("x orange") << "x" << orange;
    QTest::newRow("blank plus orange") << " +" << orange;
    QTest::newRow("empty orange") << "" << orange;
}

void tst_Evaluation::colorForSymbol()
{
    QFETCH(QString, symbol);
    QFETCH(QColor, color);

    const QColor result = vornik::sequence::colorForSymbol(symbol);
    QCOMPARE(result, color);
    QCOMPARE(result.alphaF(), 1.0f);
}

void tst_Evaluation::tableModelOwnsItsRows()
{
    using vornik::sequence::MathematicalOperationTableModel;
    MathematicalOperationTableModel model;
    // Fails the test on any breach of the model rules while the rows change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spies must exist before the first change, as they count only signals sent after they
    // were made.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    model.append({"+", "1"});
    model.append({"*", "2"});
    model.append({"-", "3"});
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2, MathematicalOperationTableModel::ValueColumn).data().toString(), "3");

    model.removeAt(1);
    model.removeAt(7); // outside the list: nothing happens
    // One removal was signalled, for row 1, the "*" entry. A signal for the row outside the list
    // would have made it two.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.list(), entries({{"+", "1"}, {"-", "3"}}));

    model.replaceAll(entries({{"x", "9"}}));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, MathematicalOperationTableModel::OperationColumn).data().toString(),
             "x");
    model.replaceAll({});
    QCOMPARE(model.rowCount(), 0);
}

// Runs without an application object. No test here waits for events, and the model's signals reach
// the spies directly.
QTEST_APPLESS_MAIN(tst_Evaluation)
#include "tst_Evaluation.moc"
