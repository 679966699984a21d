#include "QuitSignals.h"

#include <csignal>

namespace desktop {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t s_signal = 0;

void noteQuitSignal(const int sig) {
    if (s_signal != 0) {
        // Asked twice: the person means it.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    s_signal = sig;
}

}  // namespace

void installQuitSignals() {
    s_signal = 0;
    struct sigaction action {};
    action.sa_handler = &noteQuitSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes under way go on: the loop looks at the signal between frames.
    action.sa_flags = SA_RESTART;
    for (const int sig : kQuitSignals) sigaction(sig, &action, nullptr);
}

int quitSignal() { return s_signal; }

}  // namespace desktop
