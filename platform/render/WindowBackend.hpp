// The SDL2 window backend: an OpenGL 3.3 core window (only what GLES 3.0 also
// has), SDL events turned into input and application events, vsync, F11
// fullscreen, F12 screenshots.
//
// Implemented:
//   window "Sky Ramps", 1280x720, resizable, high-DPI aware; F11 fullscreen
//   GL 3.3 core context, else GL ES 3.0 (phones; SKYRAMPS_GLES=1 asks for it
//     first on a desktop); the renderer's GlDevice is installed on it
//   vsync when the driver allows; without it, frames are paced at the
//     display's refresh rate (launch option "vsync" = "0": neither, run free)
//   keyboard -> Input keys, by physical position (scancodes)
//   mouse -> pointer -1 (left button); touch fingers -> pointers 0, 1, 2 ...
//     in window pixels, several at once; text typed -> Input::AddText
//   game controllers (plugged in at any time): left stick -> the "pad" source
//     of the Horizontal/Vertical axes (up is positive); A or right trigger = W
//     (gas), B or left trigger = S (brake), X = Space (handbrake), right
//     shoulder = LeftShift (nitrous), Start = Escape, d-pad = arrows; the
//     Joystick* keys as well
//   minimise/restore and the phone's background/foreground -> application
//     pause/resume; focus -> application focus; closing -> quit
//   window size -> Screen; links -> SDL_OpenURL
//   FrameTime: the measured time between frames, at most 0.25 s
//   F12 -> a PNG in the data directory; SaveScreenshot(file) after the last frame
// Not here: sound (platform/audio), the on-screen joystick (a UI component).
#pragma once

#include <memory>

#include "platform/engine/Backend.hpp"

namespace sr {

// Null when no window can be made here.
std::unique_ptr<Backend> CreateWindowBackend();

} // namespace sr
