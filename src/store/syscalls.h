#pragma once

#include <cstddef>

// The system calls the file-system storage makes, each one passed through a
// hook first so a test can fail it, shorten it or end the process at it.
namespace kd::sys {

enum class Call {
    Open,
    Fstat,
    Stat,
    Read,
    Write,
    Fsync,
    Close,
    Truncate,
    Rename,
    Unlink,
    Link,
    Chmod
};

const char* callName(Call c);

class Hook {
public:
    virtual ~Hook() = default;
    // Called before c runs. Returns 0 to let it run or an errno value to make
    // it fail. For Read and Write, *len may be lowered to shorten the call.
    virtual int before(Call c, std::size_t* len) = 0;
};

// Installs h for every later call (nullptr removes it); returns the old one.
Hook* setHook(Hook* h);

} // namespace kd::sys
