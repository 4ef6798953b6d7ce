// A server's iCalendar resource as the sync reads it before the exchange's
// import: split into components, its UID, its digest, a conflict copy. The
// copy of a component is one component again, with another UID.
#include "sync/sync_local.h"

#include <cstdlib>
#include <string>

using namespace kd::sync;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& c : SplitComponents(text)) {
        (void)ComponentKind(c);
        const std::string uid = ComponentUid(c);
        (void)ComponentDigest(c);
        const std::string copy = MarkConflict(c);
        if (SplitComponents(CalendarResource(copy)).size() != 1) std::abort();
        if (!uid.empty() && ComponentUid(copy) == uid) std::abort();
        (void)ResourceName(uid);
    }
    (void)ComponentDigest(text);
    (void)MarkConflict(text);
    return 0;
}
