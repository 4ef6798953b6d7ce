#pragma once

#include <chrono>
#include <functional>
#include <string>

class QObject;

namespace kd {

// Work on outside input (a file opened from the desktop, a server's answer)
// done off the program's thread, so that alarms and windows keep going
// however long it takes: work runs on a thread of its own, then then(true)
// on the program's thread once it is done, or then(false) once limit has
// passed without it (its end is then ignored). then is called once, and not
// at all when context (when given) has gone meanwhile. work shares with the
// program's thread only what the caller leaves alone until then is called,
// and reads stored files only (the storage may be read from any thread).
// what says what the work does, in plain words ("reading the file").
void RunInWorker(const std::string& what, std::chrono::milliseconds limit,
                 std::function<void()> work, std::function<void(bool inTime)> then,
                 QObject* context = nullptr);

// For tests: called on the worker thread with what, before each work.
void SetWorkerStartHook(std::function<void(const std::string& what)> hook);

} // namespace kd
