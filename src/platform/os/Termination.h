#pragma once

namespace platform {

/// From now on SIGTERM and SIGINT no longer end the program at once: they are noted, so that it can close as if its
/// window were closed.
void WatchTermination();
/// Whether one of them has come since WatchTermination.
bool TerminationRequested();

} // namespace platform
