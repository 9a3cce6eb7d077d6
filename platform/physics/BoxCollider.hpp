// BoxCollider: a box of `size` (full extents, metres, before the object's scale)
// centred at `center` in the object's frame. Course pieces, trigger zones, car
// bodies (several boxes on one Rigidbody make a compound) are all boxes.
#pragma once

#include "platform/physics/Collider.hpp"

namespace sr {

class BoxCollider : public Collider {
    SR_CLASS(BoxCollider, Collider)
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

    // File fields: "center", "size", and the Collider ones.
    void Reflect(Reflector& r) override;
    void LocalBox(Vec3& center, Vec3& size) const override {
        center = center_;
        size = size_;
    }

private:
    Vec3 center_{0.f};
    Vec3 size_{1.f};
};

} // namespace sr
