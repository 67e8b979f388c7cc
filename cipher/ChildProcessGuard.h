#pragma once

class QProcess;

namespace vornik::cipher {

// Makes every program the process starts end with this process: the kernel
// sends it SIGTERM when this process goes, however it goes (killed, crashed),
// and a program whose parent died between the fork and the request is never
// executed at all. SIGTERM rather than SIGKILL lets CRYPT remove its named
// temporary output on the way out. The request is tied to the thread that
// starts the program, so start programs from a thread that lives as long as
// the application (the main thread).
void endWithThisProcess(QProcess& process);

} // namespace vornik::cipher
