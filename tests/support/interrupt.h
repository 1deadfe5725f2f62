// A signal at a chosen moment of a write: the library's writers sync each file before they put it
// in place, so a signal raised in a sync arrives while the file is written and not yet placed.
#pragma once

namespace kavu::test {

// From now on, the `nth` sync of this process (1 the next) raises `signal` before it returns.
void RaiseInSync(int signal, int nth = 1);

}  // namespace kavu::test
