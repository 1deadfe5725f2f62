// SIGINT, SIGHUP and SIGTERM end the process in good order: a running test is told to stop, the
// ports are closed and the terminal is restored.
#pragma once

namespace kavu {

// A signal that the process was started to ignore stays ignored. SIGPIPE always is.
void InstallSignalHandlers();

// Once a signal has begun to end the process this does not return, so that the caller can neither
// free what the last steps use nor exit before they are done.
void YieldToTermination();

}  // namespace kavu
