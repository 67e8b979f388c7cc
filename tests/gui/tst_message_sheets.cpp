#include "panels/MessageSheets.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using vornik::panels::MessageSheets;
using vornik::panels::SheetTag;

Q_DECLARE_METATYPE(SheetTag)

// The sheets on a bare window: how they are presented and what ends them.
class MessageSheetsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachSheetIsWindowModalAndEndsOnlyByItsButton_data();
    void eachSheetIsWindowModalAndEndsOnlyByItsButton();
    void returnPressesTheSheetsButton();
    void aButtonOfAnotherSheetEndsTheSheetOfItsTag();
    void aTagOfNoSheetIsIgnored();
    void theFailureSheetShowsTheReasonAsPlainText();

private:
    static QPushButton* buttonOf(QDialog* sheet)
    {
        return sheet->findChild<QPushButton*>(QStringLiteral("dismissButton"));
    }

    QMainWindow* m_window = nullptr;
    MessageSheets* m_sheets = nullptr;
};

void MessageSheetsTest::init()
{
    m_window = new QMainWindow;
    m_window->resize(600, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_sheets = new MessageSheets(m_window);
}

void MessageSheetsTest::cleanup()
{
    delete m_sheets;
    delete m_window;
}

void MessageSheetsTest::eachSheetIsWindowModalAndEndsOnlyByItsButton_data()
{
    QTest::addColumn<SheetTag>("tag");
    QTest::newRow("empty password") << SheetTag::EmptyPassword;
    QTest::newRow("empty sequence") << SheetTag::EmptyNumericalSequence;
    QTest::newRow("empty source text") << SheetTag::EmptySourceText;
    QTest::newRow("already encrypted") << SheetTag::AlreadyEncrypted;
    QTest::newRow("not encrypted") << SheetTag::NotEncrypted;
    QTest::newRow("failure") << SheetTag::Failure;
}

void MessageSheetsTest::eachSheetIsWindowModalAndEndsOnlyByItsButton()
{
    QFETCH(SheetTag, tag);
    QDialog* sheet = m_sheets->sheet(tag);
    QVERIFY(sheet);
    QCOMPARE(sheet->parentWidget(), m_window);
    QVERIFY(!sheet->isVisible());

    m_sheets->present(tag);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QCOMPARE(QApplication::activeModalWidget(), sheet);

    QTest::keyClick(sheet, Qt::Key_Escape);
    QVERIFY(sheet->isVisible());
    QVERIFY(!sheet->close());
    QVERIFY(sheet->isVisible());

    QPushButton* button = buttonOf(sheet);
    QVERIFY(button);
    QCOMPARE(button->property("tag").toInt(), static_cast<int>(tag));
    QVERIFY(!button->accessibleName().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!sheet->isVisible());
    QCOMPARE(sheet->result(), 1);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MessageSheetsTest::returnPressesTheSheetsButton()
{
    m_sheets->present(SheetTag::AlreadyEncrypted);
    QDialog* sheet = m_sheets->sheet(SheetTag::AlreadyEncrypted);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClick(sheet, Qt::Key_Return);
    QVERIFY(!sheet->isVisible());
}

void MessageSheetsTest::aButtonOfAnotherSheetEndsTheSheetOfItsTag()
{
    // The button's tag alone picks the sheet, whoever presented it.
    m_sheets->present(SheetTag::EmptySourceText);
    QDialog* emptyText = m_sheets->sheet(SheetTag::EmptySourceText);
    QVERIFY(QTest::qWaitForWindowExposed(emptyText));
    QPushButton* hiddenButton = buttonOf(m_sheets->sheet(SheetTag::EmptyPassword));
    QMetaObject::invokeMethod(hiddenButton, "click");
    QVERIFY(emptyText->isVisible());

    QPushButton foreign;
    foreign.setProperty("tag", 30);
    connect(&foreign, &QPushButton::clicked, m_sheets, &MessageSheets::sheetDidEnd);
    foreign.click();
    QVERIFY(!emptyText->isVisible());
}

void MessageSheetsTest::aTagOfNoSheetIsIgnored()
{
    m_sheets->present(SheetTag::NotEncrypted);
    QDialog* notEncrypted = m_sheets->sheet(SheetTag::NotEncrypted);
    QVERIFY(QTest::qWaitForWindowExposed(notEncrypted));
    for (const QVariant& tag : {QVariant(0), QVariant(15), QVariant(70), QVariant(-50),
                                QVariant(QStringLiteral("fifty")), QVariant()}) {
        QPushButton stray;
        stray.setProperty("tag", tag);
        connect(&stray, &QPushButton::clicked, m_sheets, &MessageSheets::sheetDidEnd);
        stray.click();
        QVERIFY2(notEncrypted->isVisible(), qPrintable(tag.toString()));
    }
    QMetaObject::invokeMethod(m_sheets, "sheetDidEnd"); // no sender at all
    QVERIFY(notEncrypted->isVisible());
}

void MessageSheetsTest::theFailureSheetShowsTheReasonAsPlainText()
{
    const QString reason = QStringLiteral("The tool said: <b>bad</b> & worse");
    m_sheets->presentFailure(reason);
    QDialog* failure = m_sheets->sheet(SheetTag::Failure);
    QVERIFY(QTest::qWaitForWindowExposed(failure));
    auto* label = failure->findChild<QLabel*>(QStringLiteral("reasonLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), reason);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

QTEST_MAIN(MessageSheetsTest)
#include "tst_message_sheets.moc"
