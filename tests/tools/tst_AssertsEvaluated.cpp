// The sanitizer build is the one that evaluates assert and Q_ASSERT: neither
// NDEBUG nor QT_NO_DEBUG may reach its compilations (cmake/Sanitizers.cmake).

#include <cassert>
#include <QTest>

#if defined(NDEBUG) || defined(QT_NO_DEBUG)
#error "the sanitizer build must evaluate assert and Q_ASSERT"
#endif

class TestAssertsEvaluated : public QObject
{
    Q_OBJECT

private slots:
    void bothMacrosEvaluateTheirCondition()
    {
        int evaluated = 0;
        Q_ASSERT(++evaluated == 1);
        assert(++evaluated == 2);
        QCOMPARE(evaluated, 2);
    }
};

QTEST_GUILESS_MAIN(TestAssertsEvaluated)
#include "tst_AssertsEvaluated.moc"
