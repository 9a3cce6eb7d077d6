/*
 * Routes each event either straight to the analytics file or into a memory queue, depending on the
 * network. Both LogEvent overloads go through Take, and SendWaiting later empties the queue that
 * Take filled. Readiness is a separate matter: a task posted by the constructor sets ready_ and
 * runs the callbacks OnReady had collected until then.
 */
#include "platform/sdk/LocalAnalytics.hpp"

#include <string>

#include "platform/engine/Application.hpp"
#include "platform/engine/Log.hpp"
#include "platform/sdk/AnalyticsFile.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace sr {

LocalAnalytics::LocalAnalytics(SdkRuntime& runtime) : runtime_(runtime) {
    runtime_.Post(kReadySeconds, [this] {
        ready_ = true;
        // The list is swapped out first so that a callback calling OnReady cannot grow the vector
        // under this loop.
        std::vector<std::function<void()>> waiting;
        waiting.swap(waiting_);
        for (auto& callback : waiting) {
            if (callback) callback();
        }
    });
}

LocalAnalytics& LocalAnalytics::Get() { return SdkRuntime::Get().analytics(); }

namespace {
bool Online() { return Application::internetReachability() != NetworkReachability::NotReachable; }
} // namespace

void LocalAnalytics::LogEvent(const std::string& name) { Take(name, {}); }

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) { Take(name, params); }

void LocalAnalytics::Take(const std::string& name, const std::vector<AnalyticsParam>& params) {
    // Once the network is back but SendWaiting has not run yet, new events still join the queue,
    // so the file keeps the order of logging.
    if (Online() && waiting_events_.empty()) {
        AnalyticsFile::Append("sdk", name, params);
        return;
    }
    if (waiting_events_.size() >= kMaxWaiting) {
        // Only the first drop logs; SendWaiting zeroes the count, so the next spell warns again.
        if (dropped_++ == 0) {
            Log::Warning("analytics: no network and " + std::to_string(kMaxWaiting) +
                         " events waiting; the oldest are dropped from now on");
        }
        waiting_events_.pop_front();
    }
    waiting_events_.push_back({name, params});
}

void LocalAnalytics::SendWaiting() {
    if (waiting_events_.empty() || !Online()) return;
    const size_t sent = waiting_events_.size();
    while (!waiting_events_.empty()) {
        const Event e = std::move(waiting_events_.front());
        waiting_events_.pop_front();
        AnalyticsFile::Append("sdk", e.name, e.params);
    }
    std::string line = "analytics: network back, " + std::to_string(sent) + " waiting events sent";
    if (dropped_ > 0) line += ", " + std::to_string(dropped_) + " dropped";
    Log::Info(line);
    dropped_ = 0;
}

void LocalAnalytics::OnReady(std::function<void()> callback) {
    if (!ready_) {
        waiting_.push_back(std::move(callback));
        return;
    }
    runtime_.Post(0.0, [callback = std::move(callback)] {
        if (callback) callback();
    });
}

} // namespace sr
