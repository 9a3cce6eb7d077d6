// VehicleLooks: what a car shows of its own state, beside the CarController on
// the car's root. Each frame it lights the brake lights while the car brakes
// (or the handbrake is pulled), the reverse lights while it backs up, and
// shows the exhaust flames, flickering, while nitrous burns, whoever drives
// (the player, the autopilot, a replay). The wheels' turning, steering and
// suspension are posed by the CarController from the wheel colliders.
//
// At start it also lets parts that look alike share one material
// (ShareMaterials: the four wheels draw as one instanced draw per part) and
// merges the body's fixed parts into one mesh per material (MergeStaticParts),
// so a car of forty parts costs about a dozen draws: the lights that switch
// stay parts of their own.
//
// Parts are found by name under the body: "BrakeLight..." and "ReverseLight..."
// (each kind shares one material, so one switch lights them all). File fields:
// "body" (default: the child "Model"), "flames" (default "NosFlames"),
// "flipModels" (the flip zones' copies of the car: each is merged the same way).
//
// Not for: physics (it never touches the rigid body or the wheels), sounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class CarController;
class Material;
class GameObject;

class VehicleLooks : public Component {
    SR_CLASS(VehicleLooks, Component)
public:
    Handle<GameObject> body;
    Handle<GameObject> flames;
    Handle<GameObject> flipModels;

    // Emission of a lit and an unlit brake light, a lit and an unlit reverse light.
    Color brakeOn{1.f, 0.08f, 0.06f, 1.f};
    Color brakeOff{0.25f, 0.f, 0.f, 1.f};
    Color reverseOn{0.95f, 0.95f, 0.9f, 1.f};
    Color reverseOff{0.f, 0.f, 0.f, 1.f};

    // What the lights show now (for tests and the HUD's debug read-out).
    bool brakeLit() const { return brakeLit_; }
    bool reverseLit() const { return reverseLit_; }
    bool flamesShown() const { return flamesShown_; }

    // Merges the mesh renderers under `root` that share a look (colour,
    // emission, texture, unlit) and a parent into one mesh each, drawn by one
    // renderer on a new child "Merged_<n>" of that parent (so a part that moves
    // with its parent still does); the parts' own renderers are switched off. Renderers whose object's name starts with one of `keep` stay as they
    // are (lights that switch). Costs one pass over the parts' vertices; call
    // once, after the parts are made (their Awake ran). Returns the number of
    // renderers switched off.
    static int MergeStaticParts(GameObject& root, const std::vector<std::string>& keep);
    // Renderers under `root` that draw alike (and whose names `keep` does not
    // name) take one material, so like parts (four tyres) go in one instanced
    // draw. Returns the number of distinct materials left.
    static int ShareMaterials(GameObject& root, const std::vector<std::string>& keep);
    // The names MergeStaticParts and ShareMaterials leave alone on a car.
    static const std::vector<std::string>& SwitchedParts();

    static void Describe(ClassBuilder<VehicleLooks>& c);
    void Reflect(Reflector& r) override;
    void Start() override;
    void LateUpdate() override;

private:
    void FindLights();

    Handle<CarController> car_;
    std::shared_ptr<Material> brakeMat_;
    std::shared_ptr<Material> reverseMat_;
    std::vector<Handle<GameObject>> flameParts_;
    std::vector<Vec3> flameScales_;
    bool brakeLit_ = false;
    bool reverseLit_ = false;
    bool flamesShown_ = false;
    float flicker_ = 0.f;
};

} // namespace sr
