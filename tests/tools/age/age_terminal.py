"""Runs Debian's `age` with a passphrase. `age -p` and the decryption of a
passphrase file read the passphrase from the controlling terminal only, so
the program runs on a pseudo-terminal of its own and gets the passphrase
typed at each prompt."""

import os
import pty
import select
import time

PROMPTS = (b"Enter passphrase", b"Confirm passphrase")


def run_age(arguments, passphrase, timeout=120):
    """Runs `age ARGUMENTS...`; returns (exit status, what it wrote on the
    terminal). `passphrase` is typed at every prompt for one."""
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.execvp("age", ["age", *arguments])
        finally:
            os._exit(127)
    transcript = b""
    answered = 0
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.5)
            if not ready:
                if os.waitpid(pid, os.WNOHANG)[0] == pid:
                    raise ChildProcessError("age ended without closing its terminal")
                continue
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal is closed: age has ended
                break
            if not chunk:
                break
            transcript += chunk
            if sum(transcript.count(p) for p in PROMPTS) > answered:
                answered += 1
                os.write(master, passphrase.encode() + b"\r")
        else:
            os.kill(pid, 9)
    finally:
        os.close(master)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), transcript.decode(errors="replace")
