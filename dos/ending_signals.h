// The one handler of the signals that end a program (SIGINT, SIGTERM, SIGHUP, SIGPIPE):
// it runs the cleanups the layer registered (deleting working files, putting the terminal
// back), then lets the signal do what it did before the handler came. It is put in while
// some part needs it, or once for the whole run when the program holds it.
#pragma once

namespace dos {

// Keeps the handler in place to the end of the run once it is put in (at the first use):
// the marking of working files then changes no signal action each time. For programs that
// leave the ending signals' actions to the layer (ZUL does).
void hold_ending_signals();

namespace host {

// A cleanup the handler runs; it may make only calls that are safe in a signal handler.
using EndingCleanup = void (*)();
// Registers a cleanup once (again: nothing changes). At most four; false past that.
bool add_ending_cleanup(EndingCleanup cleanup);

// One more use of the handler: it is put in for every ending signal not ignored now
// (nothing changes while it is in). Each call pairs with release_ending_signals.
void catch_ending_signals();
// One use less; with none left, and the handler not held, each signal gets back what it
// did before.
void release_ending_signals();
// True while the handler is in place for the signal because of a use or the hold.
bool ending_signal_caught(int sig);

// Between hold_back_ending_signals and let_ending_signals_through a signal that comes is
// only noted; the second call then handles it (the first of them, if several came). The
// pairs nest: the outermost handles it. Costs no system call: for a step that must not be
// cut in two (a file made and marked). The handler must be in (catch_ending_signals).
void hold_back_ending_signals();
void let_ending_signals_through();

}  // namespace host
}  // namespace dos
