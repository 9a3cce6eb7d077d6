/*
 * Paints the local SDKs' views into the frame's 2D draw list through one shared painter; call
 * order is stacking order, and without a runtime or a list nothing is drawn.
 */
#include "platform/sdk/SdkOverlay.hpp"

#include "platform/render/UiDrawList.hpp"
#include "platform/sdk/LocalAdNetwork.hpp"
#include "platform/sdk/LocalConsent.hpp"
#include "platform/sdk/SdkRuntime.hpp"

namespace sr {

void SdkOverlay::PostLateUpdate() {
    Engine& engine = Engine::Get();
    SdkRuntime* runtime = engine.FindSubsystem<SdkRuntime>();
    UiDrawList* list = engine.FindSubsystem<UiDrawList>();
    if (!runtime || !list) return;
    painter_.Begin(*list);
    runtime->ads().DrawAdViews(painter_);
    runtime->consent().Draw(painter_);
    runtime->ads().DrawFullscreen(painter_);
}

} // namespace sr
