// RectMask: clips the drawing and the hit tests of its subtree to its own
// rectangle (its axis-aligned bounds in window pixels). A ScrollRect puts one
// on its viewport. No file fields.
#pragma once

#include "platform/engine/Component.hpp"

namespace sr {

class RectMask : public Component {
    SR_CLASS(RectMask, Component)
};

} // namespace sr
