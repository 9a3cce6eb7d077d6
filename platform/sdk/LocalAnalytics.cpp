#include "platform/sdk/LocalAnalytics.hpp"

#include "platform/sdk/AnalyticsFile.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace sr {

LocalAnalytics::LocalAnalytics(SdkRuntime& runtime) : runtime_(runtime) {
    runtime_.Post(kReadySeconds, [this] {
        ready_ = true;
        std::vector<std::function<void()>> waiting;
        waiting.swap(waiting_);
        for (auto& callback : waiting) {
            if (callback) callback();
        }
    });
}

LocalAnalytics& LocalAnalytics::Get() { return SdkRuntime::Get().analytics(); }

void LocalAnalytics::LogEvent(const std::string& name) { AnalyticsFile::Append("sdk", name, {}); }

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
    AnalyticsFile::Append("sdk", name, params);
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
