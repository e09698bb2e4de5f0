#!/usr/bin/env python3
"""Runs a program in a pseudo-terminal that speaks a given character set, and
answers its questions with keys typed as raw bytes.

  typed_in_pty.py ENCODING [--iutf8] [--step SHOWN KEYS]... [--signal N] -- COMMAND...

Each step waits until the program has shown SHOWN (text, looked for in the
terminal's encoding) since the step before, then types KEYS (text in the
terminal's encoding; \\xNN is the byte NN, \\r is Enter). --iutf8 sets the
terminal's IUTF8 flag (a new pseudo-terminal has it clear), with which the
terminal driver's own Backspace erases a whole UTF-8 character. The terminal
is 80 columns by 24 lines. The command gets no LC_* variable and no
LANGUAGE: it names its locale itself (LANG=...).

--signal N sends signal N to the command after the last step; the run then
fails (status 125) unless the terminal does its own line editing and echo
again once the command has ended, as it did before the command started.

Exits with the program's exit status, or 124 when a step's text is not shown
within 20 seconds or the program does not end within 20 seconds of the last
step.
"""
import os
import pty
import re
import resource
import select
import struct
import sys
import termios
import time
import fcntl

TIMEOUT = 20.0
IUTF8 = getattr(termios, "IUTF8", 0o40000)


def keys_to_bytes(keys, encoding):
    out = b""
    for part in re.split(r"(\\x[0-9a-fA-F]{2}|\\r)", keys):
        if part == "\\r":
            out += b"\r"
        elif part.startswith("\\x") and len(part) == 4:
            out += bytes([int(part[2:], 16)])
        else:
            out += part.encode(encoding)
    return out


def main():
    args = sys.argv[1:]
    encoding = args.pop(0)
    iutf8 = False
    steps = []
    signal_number = None
    while args and args[0] != "--":
        option = args.pop(0)
        if option == "--iutf8":
            iutf8 = True
        elif option == "--signal":
            signal_number = int(args.pop(0))
        elif option == "--step":
            steps.append((args.pop(0).encode(encoding), keys_to_bytes(args.pop(0), encoding)))
        else:
            sys.exit("unknown option " + option)
    command = args[1:]

    pid, master = pty.fork()
    if pid == 0:
        # The command names its own locale. Python, started in a locale that
        # is not installed, sets LC_CTYPE=C.UTF-8 for itself (locale
        # coercion), which would pass to the command and outweigh its LANG.
        for name in [name for name in os.environ if name.startswith("LC_") or name == "LANGUAGE"]:
            del os.environ[name]
        settings = termios.tcgetattr(0)
        if iutf8:
            settings[0] |= IUTF8
        else:
            settings[0] &= ~IUTF8
        termios.tcsetattr(0, termios.TCSANOW, settings)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        # A signal that dumps core (--signal) leaves no core file behind.
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        os.execvp(command[0], command)

    shown = b""
    seen = 0

    def read_for(seconds):
        nonlocal shown
        ready, _, _ = select.select([master], [], [], seconds)
        if not ready:
            return True
        try:
            data = os.read(master, 4096)
        except OSError:
            data = b""
        shown += data
        return bool(data)

    def fail(what):
        sys.stderr.write("FAILED: %s\n--- shown ---\n%s\n" % (what, shown.decode(encoding, "replace")))
        os.kill(pid, 9)
        sys.exit(124)

    for text, keys in steps:
        deadline = time.monotonic() + TIMEOUT
        while shown.find(text, seen) < 0:
            if time.monotonic() > deadline or not read_for(0.1):
                fail("never shown: " + text.decode(encoding))
        seen = shown.find(text, seen) + len(text)
        os.write(master, keys)
    if signal_number is not None:
        os.kill(pid, signal_number)

    deadline = time.monotonic() + TIMEOUT
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        if time.monotonic() > deadline:
            fail("the program did not end")
        if not read_for(0.1):
            time.sleep(0.05)
    if signal_number is not None:
        # The pseudo-terminal's two sides share one set of settings.
        lflag = termios.tcgetattr(master)[3]
        if lflag & (termios.ICANON | termios.ECHO) != termios.ICANON | termios.ECHO:
            sys.stderr.write("FAILED: the terminal was left without its line editing and echo\n")
            sys.exit(125)
    sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))


main()
