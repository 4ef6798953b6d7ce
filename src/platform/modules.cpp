#include "platform/modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace kd {

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> folders() {
    std::vector<fs::path> out;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) out.push_back(self.parent_path());
    // Test programs live elsewhere in the build.
    out.push_back(KD_MODULE_DIR);
    return out;
}

} // namespace

void* ModuleEntry(const char* module, const char* symbol, std::string& why) {
    static std::mutex guard;
    static std::map<std::string, void*> loaded;
    const std::lock_guard lock(guard);
    void*& handle = loaded[module];
    if (!handle) {
        why.clear();
        for (const fs::path& dir : folders()) {
            const fs::path file = dir / (std::string("lib") + module + ".so");
            if (!fs::exists(file)) continue;
            // What the module shares with the program (the stores, the
            // services, the windows) binds to the program's own copy.
            handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle) break;
            why = ::dlerror();
        }
        if (!handle) {
            if (why.empty()) why = std::string("lib") + module + ".so is not installed";
            return nullptr;
        }
    }
    void* entry = ::dlsym(handle, symbol);
    if (!entry) why = ::dlerror();
    return entry;
}

} // namespace kd
