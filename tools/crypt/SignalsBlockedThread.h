#pragma once

#include <csignal>
#include <pthread.h>
#include <thread>
#include <utility>

namespace vornik::crypt {

// Starts a thread that blocks every signal, so that the interruption handler
// only ever runs on the main thread. The caller's signal mask is unchanged.
template <typename Function> std::thread startWithSignalsBlocked(Function&& function)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread thread(std::forward<Function>(function));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

} // namespace vornik::crypt
