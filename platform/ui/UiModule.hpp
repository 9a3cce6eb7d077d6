// The UI layer's classes: canvas, rect layout, text, image, buttons, sliders, toggles, input fields.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterUiModule();

} // namespace sr
