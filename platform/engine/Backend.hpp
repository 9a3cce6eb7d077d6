// Backend: what stands between the loop and the machine: events, presenting,
// the frame clock. The SDL window backend lives in platform/render; the headless
// one here. The loop (app/Game) calls PollEvents, then the engine's frame, then
// the engine's Render and Present.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace sr {

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Init() = 0;
    // Feeds input and application events for the coming frame.
    virtual void PollEvents() = 0;
    // Seconds of the loop's clock the coming frame covers.
    virtual float FrameTime() = 0;
    virtual void Present() = 0;
    virtual bool SaveScreenshot(const std::string& /*file*/) { return false; }
    virtual bool headless() const = 0;
};

// No window, no sound device, a fixed frame time.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(float frameDt) : frameDt_(frameDt) {}
    bool Init() override { return true; }
    void PollEvents() override {}
    float FrameTime() override { return frameDt_; }
    void Present() override {}
    bool headless() const override { return true; }

private:
    float frameDt_;
};

// The command line's options that layers below the app read by name
// ("ads-fill", "consent-geo", "autoplay" ...). Empty when not given.
class LaunchOptions {
public:
    static void Set(const std::string& name, const std::string& value);
    static std::string Get(const std::string& name, const std::string& fallback = "");
    static bool Has(const std::string& name);
    static double GetNumber(const std::string& name, double fallback);
    static void Clear();
};

} // namespace sr
