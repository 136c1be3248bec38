// The ends of the pipes between the program and the helper runs it starts: a helper takes the
// descriptor the launcher named in its environment, writes to a pipe whose reader may be gone,
// and either side closes its end.
#pragma once

#include <string>

namespace platform {

// The descriptor that the environment variable names, taken over: the variable is removed, and
// the descriptor is kept from the programs this process starts. -1 when the variable is absent,
// names no descriptor above 2 (up to 1023), or names one that is not open.
int TakeInheritedDescriptor(const char* variable);
// Writes bytes, as far as the reader takes them; a reader that has gone ends the write with
// EPIPE instead of ending this process by SIGPIPE. True when all of them went.
bool WriteToPipe(int fd, const std::string& bytes);
// Closes an end; -1 is ignored.
void ClosePipeEnd(int fd);

}  // namespace platform
