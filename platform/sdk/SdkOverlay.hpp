// SdkOverlay: draws what the local SDKs put over the game: shown banners and
// medium rectangles, the consent form, and a full-screen ad on top of all.
// A Subsystem that runs last in PostLateUpdate (and while the game is
// suspended), so the overlays land in the 2D draw list after the game's UI.
// Created by SdkRuntime; owns the painter (font and text pictures).
#pragma once

#include "platform/engine/Engine.hpp"
#include "platform/sdk/OverlayPainter.hpp"

namespace sr {

class SdkOverlay : public Subsystem {
public:
    static constexpr int kOrder = 100000;

    int Order() const override { return kOrder; }
    bool RunsWhileSuspended() const override { return true; }
    void PostLateUpdate() override;

private:
    OverlayPainter painter_;
};

} // namespace sr
