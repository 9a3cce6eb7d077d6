// The audio layer's classes: clips, sources, the listener. AudioSystem
// (AudioSystem.hpp) is the engine subsystem behind them and owns the sound device.
#pragma once

namespace sr {

// Registers this layer's component and asset classes and the ".wav" and ".ogg"
// resource loaders. Called once at start-up by the app and by the test harness.
void RegisterAudioModule();

} // namespace sr
