#include "dos/ending_signals.h"

#include <signal.h>

#include <atomic>

namespace dos {
namespace host {

namespace {

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int kSignals = sizeof kEndingSignals / sizeof kEndingSignals[0];
constexpr int kCleanups = 4;

std::atomic<EndingCleanup> cleanups[kCleanups];
struct sigaction before[kSignals];  // what each signal did before the handler came
bool caught[kSignals] = {};         // the handler is in place for the signal
bool ignored[kSignals] = {};        // found ignored: left so until the handler is taken out
int uses = 0;
bool held = false;
volatile sig_atomic_t holding_back = 0;  // depth of the steps that hold signals back
volatile sig_atomic_t noted = 0;  // a signal that came while held back
static_assert(std::atomic<EndingCleanup>::is_always_lock_free, "the handler needs lock-free cleanups");

int index_of(int sig) {
  for (int i = 0; i < kSignals; ++i)
    if (kEndingSignals[i] == sig) return i;
  return -1;
}

void handle_ending_signal(int sig);

struct sigaction ending_action() {
  struct sigaction sa {};
  sa.sa_handler = handle_ending_signal;
  sigfillset(&sa.sa_mask);  // one handler at a time; the others wait
  return sa;
}

// Runs the cleanups, then gives the signal to what it did before. An earlier handler that
// lets the program go on leaves this one in place again. Only calls that are safe in a
// signal handler: the cleanups', sigaction, sigprocmask and raise.
void handle_ending_signal(int sig) {
  if (holding_back) {
    if (!noted) noted = sig;
    return;
  }
  for (std::atomic<EndingCleanup>& c : cleanups) {
    EndingCleanup cleanup = c.load();
    if (cleanup) cleanup();
  }
  const int i = index_of(sig);
  if (i < 0) return;
  sigaction(sig, &before[i], nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  raise(sig);
  struct sigaction sa = ending_action();
  sigaction(sig, &sa, nullptr);
}

// Puts the handler in for each signal not ignored, one system call a signal: the action
// it replaces comes back from the same call (an ignored signal is given back its action).
void put_in() {
  struct sigaction sa = ending_action();
  for (int i = 0; i < kSignals; ++i) {
    if (caught[i] || ignored[i]) continue;
    if (sigaction(kEndingSignals[i], &sa, &before[i]) != 0) continue;
    if (before[i].sa_handler == SIG_IGN) {
      sigaction(kEndingSignals[i], &before[i], nullptr);
      ignored[i] = true;
    } else {
      caught[i] = true;
    }
  }
}

void take_out() {
  for (int i = 0; i < kSignals; ++i) {
    ignored[i] = false;
    if (!caught[i]) continue;
    sigaction(kEndingSignals[i], &before[i], nullptr);
    caught[i] = false;
  }
}

}  // namespace

bool add_ending_cleanup(EndingCleanup cleanup) {
  for (std::atomic<EndingCleanup>& c : cleanups)
    if (c.load() == cleanup) return true;
  for (std::atomic<EndingCleanup>& c : cleanups) {
    EndingCleanup none = nullptr;
    if (c.compare_exchange_strong(none, cleanup)) return true;
  }
  return false;
}

void catch_ending_signals() {
  ++uses;
  put_in();
}

void release_ending_signals() {
  if (uses > 0) --uses;
  if (uses == 0 && !held) take_out();
}

bool ending_signal_caught(int sig) {
  const int i = index_of(sig);
  return i >= 0 && caught[i];
}

void hold_back_ending_signals() {
  if (holding_back++ == 0) noted = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void let_ending_signals_through() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (holding_back == 0 || --holding_back > 0) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (noted) {
    const int sig = noted;
    noted = 0;
    handle_ending_signal(sig);
  }
}

}  // namespace host

void hold_ending_signals() { host::held = true; }

}  // namespace dos
