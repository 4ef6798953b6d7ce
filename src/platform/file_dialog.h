#pragma once

#include "services.h"

namespace kd {

// The Qt file-open dialog.
FileDialogService& QtFileDialogs();

} // namespace kd
