#pragma once

#include "cipher/ToolRunWaiter.h"

#include <chrono>

class QWidget;

namespace vornik::panels {

// Waits for a run of the cipher program in a local event loop that keeps the
// window alive; the caller holds the controls that could start another run
// (RunFeedback). Only a run that lasts longer than the delay shows the
// window-modal busy dialog with Cancel, so an ordinary run (about a second
// of key derivation) shows no dialog and leaves the focus where it is.
// Without a window it waits as cipher::UninterruptibleWaiter does.
class BusyDialogWaiter : public cipher::ToolRunWaiter
{
public:
    // A run that lasts longer than this shows the busy dialog.
    static constexpr std::chrono::milliseconds defaultBusyDialogDelay{2000};

    explicit BusyDialogWaiter(QWidget* dialogParent,
                              std::chrono::milliseconds delay = defaultBusyDialogDelay)
        : m_dialogParent(dialogParent), m_delay(delay)
    {
    }

    void waitFor(cipher::CipherToolRun& run, const QString& description) override;

private:
    QWidget* m_dialogParent;
    std::chrono::milliseconds m_delay;
};

} // namespace vornik::panels
