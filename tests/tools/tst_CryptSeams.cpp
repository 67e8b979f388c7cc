// CRYPT where it meets the system around it: standard descriptors it was
// started without, the folder it writes into, the names it is given.

#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

ToolRun crypt(const QStringList& arguments, const std::function<void()>& childSetUp = {})
{
    return ToolRun::run(testCrypt(), arguments, shredOnlyEnvironment(), childSetUp);
}

// Closes the standard descriptors in `mask` (bit 0 for standard input, ...)
// in the child, as `<&- >&- 2>&-` in a shell does.
std::function<void()> closing(int mask)
{
    return [mask] {
        for (int fd = 0; fd <= 2; ++fd) {
            if (mask & (1 << fd))
                ::close(fd);
        }
    };
}

} // namespace

class TestCryptSeams : public QObject
{
    Q_OBJECT

private slots:
    void closedStandardDescriptors_data();
    void closedStandardDescriptors();
};

void TestCryptSeams::closedStandardDescriptors_data()
{
    QTest::addColumn<int>("closed");
    QTest::addColumn<bool>("decrypting");
    for (const bool decrypting : {false, true}) {
        const char* run = decrypting ? "-d" : "-e";
        QTest::addRow("%s <&- >&-", run) << 0b011 << decrypting;
        QTest::addRow("%s <&- >&- 2>&-", run) << 0b111 << decrypting;
    }
}

void TestCryptSeams::closedStandardDescriptors()
{
    // The files the run opens must not take the closed descriptors' places:
    // its progress lines would then be written into its output.
    QFETCH(int, closed);
    QFETCH(bool, decrypting);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("f"));
    const QByteArray content = patternBytes(200 * 1024);
    QVERIFY(writeFile(plain, content));
    const auto encryptClosed = decrypting ? std::function<void()>() : closing(closed);
    const auto decryptClosed = decrypting ? closing(closed) : std::function<void()>();

    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("pw"), plain}, encryptClosed).exitCode, 0);
    QVERIFY(QFile::remove(plain));
    const ToolRun decrypted =
        crypt({QStringLiteral("-d"), QStringLiteral("pw"), plain + ".crypt"}, decryptClosed);
    QCOMPARE(decrypted.exitCode, 0);
    QCOMPARE(readFile(plain), content);
}

QTEST_GUILESS_MAIN(TestCryptSeams)
#include "tst_CryptSeams.moc"
