// The audio layer's classes: clips, sources, the listener.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterAudioModule();

} // namespace sr
