// The controlling terminal: the key wait after a syntax error, the bell, and putting the terminal
// back as it was when a fatal signal ends the wait.
#pragma once

namespace declgen::host {

// Waits for one key press (no echo; an escape sequence counts as one key) when standard input is
// a terminal whose foreground process group is this process's group. Returns at once otherwise.
// The terminal mode is restored on every way out; Ctrl-Z (SIGTSTP), SIGTTIN and SIGTTOU restore
// it before the stop, and the wait goes on after the continue if the process is still in the
// foreground. SIGSTOP cannot be caught: the mode stays until the continue, after which the wait
// goes on in the same way. In the background the terminal is the shell's and left alone.
// While it waits, `prompt` (if not null) stands on standard error when that is a terminal in
// whose foreground the process is too; after the key it is blanked out, the cursor back at the
// start of its line; a signal or a stop ends it with a line break instead.
void wait_for_key(const char* prompt = nullptr);

// A short beep on the controlling terminal, if there is one and this process is in its
// foreground process group. It never stops or blocks the process.
void beep();

// The terminal mode as it was before the key wait, if the wait changed it, and a line break
// after its prompt, if that stands; from the foreground only. Async-signal-safe: the undo step of
// the ending signals.
void restore_terminal();

}  // namespace declgen::host
