#pragma once

#include "cipher/ToolRunWaiter.h"

#include <chrono>

class QWidget;

namespace vornik::panels {

// Waits for a run of the cipher program in a local event loop; when the run
// lasts longer than a moment, a window-modal busy dialog on the given window
// offers Cancel. Until then user input waits in the queue, as it would while
// the window is blocked, so a second click cannot start a second run.
// Without a window it waits as cipher::UninterruptibleWaiter does.
class BusyDialogWaiter : public cipher::ToolRunWaiter
{
public:
    // A run that lasts longer than this shows the busy dialog.
    static constexpr std::chrono::milliseconds busyDialogDelay{400};

    explicit BusyDialogWaiter(QWidget* dialogParent) : m_dialogParent(dialogParent) {}

    void waitFor(cipher::CipherToolRun& run, const QString& description) override;

private:
    QWidget* m_dialogParent;
};

} // namespace vornik::panels
