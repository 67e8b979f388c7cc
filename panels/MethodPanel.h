#pragma once

#include "cipher/PipelineResult.h"
#include "panels/PanelRules.h"
#include "panels/PasswordCipher.h"

#include <chrono>
#include <functional>
#include <QGroupBox>

class QComboBox;
class QPlainTextEdit;

namespace vornik::panels {

class MessageSheets;
class RunSession;

// The two ways of getting a password: typed, or derived from a sequence.
enum class EncryptionMethod
{
    ByPassword,
    ByNumericalSequence,
};

// What every method panel shares: the references it is given to the main
// window, and being active only while its own method is chosen. A new method
// panel derives from this, says which method it serves, and is one more entry
// in the controller's list of panels.
class MethodPanel : public QGroupBox
{
    Q_OBJECT

public:
    // The parts of the main window a panel works with.
    struct Wiring
    {
        MessageSheets* sheets = nullptr;
        QPlainTextEdit* sourceTextView = nullptr;
        QPlainTextEdit* destinationTextView = nullptr;
        PasswordCipher* cipher = nullptr; // runs the text pipeline for the panel
        RunSession* session = nullptr;    // one run at a time, shown in the window
    };

    // How long a text run lasts before its busy dialog with Cancel comes up.
    static constexpr std::chrono::milliseconds defaultBusyDialogDelay{2000};

    MethodPanel(EncryptionMethod method, QWidget* parent);

    EncryptionMethod method() const { return m_method; }

    // Called once by the controller after the window is built, before
    // awakeFromNib(). Every reference must be set.
    void connectWindow(const Wiring& wiring);
    // Sets the panel up in the by-password state with its defaults.
    virtual void awakeFromNib() = 0;

    // Active controls (and captions in the active text colour) while the
    // panel's own method is chosen; inactive otherwise. Texts and selections
    // stay as they are.
    virtual void setActive(bool active) = 0;

    // The panel's perform action, as its button gives it. It returns once
    // the run has started; runEnded() follows.
    virtual void perform() = 0;

    // What the panel's Encrypt/Decrypt pop-up has chosen; None for any
    // other item.
    PanelOperation chosenOperation() const;
    // Chooses Encrypt or Decrypt in the pop-up; None changes nothing.
    void chooseOperation(PanelOperation operation);

    void setEncryptionMethodByPassword() { setActive(m_method == EncryptionMethod::ByPassword); }
    void setEncryptionMethodByNumericalSequence()
    {
        setActive(m_method == EncryptionMethod::ByNumericalSequence);
    }

protected:
    // The pop-up that chooses between Encrypt and Decrypt.
    virtual QComboBox* operationPopUp() const = 0;

    const Wiring& wiring() const
    {
        Q_ASSERT(m_wired);
        return m_wiring;
    }

    // Starts the pipeline through start() with the run shown in the window
    // (the run session: the given controls held, a busy dialog with Cancel
    // for a long run) and returns; when the run has ended, shows the
    // result: the destination text replaced (by the result, or else by the
    // tool's standard output worth showing), and the failure sheet for a
    // failure. A user's Cancel is no failure: the window stays as it was
    // and only the status bar says so. Nothing starts while another run
    // lives. The panel hands over the source text, which start() is given;
    // it is let go before the result goes in, so that a large source and a
    // large result are not held twice over.
    using StartRun = std::function<void(const QString& sourceText, PasswordCipher::Done done)>;
    void runPipeline(PanelOperation operation, const QList<QWidget*>& held, QString sourceText,
                     const StartRun& start);

    // True while any run lives, the file commands' included: a perform then
    // does nothing.
    bool isPerforming() const;

    // A perform refused before any run: the sheet of the tag, and the
    // status bar's line saying that nothing was done, in place of the line
    // an earlier run left there.
    void refuse(PanelOperation operation, SheetTag refusal);

signals:
    // A run this panel started has ended and its result is shown.
    void runEnded();

private:
    void showResult(PanelOperation operation, const cipher::PipelineResult& result,
                    QString sourceText);

    const EncryptionMethod m_method;
    Wiring m_wiring;
    bool m_wired = false;
};

} // namespace vornik::panels
