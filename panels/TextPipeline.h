#pragma once

#include "cipher/CipherDirection.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/PipelineResult.h"
#include "cipher/ToolPaths.h"
#include "panels/PasswordCipher.h"

#include <memory>
#include <QObject>
#include <QPointer>
#include <QString>

class QPlainTextEdit;

namespace vornik::cipher {
class TextCipherJob;
}

namespace vornik::panels {

// Encrypts or decrypts a text with CRYPT through two temporary files in a
// private folder (cipher::TextCipherJob), one run at a time. It takes the
// source text as the panel read it (or reads the source view itself) and
// writes no view: the result, and the tool's standard output worth showing,
// go back to the caller's done. Both method panels run their texts through
// the one pipeline the controller makes. How the run is shown (the busy
// dialog, the held controls) is the run session's business.
class TextPipeline : public QObject, public PasswordCipher
{
    Q_OBJECT

public:
    TextPipeline(cipher::ToolPaths tools, QPlainTextEdit* sourceTextView,
                 QObject* parent = nullptr);
    ~TextPipeline() override;

    // While a run lives, a second one is not started: its done comes at
    // once (from the event loop) with CipherFailure::Other.
    void encryptUsingPassword(const QString& password, const QString& sourceText,
                              Done done) override;
    void decryptUsingPassword(const QString& password, const QString& sourceText,
                              Done done) override;
    // The same with the source view's text as it is now.
    void encryptUsingPassword(const QString& password, Done done);
    void decryptUsingPassword(const QString& password, Done done);
    void cancel() override;

    bool isRunning() const;

    // The format texts are encrypted in: native unless set.
    void setEncryptionFormat(cipher::EncryptionFormat format);

private:
    void run(cipher::CipherDirection direction, const QString& password, const QString& sourceText,
             Done done);

    cipher::ToolPaths m_tools;
    QPointer<QPlainTextEdit> m_sourceTextView;
    std::unique_ptr<cipher::TextCipherJob> m_job;
    Done m_done;
};

} // namespace vornik::panels
