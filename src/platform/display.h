#pragma once

#include <memory>
#include <optional>
#include <string>

class QApplication;

namespace kd {

// Why no window can open here, given the platform Qt is asked for (the
// -platform argument or QT_QPA_PLATFORM, a list separated by ';'; nullptr when
// neither is given: X11 or Wayland) and DISPLAY and WAYLAND_DISPLAY (nullptr
// when unset): the variables that are missing. Nothing when a window can open;
// a platform that needs no display server (offscreen, minimal, eglfs) always
// can. The launcher's script makes the same check before it fills a new
// program folder.
std::optional<std::string> MissingDisplay(const char* platform, const char* display,
                                          const char* waylandDisplay);

// Makes the QApplication of a program with windows. Without a display it says
// why on standard error as "<program>: ..." and returns nothing, before Qt
// would abort; when Qt cannot reach the display that is named, it says so and
// ends the process with 1.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv, const char* program);

// The launcher's question before it fills a new program folder: whether the
// display can be reached is known only once Qt has connected to it. The
// program answers with 0, or says why not and ends with 1.
inline constexpr const char* kCheckDisplaySwitch = "--check-display";

} // namespace kd
