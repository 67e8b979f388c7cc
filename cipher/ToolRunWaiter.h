#pragma once

#include <QString>

namespace vornik::cipher {

class CipherToolRun;

// How a caller waits for a run of the cipher program. The cipher layer has
// no window of its own: the window layer supplies a waiter that shows the run
// (a busy cursor, a dialog with Cancel) and cancels it on the user's word.
// Whatever it does, waitFor() returns only once the run has ended.
class ToolRunWaiter
{
public:
    virtual ~ToolRunWaiter() = default;

    // description: what the run does, in words for a person ("Encrypting the text…").
    virtual void waitFor(CipherToolRun& run, const QString& description) = 0;
};

// Waits in a local event loop that holds back user input, so nothing the
// user does can start a second run meanwhile; nothing is shown and the run
// cannot be cancelled.
class UninterruptibleWaiter : public ToolRunWaiter
{
public:
    void waitFor(CipherToolRun& run, const QString& description) override;
};

} // namespace vornik::cipher
