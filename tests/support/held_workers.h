#pragma once

// Holds the workers of the named steps (platform/worker.h) until let go, as
// a file or a server's answer that takes long to read does: the first worker
// of each step waits, later ones of a step already held go on at once.
#include "platform/worker.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace kd::test {

class HeldWorkers {
public:
    explicit HeldWorkers(std::set<std::string> steps) : s_(std::make_shared<Shared>()) {
        s_->toHold = std::move(steps);
        SetWorkerStartHook([s = s_](const std::string& what) {
            std::unique_lock<std::mutex> l(s->m);
            if (s->all || !s->toHold.erase(what)) return;
            s->holding = what;
            s->cv.wait(l, [&] { return s->all || s->holding.empty(); });
            s->holding.clear();
        });
    }
    ~HeldWorkers() {
        letGoAll();
        SetWorkerStartHook({});
    }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    // The step a worker waits at now, or "".
    std::string holding() const {
        const std::lock_guard<std::mutex> l(s_->m);
        return s_->holding;
    }
    void letGo() {
        const std::lock_guard<std::mutex> l(s_->m);
        s_->holding.clear();
        s_->cv.notify_all();
    }
    void letGoAll() {
        const std::lock_guard<std::mutex> l(s_->m);
        s_->all = true;
        s_->cv.notify_all();
    }

private:
    // Shared with the hook, which a worker may still be in after this goes.
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        std::set<std::string> toHold;
        std::string holding;
        bool all = false;
    };
    std::shared_ptr<Shared> s_;
};

} // namespace kd::test
