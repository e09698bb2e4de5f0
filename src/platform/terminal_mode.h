// The line editing mode of a terminal: the window edits typed lines itself
// (line_editor.h), so the terminal's own line editing and echo are switched
// off, and switched back on every way out of the process.
//
// In the mode the terminal hands on each byte as it is typed (a read returns
// as soon as one byte is there) and echoes nothing. Everything else stays as
// it was: Ctrl-C, Ctrl-Z and Ctrl-\ still make the terminal send SIGINT,
// SIGTSTP and SIGQUIT to the process, Enter still arrives as a line feed,
// and output is processed as before.
//
// The controlling terminal is one for the whole process, so its settings
// are kept in static storage. Every function here may be called in a signal
// handler and after a processor exception: no heap, no locks. Settings are
// put back, and taken up again after a stop, only while the process is in
// the terminal's foreground: a process in the background leaves the
// terminal to the shell that has it then.
#pragma once

namespace platform {

// Puts the terminal `fd` into the line editing mode, keeping its settings to
// put back. True when the terminal is in the mode now; false when `fd` is
// no terminal. A process in the background is stopped here (SIGTTOU) until
// it is brought to the foreground, as it would be by its first read.
bool enter_line_editing_mode(int fd);

// Whether the mode was entered (and not left for good): the terminal echoes
// nothing that is typed.
bool in_line_editing_mode();

// Puts the kept settings back: before the process ends, and before it stops
// for job control.
void restore_terminal_settings();

// Puts the kept settings back also when the process ends by one of the
// signals signal_owners.h gives this file: SIGQUIT (Ctrl-\), SIGABRT and
// every other signal whose default action ends the process (SIGUSR1,
// SIGALRM, the real-time signals, ...). Their handler does it, and the
// signal then ends the process as it would have. A signal ignored from the
// start stays ignored.
void restore_terminal_on_ending_signals();

// The process was continued: enters the mode again when it was in it before
// the stop (the shell put its own settings in place meanwhile).
void resume_line_editing_mode();

// How often the mode was entered again after a stop: the screen was written
// over meanwhile, and the line being typed is to be shown again.
unsigned line_editing_resumptions();

}  // namespace platform
