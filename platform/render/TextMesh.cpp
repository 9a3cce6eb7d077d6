/*
 * Keeps a text's quad, material and picture ready for the renderer. Enabling the component lists
 * it with the renderer; disabling or destroying it takes it off again. Prepare draws the picture
 * anew only when text, boldness or outline changed, while a new colour just goes into the
 * material.
 */
#include "platform/render/TextMesh.hpp"

#include "platform/engine/Reflect.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/TextRaster.hpp"

namespace sr {
namespace {

// Rasterised this tall; the quad is scaled to `size` metres, so this only sets
// how crisp the letters stay up close.
constexpr int kPixelSize = 64;
constexpr int kOutlinePixels = 4;

} // namespace

SR_DEFINE_CLASS(TextMesh)

TextMesh::~TextMesh() {
    // Find, not Get: teardown must not create a renderer just to leave its list.
    if (Renderer* r = Renderer::Find()) r->Remove(this);
}

void TextMesh::Reflect(Reflector& r) {
    r("text", text);
    r("color", color);
    r("size", size);
    r("bold", bold);
    r("outline", outline);
}

void TextMesh::OnEnable() {
    if (Renderer* r = Renderer::Get()) r->Add(this);
}

void TextMesh::OnDisable() {
    if (Renderer* r = Renderer::Find()) r->Remove(this);
}

bool TextMesh::Prepare(std::shared_ptr<Mesh>& mesh, std::shared_ptr<Material>& material) {
    if (text.empty()) return false;
    if (!material_) {
        material_ = Material::Make(color, true);
        material_->transparent = true;
        quad_ = Mesh::Quad(Vec2{1.f});
    }
    // A failed attempt leaves hasPicture_ false, so the next call tries again even if the text is
    // unchanged.
    if (!hasPicture_ || rasterised_ != text || rasterisedBold_ != bold || rasterisedOutline_ != outline) {
        Renderer* r = Renderer::Get();
        auto picture =
            r ? r->text().Render(text, kPixelSize, material_->texture, bold, outline ? kOutlinePixels : 0) : nullptr;
        rasterised_ = text;
        rasterisedBold_ = bold;
        rasterisedOutline_ = outline;
        hasPicture_ = picture != nullptr;
        if (!picture) return false;
        material_->texture = picture;
        // A 256x64 picture gives 4.
        aspect_ = picture->height > 0 ? float(picture->width) / float(picture->height) : 1.f;
    }
    if (!hasPicture_) return false;
    material_->color = color;
    mesh = quad_;
    material = material_;
    return true;
}

} // namespace sr
