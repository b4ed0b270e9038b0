// The handler only writes flags of type sig_atomic_t (and, for a repeated signal, restores
// the default action and raises it again): nothing else is safe inside a signal handler.
#include "platform/termination.h"

#include <signal.h>

namespace {

volatile sig_atomic_t Pending = 0;   // set by a signal, cleared by TakeTerminationRequest
volatile sig_atomic_t Received = 0;  // set by the first signal, never cleared
bool Installed = false;

void OnTerminationSignal(int signal_number) {
    if (Received) {
        // Asked again: the program did not end soon enough, or the user insists.
        signal(signal_number, SIG_DFL);
        raise(signal_number);
        return;
    }
    Received = 1;
    Pending = 1;
}

void Catch(int signal_number) {
    struct sigaction current;
    if (sigaction(signal_number, nullptr, &current) != 0) return;
    if (current.sa_handler == SIG_IGN) return;  // ignored by whoever started us: keep it so
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallTerminationHandlers() {
    if (Installed) return;
    Installed = true;
    Catch(SIGTERM);
    Catch(SIGINT);
}

bool TakeTerminationRequest() {
    if (!Pending) return false;
    Pending = 0;
    return true;
}
