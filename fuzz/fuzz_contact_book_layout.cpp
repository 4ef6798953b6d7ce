// The contact book's layout file of random bytes: read, then written back.
#include "memory_storage.h"
#include "store/contact_book_layout.h"

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    files.put(ContactBookLayoutPath(fuzz::kFolder),
              std::string(reinterpret_cast<const char*>(data), size));
    ContactBookLayout layout;
    if (ReadContactBookLayout(fuzz::kFolder, layout))
        (void)WriteContactBookLayout(fuzz::kFolder, layout);
    return 0;
}
