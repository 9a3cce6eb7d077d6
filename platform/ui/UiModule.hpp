// The UI layer's classes, as prefab files name them: Canvas, RectTransform,
// CanvasGroup, RectMask, Image, Text, Button, Toggle, ToggleGroup, Slider,
// InputField, ScrollRect, Joystick, UIAnimation. The per-frame work is
// UiSystem's (UiSystem.hpp); fades and anchored moves are UiTween's.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterUiModule();

} // namespace sr
