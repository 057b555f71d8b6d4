// Requests from outside to end the program (interrupt and terminate signals), taken by the main
// loop so that the program ends through its normal closing path.
#pragma once

namespace plat {

// Catches SIGINT and SIGTERM until ReleaseQuitSignals. The handler only records the request; the
// signal then has its default meaning again, so a second one ends the process at once.
void CatchQuitSignals();
// Gives both signals back the handling they had before; a request not taken yet is forgotten.
void ReleaseQuitSignals();
// True once for each request caught since the last call.
bool TakeQuitRequest();

}  // namespace plat
