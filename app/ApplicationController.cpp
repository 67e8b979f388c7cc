#include "app/ApplicationController.h"

#include "app/AboutDialog.h"
#include "app/ClickSound.h"
#include "app/EditMenu.h"
#include "app/EncryptionFormatChoice.h"
#include "app/FileOnLaunch.h"
#include "app/HelpCommands.h"
#include "app/MenuShortcutPriority.h"
#include "app/MethodChoicePlacement.h"
#include "app/PngResource.h"
#include "app/PrintCommand.h"
#include "app/ReadableIndicatorStyle.h"
#include "app/SecretClipboard.h"
#include "app/SequenceFileCommands.h"
#include "app/SourceTextOperation.h"
#include "app/TextFileCommands.h"
#include "app/WindowPlacement.h"
#include "cipher/FileOutcomeText.h"
#include "cipher/NativeFileNames.h"
#include "panels/FileCommands.h"
#include "panels/LongLineWrapGuard.h"
#include "panels/MessageSheets.h"
#include "panels/PendingFileBanner.h"
#include "panels/PlainTextView.h"
#include "panels/RunSession.h"
#include "panels/TextPipeline.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

// The resources live in a static library; nothing there would pull them into
// the executable, so they are registered by hand.
static void registerVornikResources()
{
    // The macro declares a function of the global namespace, so it has to be used outside
    // vornik::app; inside, the name would not be found when linking.
    Q_INIT_RESOURCE(vornik);
}

namespace vornik::app {

namespace {

const QString clickSoundUrl = QStringLiteral("qrc:/sounds/CLICK01.WAV");

// The bundled icon, in the sizes it is shown at (resources/icons/), so that
// nothing is scaled: the window icon's usual sizes, and the 64 px label at
// device pixel ratios 1 and 2. Each file is decoded here, and on X11 every
// size is sent to the window manager when the window is shown, so there is
// no larger one. Read as PNG, so that no image plugin is loaded for them.
QIcon bundledIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addPixmap(
            QPixmap::fromImage(readPngResource(QStringLiteral(":/icons/vornik-%1.png").arg(size))));
    return icon;
}

// Button ids in the method matrix. The constructor assigns them, encryptionMethod() compares with
// them and chooseEncryptionMethod() looks buttons up by them.
constexpr int byPasswordRow = 0;
constexpr int byNumericalSequenceRow = 1;

} // namespace

ApplicationController::ApplicationController(cipher::ToolPaths tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools)), m_mainWindow(std::make_unique<QMainWindow>()),
      m_form(std::make_unique<Ui::MainWindow>())
{
    registerVornikResources();
    ReadableIndicatorStyle::install();
    m_form->setupUi(m_mainWindow.get());
    WindowPlacement::scrollContentsWhenTooSmall(m_mainWindow.get());
    MethodChoicePlacement::install(
        {m_mainWindow->centralWidget(),
         m_form->centralLayout,
         m_form->methodLayout,
         m_form->matrixLayout,
         m_form->matrixSpacer,
         m_form->iconImageView,
         m_form->textLayout,
         m_form->encryptionMethodMatrix,
         {{m_form->byPasswordRadioButton, m_form->encryptionByPasswordBox},
          {m_form->byNumericalSequenceRadioButton, m_form->encryptionByNumericalSequenceBox}}});
    const QIcon icon = bundledIcon();
    m_mainWindow->setWindowIcon(icon);
    // The label is as large as the interface file fixes it.
    QLabel* iconView = m_form->iconImageView;
    iconView->setPixmap(icon.pixmap(iconView->minimumSize(), iconView->devicePixelRatioF()));

    m_sheets = std::make_unique<panels::MessageSheets>(m_mainWindow.get());
    // The sheet says to type the password: what is typed next goes there,
    // never into the source text.
    m_sheets->giveFocusAfter(panels::SheetTag::EmptyPassword,
                             m_form->encryptionByPasswordBox->encryptionDecryptionPasswordField());
    m_pipeline = std::make_unique<panels::TextPipeline>(m_tools, m_form->sourceTextView);

    QButtonGroup* matrix = m_form->encryptionMethodMatrix;
    matrix->setId(m_form->byPasswordRadioButton, byPasswordRow);
    matrix->setId(m_form->byNumericalSequenceRadioButton, byNumericalSequenceRow);
    // idClicked, not idToggled: a click on the row already chosen counts too.
    connect(matrix, &QButtonGroup::idClicked, this, &ApplicationController::setEncryptionMethod);

    m_sequenceFiles = std::make_unique<SequenceFileCommands>(
        m_mainWindow.get(), m_form->encryptionByNumericalSequenceBox, m_sheets.get());
    m_printing = std::make_unique<PrintCommand>(m_mainWindow.get(), m_form->destinationTextView,
                                                m_sheets.get());
    const std::pair<QAction*, void (ApplicationController::*)()> commands[] = {
        {m_form->readNumericalSequenceFromXMLMenuItem,
         &ApplicationController::readNumericalSequenceFromXML},
        {m_form->writeNumericalSequenceToXMLMenuItem,
         &ApplicationController::writeNumericalSequenceToXML},
        {m_form->writeNumericalSequenceToPlainTextMenuItem,
         &ApplicationController::writeNumericalSequenceToPlainText},
        {m_form->printMenuItem, &ApplicationController::print},
    };
    for (const auto& [item, command] : commands)
        connect(item, &QAction::triggered, this, command);
    connect(m_form->quitMenuItem, &QAction::triggered, this, &ApplicationController::quit);
    m_editMenu = std::make_unique<EditMenu>(m_mainWindow->menuBar(), m_form->sourceTextView,
                                            m_form->destinationTextView);
    connect(m_editMenu.get(), &EditMenu::resultUsedAsSource, this,
            &ApplicationController::chooseOperationFor);
    m_helpCommands = std::make_unique<HelpCommands>(
        addHelpMenu(m_mainWindow->menuBar(), m_mainWindow.get()), m_mainWindow.get());
    // The menu commands' keys work from every field, also where a field
    // would take them for moving or deleting.
    m_menuShortcuts = std::make_unique<MenuShortcutPriority>(m_mainWindow.get());
    m_secretClipboard = std::make_unique<SecretClipboard>();
    // A password shown, the numbers of the sequence: their copies are secret.
    m_secretClipboard->treatCopiesAsSecret(
        m_form->encryptionByPasswordBox->encryptionDecryptionPasswordField());
    m_secretClipboard->treatCopiesAsSecret(
        m_form->encryptionByNumericalSequenceBox->startingNumberTextField());
    m_secretClipboard->treatCopiesAsSecret(
        m_form->encryptionByNumericalSequenceBox->mathematicalOperationTextField());
    m_secretClipboard->treatCopiesAsSecret(
        m_form->encryptionByNumericalSequenceBox->mathematicalOperationTableView());
    connect(qApp, &QCoreApplication::aboutToQuit, m_secretClipboard.get(),
            &SecretClipboard::clearSecrets);

    // A run shows in the status bar; while it lasts, nothing else can start one.
    m_mainWindow->statusBar()->setObjectName(QStringLiteral("statusBar"));
    m_runSession =
        std::make_unique<panels::RunSession>(m_mainWindow.get(), m_mainWindow->statusBar());
    // Closing the window or quitting during a run waits for the run's end.
    m_mainWindow->installEventFilter(this);
    connect(m_runSession.get(), &panels::RunSession::ended, this, [this] {
        const AfterRun then = std::exchange(m_afterRun, AfterRun::Nothing);
        // Once the run's own end has been shown, not from inside it.
        if (then != AfterRun::Nothing)
            QTimer::singleShot(0, this, [this, then] { doAfterRun(then); });
    });
    m_runSession->holdDuringEveryRun(m_form->encryptionMethodBox);
    m_runSession->holdDuringEveryRun(m_form->encryptFileMenuItem);
    m_runSession->holdDuringEveryRun(m_form->decryptFileMenuItem);
    m_runSession->holdDuringEveryRun(m_form->encryptFolderMenuItem);
    m_runSession->holdDuringEveryRun(m_form->decryptFolderMenuItem);

    // Ctrl+Return in the source text performs with the chosen method's panel.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* perform =
            new QShortcut(keys, m_form->sourceTextView, nullptr, nullptr, Qt::WidgetShortcut);
        // Help > Keyboard Shortcuts lists it by this text.
        perform->setWhatsThis(tr("Source text › Perform with the chosen method"));
        connect(perform, &QShortcut::activated, this,
                &ApplicationController::performWithActivePanel);
    }

    m_fileCommands = std::make_unique<panels::FileCommands>(
        m_tools,
        panels::FileCommands::Wiring{
            m_mainWindow.get(),
            m_form->encryptionByPasswordBox->encryptionDecryptionPasswordField(),
            m_form->sourceTextView, m_form->destinationTextView, m_sheets.get(), m_runSession.get(),
            m_mainWindow->statusBar(), [this] { return choosePasswordMethodForFiles(); }});
    connect(m_form->encryptFileMenuItem, &QAction::triggered, m_fileCommands.get(),
            &panels::FileCommands::encryptFileMenuItemClicked);
    connect(m_form->decryptFileMenuItem, &QAction::triggered, m_fileCommands.get(),
            &panels::FileCommands::decryptFileMenuItemClicked);
    connect(m_form->encryptFolderMenuItem, &QAction::triggered, m_fileCommands.get(),
            &panels::FileCommands::encryptFolderMenuItemClicked);
    connect(m_form->decryptFolderMenuItem, &QAction::triggered, m_fileCommands.get(),
            &panels::FileCommands::decryptFolderMenuItemClicked);
    m_formatChoice = std::make_unique<EncryptionFormatChoice>(
        m_form->fileMenu, m_form->readNumericalSequenceFromXMLMenuItem);
    connect(m_formatChoice.get(), &EncryptionFormatChoice::chosen, this,
            [this](cipher::EncryptionFormat format) {
                m_pipeline->setEncryptionFormat(format);
                m_fileCommands->setEncryptionFormat(format);
            });
    m_runSession->holdDuringEveryRun(m_formatChoice->action());
    m_textFiles = std::make_unique<TextFileCommands>(TextFileCommands::Wiring{
        m_mainWindow.get(), m_form->fileMenu, m_form->encryptFileMenuItem, m_form->sourceTextView,
        m_form->destinationTextView, m_sheets.get(),
        [this](const QString& text) { return m_sourceOperation->choose(text); }});
    m_runSession->holdDuringEveryRun(m_textFiles->openTextAction());
    m_runSession->holdDuringEveryRun(m_textFiles->saveResultAsAction());
    // Above everything else, hidden until a file is offered.
    m_pendingFileBanner = new panels::PendingFileBanner(m_form->centralWidget);
    m_form->centralLayout->insertWidget(0, m_pendingFileBanner);
    connect(m_runSession.get(), &panels::RunSession::runningChanged, m_pendingFileBanner,
            &panels::PendingFileBanner::holdWhileRunning);
    m_fileOnLaunch = new FileOnLaunch(
        m_tools, m_pendingFileBanner, m_fileCommands.get(),
        m_form->encryptionByPasswordBox->encryptionDecryptionPasswordField(), this);

    // A new method panel is one more entry here; all run through one pipeline.
    for (panels::MethodPanel* panel :
         {static_cast<panels::MethodPanel*>(m_form->encryptionByPasswordBox),
          static_cast<panels::MethodPanel*>(m_form->encryptionByNumericalSequenceBox)}) {
        panel->connectWindow({m_sheets.get(), m_form->sourceTextView, m_form->destinationTextView,
                              m_pipeline.get(), m_runSession.get()});
        m_methodPanels.append(panel);
    }
    // The Encrypt/Decrypt choice follows a source text that arrives whole.
    m_sourceOperation =
        std::make_unique<SourceTextOperation>(m_methodPanels, m_mainWindow->statusBar());
    connect(m_form->sourceTextView, &panels::PlainTextView::wholeTextInserted, this,
            &ApplicationController::chooseOperationFor);

    awakeFromNib();
    for (panels::MethodPanel* panel : std::as_const(m_methodPanels))
        panel->awakeFromNib();
}

// Defined here and not in the header, where the classes held by unique_ptr are only declared;
// deleting them needs their full definitions.
ApplicationController::~ApplicationController() = default;

QObject* ApplicationController::encyrptionMethodMatrixSound() const
{
    return m_encyrptionMethodMatrixSound->effect();
}

QLabel* ApplicationController::iconImageView() const
{
    return m_form->iconImageView;
}

QPlainTextEdit* ApplicationController::sourceTextView() const
{
    return m_form->sourceTextView;
}

QPlainTextEdit* ApplicationController::destinationTextView() const
{
    return m_form->destinationTextView;
}

QButtonGroup* ApplicationController::encryptionMethodMatrix() const
{
    return m_form->encryptionMethodMatrix;
}

panels::VNByPasswordBox* ApplicationController::encryptionByPasswordBox() const
{
    return m_form->encryptionByPasswordBox;
}

panels::VNByNumericalSequenceBox* ApplicationController::encryptionByNumericalSequenceBox() const
{
    return m_form->encryptionByNumericalSequenceBox;
}

void ApplicationController::awakeFromNib()
{
    // The click is loaded at the first click, not at start; without an audio
    // device it plays silently, and a sound that fails to load is never
    // reported.
    m_encyrptionMethodMatrixSound = new ClickSound(QUrl(clickSoundUrl), this);

    // Both views hold plain text in one fixed font; no formatting reaches them.
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QPlainTextEdit* view : {m_form->sourceTextView, m_form->destinationTextView}) {
        view->setFont(fixedFont);
        view->document()->setDefaultFont(fixedFont);
        new panels::LongLineWrapGuard(view);
    }
}

void ApplicationController::applicationDidFinishLaunching()
{
    placeWindow();
}

void ApplicationController::offerFiles(const QStringList& paths,
                                       std::optional<cipher::CipherDirection> direction)
{
    if (choosePasswordMethodForFiles())
        m_mainWindow->statusBar()->showMessage(cipher::FileOutcomeText::passwordMethodChosen());
    QByteArrayList native;
    for (const QString& path : paths)
        native << cipher::nativeFileName(path);
    m_fileOnLaunch->offer(native, direction);
}

void ApplicationController::offerNativeFile(const QByteArray& nativePath,
                                            std::optional<cipher::CipherDirection> direction)
{
    if (choosePasswordMethodForFiles())
        m_mainWindow->statusBar()->showMessage(cipher::FileOutcomeText::passwordMethodChosen());
    m_fileOnLaunch->offer({nativePath}, direction);
}

bool ApplicationController::choosePasswordMethodForFiles()
{
    // The file commands take the typed password, so its field must be open
    // to typing, and seen to be the one in use, even when the sequence
    // method was chosen.
    if (encryptionMethod() == panels::EncryptionMethod::ByPassword)
        return false;
    chooseEncryptionMethod(panels::EncryptionMethod::ByPassword);
    return true;
}

void ApplicationController::placeWindow()
{
    QWidget* window = m_mainWindow.get();
    // The kept placement is tried first. With none set, or when showAsKept() returns false,
    // showPlaced() shows the window instead, so it is shown on either path.
    if (!m_keptPlacement || !WindowPlacement::showAsKept(window, *m_keptPlacement))
        WindowPlacement::showPlaced(window);
    window->raise();
    window->activateWindow();
    // The password is what a user types first.
    m_form->encryptionByPasswordBox->encryptionDecryptionPasswordField()->setFocus(
        Qt::ActiveWindowFocusReason);
    // Paints at once instead of waiting for the event loop, which at launch has not started yet.
    window->repaint();
}

panels::EncryptionMethod ApplicationController::encryptionMethod() const
{
    // Row 0 is the password method; any other row, or none, the sequence.
    return m_form->encryptionMethodMatrix->checkedId() == byPasswordRow
               ? panels::EncryptionMethod::ByPassword
               : panels::EncryptionMethod::ByNumericalSequence;
}

void ApplicationController::chooseEncryptionMethod(panels::EncryptionMethod method)
{
    const bool byPassword = method == panels::EncryptionMethod::ByPassword;
    // Checking a button from code does not emit idClicked, so setEncryptionMethod() does not run:
    // no click is played, and the panels have to be switched by the explicit call below.
    m_form->encryptionMethodMatrix->button(byPassword ? byPasswordRow : byNumericalSequenceRow)
        ->setChecked(true);
    switchPanels();
}

void ApplicationController::performWithActivePanel()
{
    const panels::EncryptionMethod chosen = encryptionMethod();
    // Compares methods instead of using the row as an index, so the list's order does not matter
    // here. If no panel has the chosen method, nothing happens.
    for (panels::MethodPanel* panel : std::as_const(m_methodPanels)) {
        if (panel->method() == chosen)
            panel->perform();
    }
}

void ApplicationController::chooseOperationFor(const QString& sourceText)
{
    m_sourceOperation->follow(sourceText);
}

void ApplicationController::setEncryptionMethod()
{
    // play() returns false when the sound could not be loaded. Then just the signal is left out;
    // the panels are switched in either case.
    if (m_encyrptionMethodMatrixSound->play())
        emit encryptionMethodClickPlayed();

    switchPanels();
}

void ApplicationController::switchPanels()
{
    // Reads the method once from the matrix, so the button must be checked before this is called.
    // Every panel is told, not just the chosen one, and a click on the row already chosen repeats
    // the same call to each.
    const bool byPassword = encryptionMethod() == panels::EncryptionMethod::ByPassword;
    for (panels::MethodPanel* panel : std::as_const(m_methodPanels)) {
        if (byPassword)
            panel->setEncryptionMethodByPassword();
        else
            panel->setEncryptionMethodByNumericalSequence();
    }
}

void ApplicationController::readNumericalSequenceFromXML()
{
    // This slot and the three below only forward to their helpers; they give the constructor's
    // command table member functions of one type to connect.
    m_sequenceFiles->readNumericalSequenceFromXML();
}

void ApplicationController::writeNumericalSequenceToXML()
{
    m_sequenceFiles->writeNumericalSequenceToXML();
}

void ApplicationController::writeNumericalSequenceToPlainText()
{
    m_sequenceFiles->writeNumericalSequenceToPlainText();
}

void ApplicationController::print()
{
    m_printing->print();
}

void ApplicationController::quit()
{
    if (m_runSession->isRunning())
        askToCancelTheRun(AfterRun::Quit);
    else
        QCoreApplication::quit();
}

bool ApplicationController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mainWindow.get() && event->type() == QEvent::Close &&
        m_runSession->isRunning()) {
        event->ignore();
        askToCancelTheRun(AfterRun::CloseWindow);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationController::askToCancelTheRun(AfterRun then)
{
    // One question at a time; a run already being cancelled needs none.
    if (m_sheets->cancelRunQuestion() || m_afterRun != AfterRun::Nothing)
        return;
    m_sheets->askToCancelTheRun([this, then](bool cancelAndQuit) {
        if (!cancelAndQuit)
            return;
        // The run may have ended while the question was open.
        if (!m_runSession->isRunning()) {
            doAfterRun(then);
            return;
        }
        m_afterRun = then;
        m_runSession->cancel();
    });
}

void ApplicationController::doAfterRun(AfterRun then)
{
    if (then == AfterRun::CloseWindow)
        m_mainWindow->close();
    else if (then == AfterRun::Quit)
        QCoreApplication::quit();
}

} // namespace vornik::app
