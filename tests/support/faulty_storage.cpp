#include "faulty_storage.h"

#include <unistd.h>

namespace kd::test {

FaultyStorage::FaultyStorage(int failAtWrite, Mode mode)
    : real_(fileSystemStorage()), previous_(setStorage(this)), failAt_(failAtWrite), mode_(mode) {}

FaultyStorage::~FaultyStorage() { setStorage(previous_); }

bool FaultyStorage::trip() {
    if (++writes_ != failAt_) return false;
    if (mode_ == Mode::Die) ::_exit(77);
    return true;
}

Status FaultyStorage::writeAt(const fs::path& p, std::uint64_t o, std::string_view d) {
    return trip() ? Status::Fail("injected failure") : real_.writeAt(p, o, d);
}
Status FaultyStorage::replace(const fs::path& t, std::string_view d, const fs::path& s) {
    return trip() ? Status::Fail("injected failure") : real_.replace(t, d, s);
}
Status FaultyStorage::touch(const fs::path& p) {
    return trip() ? Status::Fail("injected failure") : real_.touch(p);
}
Status FaultyStorage::remove(const fs::path& p) {
    return trip() ? Status::Fail("injected failure") : real_.remove(p);
}

} // namespace kd::test
