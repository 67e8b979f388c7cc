#pragma once

#include "cipher/OriginalsToTrash.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace vornik::panels {

class RunSession;

// The offer, after files have been encrypted and every result found on
// disk, to move their originals to the Trash: a button at the end of the
// status bar, never pressed for the user. It stays until it is used or the
// next run begins. Pressed, it moves the originals (cipher::OriginalsToTrash,
// a run of the window's session meanwhile), adds what became of each to the
// destination view and says in the status bar how it went.
class OriginalsTrashOffer : public QObject
{
    Q_OBJECT

public:
    OriginalsTrashOffer(QStatusBar* statusBar, RunSession* session,
                        QPlainTextEdit* destinationTextView, QObject* parent = nullptr);
    ~OriginalsTrashOffer() override;

    // Offers these originals (none withdraws the offer).
    void offer(const QList<cipher::EncryptedOriginal>& originals);
    void withdraw();
    bool isOffered() const { return !m_originals.isEmpty(); }
    // The offer's button; shown while offered.
    QPushButton* button() const;

signals:
    // A move has ended and been reported.
    void moved(const vornik::cipher::TrashOutcome& outcome);

private:
    void moveOriginals();
    void report(const cipher::TrashOutcome& outcome);

    QPointer<QStatusBar> m_statusBar;
    QPointer<RunSession> m_session;
    QPointer<QPlainTextEdit> m_destinationTextView;
    QPointer<QPushButton> m_button; // owned by the status bar
    cipher::OriginalsToTrash* m_mover = nullptr;
    QList<cipher::EncryptedOriginal> m_originals;
};

} // namespace vornik::panels
