// Random bytes as every file the search reads (schedule, recurring, To-Do,
// note, contact and Deskslip files), searched in every area for a text taken
// from the input; then the rows sorted by each column. A row must name a
// record of its file.
#include "memory_storage.h"
#include "search/search_engine.h"

#include <algorithm>

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::size_t n = in.empty() ? 0 : static_cast<unsigned char>(in[0]) % 24;
    std::string text = search::SearchTextOf(in.substr(std::min<std::size_t>(1, in.size()), n));
    const std::string bytes = in.substr(std::min(in.size(), 1 + n));
    const fs::path folder = fuzz::kFolder / "data";
    const char* names[] = {"dsch012001.vqd",  "dschEVERYDAY.vqd", "dtask012001.vqd",
                           "dnote012001.vqd", "addr.vqd",         "vqnotes.vqd"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        files.put(folder / names[i], bytes.substr(std::min(bytes.size(), i * 7)));
    const search::Sources src{fuzz::kFolder, search::ListDataFiles(folder)};
    if (text.empty()) text = "a";
    const search::Needle needle(text);
    for (int area = 1; area <= search::kAreaCount; ++area) {
        search::Outcome out = search::Search(area, src, needle);
        for (const search::Row& r : out.rows)
            if (r.recNum < 1 || static_cast<std::size_t>(r.recNum) > bytes.size() / 392 + 1)
                __builtin_trap();
        for (int c = 0; c < search::kColumnCount; ++c)
            search::SortRows(out.rows, c);
    }
    return 0;
}
