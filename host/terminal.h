// The controlling terminal: the key wait after a syntax error, the bell, and putting the terminal
// back as it was when a fatal signal ends the wait.
#pragma once

namespace declgen::host {

// Waits for one key press (no echo; an escape sequence counts as one key) when standard input is
// a terminal whose foreground process group is this process's group. Returns at once otherwise.
// The terminal mode is restored on every way out; Ctrl-Z restores it before the stop, and the
// wait goes on after the continue if the process is still in the foreground.
void wait_for_key();

// A short beep on the controlling terminal, if there is one.
void beep();

// The terminal mode as it was before the key wait, if the wait changed it. Async-signal-safe:
// the undo step of the fatal signal handlers.
void restore_terminal();

}  // namespace declgen::host
