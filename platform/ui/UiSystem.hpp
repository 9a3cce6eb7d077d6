// UiSystem: the UI's part of the frame. Owns the list of shown canvases, the
// per-pointer press and drag state, the focused input field and the laid-out
// element list of the frame.
//
//   EarlyUpdate    runs each pointer (the mouse and every finger, independently):
//                  down on an element presses the first PointerTarget at or
//                  above it (a button), moving off it releases it without a
//                  click, lifting on it releases and clicks; drags go to the
//                  first DragHandler at or above it. Then typing into the
//                  focused input field, then the mouse hover highlight.
//   PostLateUpdate when something draws this frame (UiDrawList::wanted), lays
//                  out (screens changed during the frame) and fills the UI
//                  draw list, canvases in sort order, each in tree order.
//
// Layout also runs on demand: once a frame has begun (or a frame ended
// without drawing), the layout counts as stale, and the first read of what it
// makes lays everything out again before answering: a RectTransform's
// rectangle, screen matrix or window corners, a Selectable's IsInteractable,
// a hit test, a tap point. So a headless frame that nobody reads lays nothing
// out, and a reader still sees every change made before the read (in an
// earlier frame, or in this one before the first read). What a layout sets
// besides its results - slider and input-field visuals, button tints, scroll
// clamping, localPosition kept in step - waits for that read or the next draw.
//
// A layout keeps, per element, the components it uses and the matrix it made,
// and checks them against the object's component list and the values they
// were made from (fields are written directly all over the game): an
// unchanged screen costs a walk with a few compares and allocates nothing.
//
// Hit tests run topmost first: the higher canvas sort order, then later
// siblings over earlier ones, then children over parents. An element takes
// part when it has an enabled Image or Text with raycastTarget and no canvas
// group above blocks raycasts; RectMask (and scroll views) clip it. A press on
// an element with no PointerTarget above it is taken by it (nothing behind
// gets it).
//
// The UI renders nothing itself: the renderer draws the UiDrawList after the
// 3D scene (the list empties itself at the start of each frame, so headless
// runs never grow it). Overlays drawn over the game's UI fill the list at a
// higher Order().
// Not for world-space UI: every canvas is a screen overlay.
#pragma once

#include <utility>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Math.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RectTransform.hpp"

namespace sr {

class Canvas;
class CanvasGroup;
class Graphic;
class InputField;
class PointerTarget;
class RectMask;
class ScrollRect;
class Selectable;
class Slider;

class UiSystem : public Subsystem {
public:
    // Window pixels a pointer moves before a drag (of a scroll view) begins.
    static constexpr float kDragThreshold = 10.f;

    int Order() const override { return 100; } // draws after cameras and animation moved things
    bool RunsWhileSuspended() const override { return true; } // keeps drawing under an ad's overlay
    void EarlyUpdate() override;
    void PostLateUpdate() override;
    void OnSceneUnload() override;

    UiSystem();
    ~UiSystem() override;

    // Lays every shown canvas out now: rectangles and window corners are then
    // current (tests and code that just built or moved elements).
    void LayoutNow();
    // Lays out when the last layout is stale (see above); cheap otherwise.
    void EnsureLayout() {
        if (stale_) Layout();
    }
    // How many layouts ran so far (tests and benches watch idle frames).
    uint64_t layouts() const { return layouts_; }
    // The topmost element taking hits at a window point, or null.
    GameObject* Raycast(Vec2 window);
    // The PointerTarget component a press at that point would reach, or null.
    Component* PointerTargetAt(Vec2 window);
    // Where a finger taps to press the UI object: the centre of its rect, in
    // window pixels (origin top left), after a fresh layout. False when the
    // object is hidden or has no area on screen. Whatever is topmost there
    // takes the tap.
    static bool TapPoint(GameObject& object, Vec2& point);
    // A finger's press and release at a window point, both seen by the next
    // pointer pass (this frame's, when called before the UI's early update).
    static void Tap(Vec2 point, int finger);
    // Taps the object at its TapPoint; false when it is not on screen.
    static bool Tap(GameObject& object, int finger);

    // The shown root canvases, bottom first (sort order, then the order shown).
    std::vector<Canvas*> ShownCanvases() const;

    InputField* focused() const;
    void SetFocus(InputField* field);

    // Canvas's.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

private:
    // The components of one element the layout and drawing use, looked up once
    // and kept while the object's component list stays the same. Where an
    // object has several of a kind, `more...` sends the pass to the full list.
    struct Slots {
        uint32_t version = 0; // the object's componentsVersion when filled
        RectTransform* rect = nullptr;
        CanvasGroup* group = nullptr;
        Graphic* graphic = nullptr;
        Selectable* selectable = nullptr;
        Slider* slider = nullptr;
        InputField* field = nullptr;
        RectMask* mask = nullptr;
        ScrollRect* scroll = nullptr;
        bool moreGroups = false;
        bool moreGraphics = false;
        bool moreSelectables = false;

        void Fill(const GameObject& object);
        // Still what a fresh look-up would find.
        bool Current(const GameObject& object) const;
    };
    struct Node {
        Handle<GameObject> object;
        Slots slots;
        // What the matrix was made from: the same parent matrix and local
        // values give the same matrix, so it is not made again.
        Mat4 parentMatrix{1.f};
        Vec3 localPosition{0.f};
        Quat localRotation{1.f, 0.f, 0.f, 0.f};
        Vec3 localScale{1.f};
        bool madeFromParent = false; // false for a canvas root: its matrix is the canvas's
        Mat4 matrix{1.f};
        UiRect rect;
        Vec4 clip{0.f, 0.f, 1e9f, 1e9f};
        float alpha = 1.f;
        float canvasScale = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool raycastable = false;
    };
    struct Context {
        Mat4 matrix{1.f};
        UiRect rect;
        Vec4 clip{0.f, 0.f, 1e9f, 1e9f};
        float alpha = 1.f;
        float canvasScale = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    struct PointerState {
        Handle<Component> press; // the PointerTarget pressed, while still held on it
        Handle<Component> drag;  // the DragHandler of the element pressed
        Vec2 pressPosition{0.f};
        Vec2 lastPosition{0.f};
        bool dragging = false;
    };

    void Layout();
    void MarkStale();
    void CollectShown(std::vector<Canvas*>& order) const;
    void Visit(GameObject& object, const Context& parent, bool canvasRoot);
    void Draw();
    int HitIndex(Vec2 window) const;
    Component* TargetUnder(Vec2 window);

    void RunPointers();
    void Press(int id, Vec2 position);
    void Move(int id, Vec2 position);
    void Release(int id, Vec2 position);
    void ReleasePress(PointerState& st, bool click);
    void UpdateHover();

    std::vector<Handle<Canvas>> canvases_;
    std::vector<Node> nodes_;
    // Last layout's nodes, matched by place in tree order to keep their slots
    // and matrices; the lists below are kept so a steady frame allocates nothing.
    std::vector<Node> previous_;
    std::vector<Canvas*> order_;
    std::vector<ScrollRect*> scrolls_;
    // Held pointers in id order, and this frame's copy of the input's (handlers
    // may feed input); both kept, so a tap allocates nothing.
    std::vector<std::pair<int, PointerState>> pointers_;
    std::vector<Pointer> framePointers_;
    std::vector<std::pair<int, PointerState>>::iterator FindPointer(int id);
    Handle<Selectable> hovered_;
    Handle<Component> focus_;
    float screenHeight_ = 1080.f;
    bool hadPointers_ = false; // a pointer was down or moving last frame
    bool stale_ = true;        // things may have changed since the last layout
    uint64_t layouts_ = 0;
};

// The topmost UI element taking hits at a window point (origin top left), or
// null; lays out first. For tests and tools.
GameObject* UiElementAt(Vec2 windowPoint);

} // namespace sr
