// The SDL2 window backend: an OpenGL 3.3 core window (only what GLES 3.0 also
// has), SDL events turned into input and application events, vsync, F11
// fullscreen, F12 screenshots.
#pragma once

#include <memory>

#include "platform/engine/Backend.hpp"

namespace sr {

// Null when no window can be made here.
std::unique_ptr<Backend> CreateWindowBackend();

} // namespace sr
