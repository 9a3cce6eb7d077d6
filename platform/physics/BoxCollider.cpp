/*
 * Stores the box's centre and size and reports a real change through Collider::ShapeChanged;
 * setting an equal value returns early and asks for no rebuild.
 */
#include "platform/physics/BoxCollider.hpp"

#include "platform/engine/Reflect.hpp"

namespace sr {

SR_DEFINE_CLASS(BoxCollider)

void BoxCollider::SetCenter(const Vec3& center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

void BoxCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r("center", center_);
    r("size", size_);
}

} // namespace sr
