// UiDrawList: the 2D layer drawn over the 3D scene each frame: triangles in
// window pixels (origin top left), batched by texture and clip rectangle. The UI
// (and the ad overlays) fill it in PostLateUpdate; the renderer draws it after
// the scene and clears it. Headless runs fill it too and nothing draws it.
//
// Drawn in the order added, alpha blended (straight alpha: colour * texture),
// no depth. uv (0,0) is the top left of a texture (its first row). The clip
// rectangle is a scissor: pixels outside it are not touched. A new draw call
// starts whenever the texture or clip differs from the previous addition, so
// add things of one texture together where the look allows.
// The list is also emptied at the start of each frame, so a run with no
// renderer never grows it.
//
// Callers hand in plain Texture pointers, but the objects that own those
// pictures may die between filling and drawing: the engine reaps destroyed
// objects and switches scenes at the end of the frame, after the UI filled the
// list and before the renderer draws it. So each command holds a reference to
// its picture (when the picture lives in a shared_ptr, as all of the game's
// do) until the frame that uses it has been drawn; the renderer keeps the
// last frame's list, for redraws, until it builds the next one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class Texture;

struct UiVertex {
    Vec2 position{0.f}; // window pixels
    Vec2 uv{0.f};
    Color color{1.f};
};

struct UiDrawCommand {
    const Texture* texture = nullptr; // null: white
    std::shared_ptr<const Texture> keepAlive; // holds `texture` until this command is drawn
    Vec4 clip{0.f, 0.f, 1e9f, 1e9f}; // x, y, width, height in window pixels
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiDrawList : public Subsystem {
public:
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    // False while nothing will draw or read this frame's list (a headless run
    // without the stats overlay): adds are dropped, and producers with work of
    // their own (the UI's text pictures) skip it. The renderer sets it at the
    // start of each frame.
    bool wanted = true;
    // Set by a plain opaque rectangle over the whole screen (a menu's solid
    // backdrop): nothing of the 3D scene under the UI can show this frame, nor
    // anything the list holds before coverIndex (the last such rectangle's
    // first index).
    bool coversScreen = false;
    uint32_t coverIndex = 0;

    int Order() const override { return -1000; }
    bool RunsWhileSuspended() const override { return true; }
    void EarlyUpdate() override;

    // Appends a quad (corners clockwise from top left) to the current batch,
    // starting a new one when the texture or clip changes.
    void AddQuad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color, const Texture* texture,
                 const Vec4& clip = Vec4{0.f, 0.f, 1e9f, 1e9f});
    // Appends triangles (three indices each, into `verts`) to the current batch.
    void AddTriangles(const std::vector<UiVertex>& verts, const std::vector<uint32_t>& tris,
                      const Texture* texture, const Vec4& clip = Vec4{0.f, 0.f, 1e9f, 1e9f});
    // An axis-aligned rectangle (x, y, width, height); uvRect is (u0, v0, u1, v1).
    void AddRect(const Vec4& rect, const Color& color, const Texture* texture = nullptr,
                 const Vec4& uvRect = Vec4{0.f, 0.f, 1.f, 1.f}, const Vec4& clip = Vec4{0.f, 0.f, 1e9f, 1e9f});
    void Clear();

private:
    static bool CoversScreen(const Vec2 corners[4], const Color& color, const Texture* texture, const Vec4& clip);
    UiDrawCommand& Batch(const Texture* texture, const Vec4& clip);
};

} // namespace sr
