/*
 * Counts the calls that change files and makes one of them fail or end the process, while the
 * others go on to the real storage. The count is shared by all five operations.
 */
#include "faulty_storage.h"

#include <unistd.h>

namespace kd::test {

FaultyStorage::FaultyStorage(int failAtWrite, Mode mode) : failAt_(failAtWrite), mode_(mode) {}

bool FaultyStorage::trip() {
    // Counting starts at 1 and only the exact match trips, so calls after the failed one work
    // again.
    if (++writes_ != failAt_) return false;
    // _exit skips destructors and buffer flushing, so nothing gets tidied up on the way out.
    if (mode_ == Mode::Die) ::_exit(77);
    return true;
}

Status FaultyStorage::writeAt(const fs::path& p, std::uint64_t o, std::string_view d) {
    return trip() ? Status::Fail("injected failure") : real().writeAt(p, o, d);
}
Status FaultyStorage::append(const fs::path& p, std::string_view d, std::size_t r) {
    return trip() ? Status::Fail("injected failure") : real().append(p, d, r);
}
Status FaultyStorage::replace(const fs::path& t, std::string_view d, const fs::path& s) {
    return trip() ? Status::Fail("injected failure") : real().replace(t, d, s);
}
Status FaultyStorage::touch(const fs::path& p) {
    return trip() ? Status::Fail("injected failure") : real().touch(p);
}
Status FaultyStorage::remove(const fs::path& p) {
    return trip() ? Status::Fail("injected failure") : real().remove(p);
}

} // namespace kd::test
