#pragma once

class QWidget;

namespace kd {

// Shows, in one OK box, the file problems the stores noted since the last
// call (store/problems.h); nothing when there are none. Each problem is shown
// once per run.
void ShowFileProblems(QWidget* parent);

} // namespace kd
