#include "session_bus.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kd {

std::optional<std::string> NoSessionBusAddress(const char* busAddress, const char* runtimeDir) {
    if (busAddress && *busAddress) return std::nullopt;
    // libdbus uses the user's bus socket there when no address is given.
    if (runtimeDir && *runtimeDir) {
        std::error_code ec;
        if (std::filesystem::is_socket(std::filesystem::path(runtimeDir) / "bus", ec))
            return std::nullopt;
    }
    // Under a file, so no socket can ever be made there.
    return std::string("unix:path=/dev/null/kestrelday-no-session-bus");
}

void PreventSessionBusAutolaunch() {
    if (const auto address = NoSessionBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                                 std::getenv("XDG_RUNTIME_DIR")))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
}

} // namespace kd
