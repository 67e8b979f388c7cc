/*
 * Collects the window's texts and Alt key clashes in English, installs the German translations,
 * and then checks a newly built window against them. The setup step must run before the tests,
 * because the translations it installs stay in force for the rest of the process and the English
 * texts could not be read afterwards. Its results reach the tests through members, while each test
 * that needs a window builds its own controller. The last test starts the program as a separate
 * process, since there the language comes from the environment.
 */
#include "app/ApplicationController.h"
#include "app/HelpCommands.h"
#include "app/HelpWindow.h"
#include "app/ShortcutsDialog.h"
#include "app/Translations.h"
#include "panels/FileProgressDialog.h"
#include "panels/RunFeedback.h"
#include "panels/RunSession.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"

#include <memory>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using vornik::app::ApplicationController;
using vornik::cipher::ToolPaths;

namespace {

// The build supplies this directory; each controller here gets its tools from it.
const QString testTools = QStringLiteral(VORNIK_TEST_TOOLS_DIR);

// The object names from the window down to the object: the sheets' buttons
// share their names.
QString pathOf(const QObject* object)
{
    // Names are prepended on the way up, so the path starts at the topmost ancestor. An object
    // without a name leaves an empty part between two slashes, and a null object gives an empty
    // path.
    QStringList names;
    for (; object; object = object->parent())
        names.prepend(object->objectName());
    return names.join(u'/');
}

// Every text a person sees or hears in the window and its sheets, by the
// object and the property that carry it.
QMap<QString, QString> textsOf(QWidget* window)
{
    // A second object with the same path and property replaces the first one's entry, so distinct
    // object names decide how much is compared.
    QMap<QString, QString> texts;
    // An empty text leaves no entry. The keys therefore also record which properties are filled,
    // and the comparison of the two languages relies on that.
    auto keep = [&texts](const QObject* owner, const char* property, const QString& text) {
        if (!text.isEmpty())
            texts.insert(pathOf(owner) + u'.' + QLatin1String(property), text);
    };
    // findChildren leaves out the object it is called on, so the window itself is put in front.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : std::as_const(widgets)) {
        // A title counts just for the window and its sheets. For any other widget an empty string
        // is passed, which keep drops.
        keep(widget, "windowTitle", widget->isWindow() ? widget->windowTitle() : QString());
        keep(widget, "toolTip", widget->toolTip());
        keep(widget, "accessibleName", widget->accessibleName());
        keep(widget, "accessibleDescription", widget->accessibleDescription());
        if (auto* label = qobject_cast<QLabel*>(widget))
            keep(widget, "text", label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            keep(widget, "text", button->text());
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            keep(widget, "title", box->title());
        if (auto* menu = qobject_cast<QMenu*>(widget))
            keep(widget, "title", menu->title());
        // The index becomes part of the property name, as in "item0", so that one pop-up can hold
        // several entries. The pointer from qPrintable lives until the end of the whole call,
        // which is long enough for keep to copy it.
        if (auto* popUp = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < popUp->count(); ++i)
                keep(widget, qPrintable(QStringLiteral("item%1").arg(i)), popUp->itemText(i));
        }
        // Headings belong to the model and not to a child widget, so the loops over labels and
        // buttons would miss them.
        if (auto* table = qobject_cast<QTableView*>(widget)) {
            for (int column = 0; column < table->model()->columnCount(); ++column)
                keep(widget, qPrintable(QStringLiteral("heading%1").arg(column)),
                     table->model()->headerData(column, Qt::Horizontal).toString());
        }
    }
    // Actions are not widgets, so they need a pass of their own.
    for (const QAction* action : window->findChildren<QAction*>()) {
        keep(action, "text", action->text());
        // An action without a tool tip of its own returns its text without the '&'. For "&File"
        // that is "File", which would repeat the entry above, so an empty string is passed
        // instead.
        keep(action, "toolTip",
             action->toolTip() == QString(action->text()).remove(u'&') ? QString()
                                                                       : action->toolTip());
    }
    return texts;
}

// The letter after a single '&', lower case; none for a text without one.
std::optional<QChar> mnemonicOf(const QString& text)
{
    // The bound leaves a letter after position i, so a lone '&' at the end is no mnemonic and an
    // empty text skips the loop.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        // A doubled '&' stands for a plain ampersand, and both are stepped over. In "R&&D &x" the
        // pair at 1 and 2 is skipped and the result is 'x'; without this step the second '&' would
        // make 'd' the mnemonic.
        ++i;
    }
    return std::nullopt;
}

// Texts that share a mnemonic among those given, as "letter: text, text".
QStringList clashesAmong(const QStringList& texts)
{
    // Sorted by letter, so the messages come out in the same order on each run. The letters are
    // already lower case, so "&Save" and "&sort" meet under 's'.
    QMap<QChar, QStringList> owners;
    for (const QString& text : texts) {
        if (const std::optional<QChar> letter = mnemonicOf(text))
            owners[*letter].append(text);
    }
    QStringList clashes;
    for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner) {
        // For "&Open" and "C&opy" this adds "o: &Open, C&opy". The texts keep their '&' so that
        // the message shows where the letter sits.
        if (owner.value().size() > 1)
            clashes.append(owner.key() + QStringLiteral(": ") + owner.value().join(u", "));
    }
    return clashes;
}

// Alt and a letter reaches one control of the window, or one menu of the
// menu bar; within a menu each letter chooses one item. A disabled control
// takes no Alt key, so the two method panels, of which one is active at a
// time, may share a letter: the window is checked in each method, with the
// password shown and hidden.
QStringList altKeyClashes(ApplicationController& controller)
{
    QMainWindow* window = controller.mainWindow();
    window->show();
    QStringList clashes;
    auto* showPassword = controller.encryptionByPasswordBox()->findChild<QAbstractButton*>(
        QStringLiteral("showPasswordButton"));
    // The first number is the button's id in the method matrix. The password is shown in one state
    // of method 0, because showing it may change the texts of that panel.
    const std::pair<int, bool> states[] = {{0, false}, {0, true}, {1, false}};
    for (const auto& [method, passwordShown] : states) {
        // A click, rather than setting the button's state, runs whatever is connected to the
        // button, so the panels change as they do for a user.
        controller.encryptionMethodMatrix()->button(method)->click();
        // A click toggles the button, so it is sent just when the state differs from the wanted
        // one.
        if (showPassword->isChecked() != passwordShown)
            showPassword->click();
        QStringList windowTexts;
        // Direct children are the menus of the bar itself. A submenu's title competes with the
        // items of the menu it sits in, and the loop over the menus below covers that.
        for (const QMenu* menu :
             window->menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            windowTexts.append(menu->title());
        // isEnabled is also false when an ancestor is disabled, which drops the controls of a
        // disabled panel. isVisibleTo asks whether the widget would show along with the window, so
        // the answer does not depend on the window being on screen yet.
        const auto reachable = [window](const QWidget* widget) {
            return widget->isEnabled() && widget->isVisibleTo(window);
        };
        // The mnemonic of a label moves the focus to its buddy. A label without a buddy has no Alt
        // key, and one whose buddy can't take the focus does not compete for the letter.
        for (const QLabel* label : window->centralWidget()->findChildren<QLabel*>()) {
            if (label->buddy() && reachable(label) && reachable(label->buddy()))
                windowTexts.append(label->text());
        }
        for (const QAbstractButton* button :
             window->centralWidget()->findChildren<QAbstractButton*>()) {
            if (reachable(button))
                windowTexts.append(button->text());
        }
        // Guards against an empty success: if the search found hardly any controls, the lack of
        // clashes would prove nothing. Seven texts are reported as a failure, eight are enough.
        if (windowTexts.size() < 8)
            clashes.append(QStringLiteral("too few texts: ") + windowTexts.join(u", "));
        // Says which state a clash belongs to, for example "method 0, password shown: ".
        const QString state =
            QStringLiteral("method %1%2: ")
                .arg(method)
                .arg(passwordShown ? QStringLiteral(", password shown") : QString());
        for (const QString& clash : clashesAmong(windowTexts))
            clashes.append(state + clash);
    }
    // Menus are checked once, after the states, each against its own items. Separators have no
    // text and so no mnemonic, while a submenu counts through the action that opens it.
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
        QStringList items;
        for (const QAction* action : menu->actions())
            items.append(action->text());
        for (const QString& clash : clashesAmong(items))
            clashes.append(menu->title() + QStringLiteral(": ") + clash);
    }
    return clashes;
}

} // namespace

// The window in German, as LANG=de_DE.UTF-8 shows it: every text translated,
// and the pop-ups, whose English titles the panels compare, still working.
class GermanWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots and runs none of them if it fails.
    void initTestCase();
    void everyTextOfTheWindowIsTranslated();
    void theTranslatedPopUpsKeepTheirMeaning();
    void everyAltKeyOpensOneThing();
    void qtsOwnButtonsAreTranslatedToo();
    void theHelpAndTheShortcutsAreInGerman();
    void numbersFollowTheLocale();
    void aRefusedKeyInASequenceFieldIsSaidInGerman();
    // Qt Test pairs this with the test of the same name without "_data" and runs that test once
    // for each row.
    void theProgramTakesTheLanguageFromTheEnvironment_data();
    void theProgramTakesTheLanguageFromTheEnvironment();

private:
    // A file named on the command line: the strip that offers it has texts too.
    QString offeredFile() const { return m_folder.filePath(QStringLiteral("letter.txt")); }

    // Removed together with its contents when the test object is destroyed.
    QTemporaryDir m_folder;
    // Keys are object path and property, as textsOf builds them; values are the English texts.
    QMap<QString, QString> m_englishTexts;
    // Filled during setup but judged in everyAltKeyOpensOneThing, so that a clash fails that test
    // and not the setup.
    QStringList m_englishAltKeyClashes;
};

void GermanWindowTest::initTestCase()
{
    // English first: there is no English catalogue, the texts are the sources.
    const vornik::app::InstalledTranslations english =
        vornik::app::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    // Nothing may be loaded for English, or the texts gathered below would not be the source
    // texts.
    QVERIFY(!english.application);
    QVERIFY(m_folder.isValid());
    // Opening for writing creates the file, so the name offered to the controller exists on disk.
    // It stays empty.
    QFile file(offeredFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    {
        // The inner scope destroys this controller and its window before the next one is built and
        // before German is installed.
        ApplicationController controller(ToolPaths::inDirectory(testTools));
        controller.offerFile(offeredFile());
        m_englishTexts = textsOf(controller.mainWindow());
    }
    {
        // A fresh controller, because altKeyClashes shows the window and clicks through the
        // methods, and that should not mix with the texts gathered above.
        ApplicationController controller(ToolPaths::inDirectory(testTools));
        m_englishAltKeyClashes = altKeyClashes(controller);
    }
    // A nearly empty map would let the comparison with German pass without having compared much.
    QVERIFY(m_englishTexts.size() > 50);

    const vornik::app::InstalledTranslations german =
        vornik::app::installTranslations(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(german.application);
    // Qt's own texts, such as those of the standard buttons and the names of keys, come from this
    // second catalogue.
    QVERIFY2(german.qt, "qtbase_de.qm (Debian qt6-translations-l10n) was not found");
}

void GermanWindowTest::everyTextOfTheWindowIsTranslated()
{
    ApplicationController controller(ToolPaths::inDirectory(testTools));
    // The same steps as for the English texts, so that the two maps should differ in their values
    // and not in their keys.
    controller.offerFile(offeredFile());
    const QMap<QString, QString> germanTexts = textsOf(controller.mainWindow());
    // Must come before the loop. That loop walks the English keys, and a key absent from the
    // German map would yield an empty string, differ from the English text and so pass as
    // translated.
    QCOMPARE(germanTexts.keys(), m_englishTexts.keys());

    // The same in both languages.
    const QStringList sameInGerman = {QStringLiteral("Vornik"), QStringLiteral("OK")};
    QStringList untranslated;
    for (auto english = m_englishTexts.cbegin(); english != m_englishTexts.cend(); ++english) {
        // A text counts as untranslated when it is equal in both languages. The exceptions are
        // matched as whole texts, so a longer text that contains "Vornik" is still reported.
        if (germanTexts.value(english.key()) == english.value() &&
            !sameInGerman.contains(english.value()))
            untranslated.append(english.key() + QStringLiteral(": ") + english.value());
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));

    // A few that a German reader would check first.
    QCOMPARE(controller.mainWindow()->findChild<QMenu*>(QStringLiteral("fileMenu"))->title(),
             QStringLiteral("&Datei"));
    QCOMPARE(controller.encryptionByPasswordBox()->encryptionDecryptionPasswordLabel()->text(),
             QStringLiteral("&Passwort zum Ver- und Entschlüsseln:"));
    QCOMPARE(controller.encryptionByNumericalSequenceBox()->title(),
             QStringLiteral("Mit Zahlenfolge"));
}

void GermanWindowTest::theTranslatedPopUpsKeepTheirMeaning()
{
    ApplicationController controller(ToolPaths::inDirectory(testTools));
    controller.applicationDidFinishLaunching();
    vornik::panels::VNByPasswordBox* panel = controller.encryptionByPasswordBox();
    QComboBox* action = panel->encryptionDecryptionPasswordPopUpButton();
    // Umlauts and ß make the round trip also check that text outside ASCII survives encryption and
    // decryption.
    const QString plain = QStringLiteral("Grüße aus Köln");

    controller.sourceTextView()->setPlainText(plain);
    panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("Kennwort"));
    // findText gives -1 for a title that is not there, and setting -1 clears the selection. The
    // check that follows turns a missing German title into a failure.
    action->setCurrentIndex(action->findText(QStringLiteral("Verschlüsseln")));
    QVERIFY(action->currentIndex() >= 0);
    panel->performEncryptDecryptPasswordButton()->click();
    // The run goes on after the click returns. The macro keeps processing events while it waits,
    // for up to 60 seconds, and the result is read after that.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.runSession()->isRunning(), 60000);
    const QString encrypted = vornik::panels::plainTextOf(controller.destinationTextView());
    QVERIFY2(vornik::cipher::hasSaltedPrefix(encrypted), qPrintable(encrypted));

    // The encrypted result becomes the source, and the password field is left as it was, so the
    // second run must give back the first text.
    controller.sourceTextView()->setPlainText(encrypted);
    action->setCurrentIndex(action->findText(QStringLiteral("Entschlüsseln")));
    QVERIFY(action->currentIndex() >= 0);
    panel->performEncryptDecryptPasswordButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.runSession()->isRunning(), 60000);
    QCOMPARE(vornik::panels::plainTextOf(controller.destinationTextView()), plain);

    // The operation pop-up's German titles stand for the same symbols.
    controller.encryptionMethodMatrix()->button(1)->click();
    vornik::panels::VNByNumericalSequenceBox* sequence =
        controller.encryptionByNumericalSequenceBox();
    auto* operation =
        sequence->findChild<QComboBox*>(QStringLiteral("mathematicalOperationPopUpButton"));
    QVERIFY(operation);
    const QStringList titles = {QStringLiteral("Plus"), QStringLiteral("Minus"),
                                QStringLiteral("Mal"), QStringLiteral("Geteilt durch")};
    // Each pass selects an operation by its German title, enters 3 and inserts one step, so four
    // passes leave four steps in the order of the titles.
    for (const QString& title : titles) {
        operation->setCurrentIndex(operation->findText(title));
        QVERIFY2(operation->currentIndex() >= 0, qPrintable(title));
        sequence->mathematicalOperationTextField()->setText(QStringLiteral("3"));
        sequence->insertMathematicalOperationButton()->click();
    }
    QStringList symbols;
    for (const auto& entry : sequence->numericalSequenceMutableArray())
        symbols.append(entry.operation);
    // The steps must hold symbols and not titles: "Mal" has to arrive as "*" and "Geteilt durch"
    // as "/".
    QCOMPARE(symbols, QStringList({"+", "-", "*", "/"}));
}

void GermanWindowTest::theHelpAndTheShortcutsAreInGerman()
{
    ApplicationController controller(ToolPaths::inDirectory(testTools));
    controller.applicationDidFinishLaunching();
    controller.helpCommands()->helpAction()->trigger();
    vornik::app::HelpWindow* help = controller.helpCommands()->helpWindow();
    QVERIFY(help);
    QCOMPARE(help->browser()->source(), QUrl(QStringLiteral("qrc:/help/guide_de.html")));
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Die beiden Verfahren")));
    QCOMPARE(help->windowTitle(), QStringLiteral("Vornik-Hilfe"));

    const QList<vornik::app::ShortcutEntry> shortcuts =
        vornik::app::shortcutsOf(controller.mainWindow());
    // The command is the menu's title and the item's text joined by "›", without mnemonics. "Strg"
    // is Qt's German name for Ctrl, so this entry depends on both catalogues.
    const bool listed = std::any_of(shortcuts.cbegin(), shortcuts.cend(), [](const auto& entry) {
        return entry.command == QStringLiteral("Datei › Datei verschlüsseln…") &&
               entry.keys == QStringLiteral("Strg+E");
    });
    QVERIFY(listed);
}

void GermanWindowTest::numbersFollowTheLocale()
{
    // A default-constructed QLocale is a copy of the present default, kept here to be put back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failing QCOMPARE returns from the function at once, so the default is restored by a guard
    // and not by a last line that might not be reached. Otherwise later tests would run with the
    // German default.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });

    // The status line after a run of 1234 characters.
    vornik::cipher::PipelineResult result;
    // 1234 is large enough to need a group separator, which is a point in German: "1.234".
    result.text = QString(1234, u'x');
    QCOMPARE(vornik::panels::RunFeedback::outcomeLine(vornik::panels::PanelOperation::Decrypt,
                                                      result, QString()),
             QStringLiteral("Entschlüsselt: 1.234 Zeichen"));

    // The file progress dialog's bytes.
    vornik::panels::FileProgressDialog progress(QStringLiteral("Verschlüsseln…"), nullptr);
    // 196.9 MiB is 206464614.4 bytes, cut to 206464614 by the cast. Shown with one decimal it is
    // still 196,9, with the German decimal comma.
    progress.setProgress(qint64(196.9 * 1024 * 1024), qint64(500) * 1024 * 1024);
    QCOMPARE(progress.statusLabel()->text(), QStringLiteral("196,9 MiB von 500,0 MiB"));
}

void GermanWindowTest::aRefusedKeyInASequenceFieldIsSaidInGerman()
{
    ApplicationController controller(ToolPaths::inDirectory(testTools));
    controller.applicationDidFinishLaunching();
    auto* box = controller.encryptionByNumericalSequenceBox();
    // The sequence method is chosen before the focus is set, because a field in a disabled panel
    // can't take the focus.
    box->setEncryptionMethodByNumericalSequence();
    QLineEdit* field = box->startingNumberTextField();
    field->setFocus();
    // With the old content selected, the first typed key replaces it, so the expected text does
    // not depend on what the field held.
    field->selectAll();
    // The '5' is accepted and the 'x' refused. The field must keep "5", and the refusal must leave
    // its message in the status bar.
    QTest::keyClicks(field, QStringLiteral("5x"));
    QCOMPARE(field->text(), QStringLiteral("5"));
    QCOMPARE(controller.mainWindow()->statusBar()->currentMessage(),
             QStringLiteral("Nur ganze Zahlen von -2147483648 bis 2147483647"));
}

void GermanWindowTest::everyAltKeyOpensOneThing()
{
    // Found before German was installed; a window built now would no longer show the English
    // texts.
    QVERIFY2(m_englishAltKeyClashes.isEmpty(), qPrintable(m_englishAltKeyClashes.join(u'\n')));
    ApplicationController controller(ToolPaths::inDirectory(testTools));
    const QStringList clashes = altKeyClashes(controller);
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
}

void GermanWindowTest::qtsOwnButtonsAreTranslatedToo()
{
    // The texts of these standard buttons are Qt's, so they show whether its catalogue is in use
    // and not the application's.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // The '&' is removed because the place of the mnemonic is not what is tested here.
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'),
             QStringLiteral("Abbrechen"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text().remove(u'&'),
             QStringLiteral("Speichern"));
}

void GermanWindowTest::theProgramTakesTheLanguageFromTheEnvironment_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("description");
    // Qt's own text, in the same language.
    QTest::addColumn<QString>("usage");
    const QString german =
        QStringLiteral("Ver- und entschlüsselt Texte und Dateien mit einem Passwort.");
    const QString english =
        QStringLiteral("Encrypts and decrypts texts and files with a password.");
    QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << german << "Aufruf:";
    // A country without a catalogue of its own still gets the German one.
    QTest::newRow("Austrian German") << QStringList{"LANG=de_AT.UTF-8"} << german << "Aufruf:";
    QTest::newRow("C") << QStringList{"LANG=C"} << english << "Usage:";
    QTest::newRow("French, no catalogue") << QStringList{"LANG=fr_FR.UTF-8"} << english << "Usage:";
    // LC_ALL takes precedence over LANG, so English wins although LANG asks for German.
    QTest::newRow("LC_ALL over LANG")
        << QStringList{"LANG=de_DE.UTF-8", "LC_ALL=en_US.UTF-8"} << english << "Usage:";
    // LANGUAGE is a list in order of preference. French has no catalogue, so the search goes on to
    // German, ahead of the English in LANG.
    QTest::newRow("LANGUAGE, first language with a catalogue")
        << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=fr:de"} << german << "Aufruf:";
}

void GermanWindowTest::theProgramTakesTheLanguageFromTheEnvironment()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, description);
    QFETCH(QString, usage);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The four variables are removed first, or the language settings of the machine that runs the
    // test would decide the outcome.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QLatin1String(name));
    // Split at the first '=': "LANG=de_DE.UTF-8" gives the name "LANG" and, as the value, whatever
    // follows.
    for (const QString& variable : std::as_const(variables))
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    // Lets the program start where there is no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    // With this option the program prints its help and ends, so there is no window to close. The
    // translations installed in the test process have no effect on it.
    program.start(QStringLiteral(VORNIK_PROGRAM), {QStringLiteral("--help")});
    // -1 waits without a time limit. The result is also false when the program could not be
    // started, and then errorString says why.
    QVERIFY2(program.waitForFinished(-1), qPrintable(program.errorString()));
    QCOMPARE(program.exitCode(), 0);
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(help.contains(description), qPrintable(help));
    // The heading must be the very first output, so anything printed before it fails the test as
    // well.
    QVERIFY2(help.startsWith(usage), qPrintable(help));
}

// Supplies main with a QApplication. The .moc file below is needed because the class with Q_OBJECT
// is declared in a source file and not in a header.
QTEST_MAIN(GermanWindowTest)
#include "tst_german_window.moc"
