// Something on screen a finger or the mouse can press: UI buttons, toggles,
// on-screen pedals. The UI's hit test calls these, and so do test scripts that
// press an object by its path.
#pragma once

namespace sr {

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerClick() {}
};

} // namespace sr
