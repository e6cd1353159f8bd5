#include "platform/os/Termination.h"

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t terminationRequested = 0;

void OnTermination(int)
{
    terminationRequested = 1;
}

} // namespace

void WatchTermination()
{
    struct sigaction handler {};
    handler.sa_handler = OnTermination;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGTERM, &handler, nullptr);
    sigaction(SIGINT, &handler, nullptr);
}

bool TerminationRequested()
{
    return terminationRequested != 0;
}

} // namespace platform
