// FocusNavigator: every screen works without a pointer. The arrow keys (and a
// pad's d-pad, which the window backend reports as arrows) move a visible
// focus frame between the buttons a finger could press now on the topmost
// screen, to the nearest one in the pressed direction; Return or the pad's A
// presses the focused one as a tap would; Escape or the pad's B presses the
// screen's back button (one named "Back", "Close", "No", "NoThanks",
// "Cancel" or "Okay", in that order), which goes back one panel or closes the
// pop-up on top.
//
// "Topmost screen": the highest shown canvas that has a button a finger could
// reach (a button covered by a dialog's shade is out, as it is for a finger).
// A canvas with keyNavigation off (the driving HUD, where the arrows steer)
// stops the navigator while it is on top. Typing in an input field leaves the
// keys to the field. The frame shows from the first navigation key until the
// next pointer press.
// An engine subsystem, made with the first canvas; headless runs pay one key
// check a frame.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class Canvas;
class Selectable;

class FocusNavigator : public Subsystem {
public:
    enum class Direction { Up, Down, Left, Right };

    int Order() const override { return 110; } // after the UI's own pass
    bool RunsWhileSuspended() const override { return false; }
    void EarlyUpdate() override;
    void PostLateUpdate() override;
    void OnSceneUnload() override;

    // The focused button, or null.
    Selectable* focused() const;
    bool showing() const { return keyMode_ && focused(); }

    // What the keys do, for tests and tools as well.
    void Move(Direction direction);
    void PressFocused();
    // Presses the topmost screen's back button; false when it has none.
    bool Back();

    // The buttons a finger could press now on the topmost navigable screen.
    std::vector<Selectable*> Candidates();

private:
    Selectable* Default(const std::vector<Selectable*>& candidates) const;
    Handle<Selectable> focus_;
    bool keyMode_ = false;
};

} // namespace sr
