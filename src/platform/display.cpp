/*
 * Finds out whether a window can open before Qt is started, and makes the QApplication only then.
 * MissingDisplay looks just at whether the variables are set; a display that is named but cannot
 * be reached shows up later, as a fatal Qt message while the QApplication is constructed.
 * OpenApplication therefore puts startMessage in place for that time, and hands it the program's
 * name and the earlier handler through two variables of this file.
 */
#include "display.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace kd {

namespace {

// An empty variable counts as unset.
bool isSet(const char* v) {
    return v && *v;
}

const char* startingProgram = "";
QtMessageHandler previousHandler = nullptr;

// Qt ends with a fatal message, and abort, when no platform plugin starts.
void startMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s: cannot open a window: the display could not be reached; start it in a "
                     "graphical session\n",
                     startingProgram);
        // Ends the process at once, without destructors or exit handlers, before Qt gets to its
        // abort.
        std::_Exit(1);
    }
    if (previousHandler)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A "-platform" that is the last argument has no value and is passed over.
const char* platformArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    return nullptr;
}

} // namespace

std::optional<std::string> MissingDisplay(const char* platform, const char* display,
                                          const char* waylandDisplay) {
    if (!isSet(platform)) {
        if (isSet(display) || isSet(waylandDisplay)) return std::nullopt;
        return "cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set; start it in a "
               "graphical session";
    }
    std::vector<std::string_view> missing; // the variables, each once
    // One usable entry is enough: for "wayland;xcb" with only DISPLAY set, the first notes
    // WAYLAND_DISPLAY as missing and the second returns nothing.
    std::string_view list = platform;
    while (!list.empty()) {
        const auto end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        // Options may follow the name after a ':' and play no part here.
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (name.empty()) continue;
        std::string_view variable;
        const char* value = nullptr;
        if (name == "xcb") {
            variable = "DISPLAY";
            value = display;
        } else if (name.starts_with("wayland")) {
            variable = "WAYLAND_DISPLAY";
            value = waylandDisplay;
        } else {
            return std::nullopt; // offscreen, minimal, vnc, eglfs, linuxfb: no display server
        }
        if (isSet(value)) return std::nullopt;
        // "wayland;wayland-egl" would otherwise name WAYLAND_DISPLAY twice. With two possible
        // variables, the message below needs just its two forms.
        if (std::find(missing.begin(), missing.end(), variable) == missing.end())
            missing.push_back(variable);
    }
    if (missing.empty()) return std::nullopt; // an empty list: Qt's own default
    const std::string what = missing.size() == 1 ? std::string(missing[0]) + " is not set"
                                                 : "neither " + std::string(missing[0]) + " nor " +
                                                       std::string(missing[1]) + " is set";
    return "cannot open a window: " + what + " for the platform " + platform +
           "; start it in a graphical session";
}

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv, const char* program) {
    // The argument goes before the environment variable.
    const char* platform = platformArgument(argc, argv);
    if (!platform) platform = std::getenv("QT_QPA_PLATFORM");
    if (auto why =
            MissingDisplay(platform, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
        std::fprintf(stderr, "%s: %s\n", program, why->c_str());
        return nullptr;
    }
    startingProgram = program;
    previousHandler = qInstallMessageHandler(startMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    // From here on messages, fatal ones included, go to the earlier handler again.
    qInstallMessageHandler(previousHandler);
    return app;
}

} // namespace kd
