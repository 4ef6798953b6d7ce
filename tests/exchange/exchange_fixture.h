#pragma once

#include "exchange/exchange_cli.h"
#include "store/dates.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kd::test {

// A program folder and a second, empty one, with the command line run on
// either in a fixed zone at a fixed time.
struct ExchangeFolders {
    TempProgramFolder dir;
    std::filesystem::path other = dir.path() / "other";
    std::string zone = "Europe/Berlin";
    std::string out, err;

    ExchangeFolders() {
        std::filesystem::create_directories(other / "data");
        std::filesystem::create_directories(other / "config");
    }

    int run(const std::vector<std::string>& args, const std::filesystem::path& folder) {
        std::vector<std::string> all{"kestrelday"};
        all.insert(all.end(), args.begin(), args.end());
        std::ostringstream o, e;
        const auto code =
            exchange::RunCommandLine(all, folder, zone, {{2026, 12, 21}, 10, 0, 0}, o, e);
        out = o.str();
        err = e.str();
        return code ? *code : -1;
    }
    int run(const std::vector<std::string>& args) { return run(args, dir.path()); }

    // Every file of a data folder with its bytes.
    static std::map<std::string, std::string> dataFiles(const std::filesystem::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(folder / "data"))
            files[e.path().filename().string()] = readFile(e.path());
        return files;
    }

    std::filesystem::path file(const std::string& name, const std::string& bytes) {
        const std::filesystem::path p = dir.path() / name;
        writeFile(p, bytes);
        return p;
    }
};

// An iCalendar file around the given components.
inline std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n" + body +
           "END:VCALENDAR\r\n";
}

inline std::string Event(const std::string& uid, const std::string& props) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + props +
           "END:VEVENT\r\n";
}

} // namespace kd::test
