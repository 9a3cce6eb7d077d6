// The render layer's classes: meshes, materials, textures, renderers, cameras.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterRenderModule();

} // namespace sr
