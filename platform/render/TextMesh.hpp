// TextMesh: a line of text floating in the 3D scene, always turned to face the
// camera: read-outs above objects (a score over a coin, a name over a car).
// The text is rasterised (TextRaster) only when it changes; the colour tints
// it without a new picture. Drawn unlit and alpha blended, with the
// transparent things. Not for screen-space UI: that is the canvas's job.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

namespace sr {

class TextMesh : public Component {
    SR_CLASS(TextMesh, Component)
public:
    ~TextMesh() override;

    std::string text;
    Color color{1.f};
    float size = 0.5f; // line height in metres (times the object's scale)
    bool bold = false;
    bool outline = false; // a dark ring round the letters, to read against any background

    // File fields: "text", "color", "size", "bold", "outline".
    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    std::string DebugText() const override { return text; }

    // For the renderer: the quad and material of the current text (rasterised
    // now if the text changed), or false when there is nothing to draw.
    bool Prepare(std::shared_ptr<Mesh>& mesh, std::shared_ptr<Material>& material);
    // Width / height of the current picture (1 before the first one).
    float aspect() const { return aspect_; }

private:
    std::shared_ptr<Mesh> quad_;
    std::shared_ptr<Material> material_;
    std::string rasterised_;
    bool rasterisedBold_ = false, rasterisedOutline_ = false;
    bool hasPicture_ = false;
    float aspect_ = 1.f;
};

} // namespace sr
