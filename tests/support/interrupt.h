// Chosen moments of a write. The library's writers sync each file before they put it in place, so a
// signal raised in a sync arrives while the file is written and not yet placed. A signal raised in
// an open arrives anywhere: before the temporary file exists, as it is created, or while the device
// is read. A change just before an open is one that a writer did not see coming.
#pragma once

#include <functional>
#include <string>

namespace kavu::test {

// From now on, the `nth` sync of this process (1 the next) raises `signal` before it returns.
void RaiseInSync(int signal, int nth = 1);

// From now on, the `nth` call of open(2) in this process, the library's or the simulator's, raises
// `signal` once the file is open.
void RaiseInOpen(int signal, int nth = 1);

// How many opens this process has made so far.
int OpensSoFar();

// Runs `action` once, just before the next open(2) of `path` that would not create it: what a
// writer looked at is then no longer what it opens.
void BeforeOpening(const std::string& path, std::function<void()> action);

}  // namespace kavu::test
