/*
 * Turns an asynchronous signal into an exception thrown from ordinary code at the next check.
 */
#include "core/quit.h"

#include <csignal>
#include <initializer_list>

namespace {
volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int number) { quitSignal = number; }
}  // namespace

void InstallQuitSignals()
{
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
}

void CheckQuitSignal()
{
    if (const int number = quitSignal) {
        // Cleared before throwing, so one signal unwinds once and a later check passes.
        quitSignal = 0;
        throw QUITSIGNAL{number};
    }
}
