#pragma once

#include "sync/http_transport.h"

// The transport the running program's sync and the Sync tab's discovery use:
// Qt Network unless a test puts its own in (null puts Qt Network back).
namespace kd {

void UseProgramSyncTransport(sync::HttpTransport* transport);
// Forgets the running program (its shell, timer, password, told failure): a
// test's shell ends before the next test's.
void StopProgramSync();

} // namespace kd
