/*
 * Prepares a car's drawn parts once, then drives its lights and flames from the car's state each
 * frame. Start first gives each kind of light its common material, then shares materials among
 * parts that look alike, then merges fixed parts; the last two steps skip the names in
 * SwitchedParts. LateUpdate then needs to write only two emissions to switch the lights, and it
 * scales each flame from the size recorded at Start.
 */
#include "platform/vehicle/VehicleLooks.hpp"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshMerge.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sr {

SR_DEFINE_CLASS(VehicleLooks)

namespace {

// rfind limited to position 0 tests the prefix only, without scanning the rest of the name. An
// empty prefix matches any name, so an empty entry in a keep list would keep everything.
bool StartsWith(const std::string& name, const std::string& prefix) { return name.rfind(prefix, 0) == 0; }

bool Kept(const std::string& name, const std::vector<std::string>& keep) {
    for (const std::string& k : keep) {
        if (StartsWith(name, k)) return true;
    }
    return false;
}

} // namespace

const std::vector<std::string>& VehicleLooks::SwitchedParts() {
    static const std::vector<std::string> names{"BrakeLight", "ReverseLight"};
    return names;
}

int VehicleLooks::ShareMaterials(GameObject& root, const std::vector<std::string>& keep) {
    // The first material met with a given look becomes the one that later renderers of that look
    // take. Four tyres with four equal materials end with one map entry and three renderers
    // redirected. From then on, changing that material changes all of them.
    std::map<MaterialLook, std::shared_ptr<Material>> looks;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        if (!r->material || Kept(r->gameObject().name, keep)) continue;
        auto [it, added] = looks.try_emplace(LookOf(*r->material), r->material);
        if (!added) r->material = it->second;
    }
    return int(looks.size());
}

int VehicleLooks::MergeStaticParts(GameObject& root, const std::vector<std::string>& keep) {
    struct Group {
        GameObject* parent = nullptr;
        std::shared_ptr<Material> material;
        std::vector<MeshRenderer*> parts;
    };
    std::map<std::pair<GameObject*, MaterialLook>, Group> groups;
    std::vector<std::pair<GameObject*, MaterialLook>> order; // first seen first, so the result does not hang on pointers
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        GameObject& part = r->gameObject();
        // The root is skipped because its parent lies outside the tree being merged. Hidden or
        // disabled parts are skipped because the merged mesh would make them visible.
        if (&part == &root || !r->enabled() || !part.activeSelf() || !r->mesh || !r->material) continue;
        if (Kept(part.name, keep) || StartsWith(part.name, "Merged_")) continue;
        Transform* parent = part.transform().parent();
        if (!parent) continue;
        // The parent is part of the key, so two equal-looking parts under different parents stay
        // in separate meshes and can still move apart.
        auto key = std::make_pair(&parent->gameObject(), LookOf(*r->material));
        auto [it, added] = groups.try_emplace(key);
        if (added) {
            it->second.parent = key.first;
            it->second.material = r->material;
            order.push_back(key);
        }
        it->second.parts.push_back(r);
    }
    int switchedOff = 0;
    int n = 0;
    for (const auto& key : order) {
        Group& g = groups[key];
        // A lone part gains nothing from merging, so it keeps its own renderer and is not counted.
        // Groups of 4, 1 and 3 parts give Merged_0 and Merged_1 and a return value of 7.
        if (g.parts.size() < 2) continue;
        MergeRenderers(g.parts, *g.parent, "Merged_" + std::to_string(n++), g.material,
                       "(merged parts of " + root.name + ")");
        switchedOff += int(g.parts.size());
    }
    return switchedOff;
}

void VehicleLooks::Describe(ClassBuilder<VehicleLooks>&) {}

void VehicleLooks::Reflect(Reflector& r) {
    r("body", body);
    r("flames", flames);
    r("flipModels", flipModels);
    r("brakeOn", brakeOn);
    r("brakeOff", brakeOff);
    r("reverseOn", reverseOn);
    r("reverseOff", reverseOff);
}

void VehicleLooks::Start() {
    car_ = Handle<CarController>(gameObject().GetComponent<CarController>());
    // A body or flames object set beforehand wins; the lookup by name only fills an empty handle.
    if (!body) {
        if (GameObject* model = gameObject().FindChild("Model")) body = Handle<GameObject>(model);
    }
    if (!flames) {
        if (GameObject* f = gameObject().FindChild("NosFlames")) flames = Handle<GameObject>(f);
    }
    FindLights();
    ShareMaterials(gameObject(), SwitchedParts());
    if (GameObject* b = body.Get()) MergeStaticParts(*b, SwitchedParts());
    if (GameObject* holder = flipModels.Get()) {
        for (int i = 0; i < holder->transform().childCount(); ++i) {
            // Each copy is its own root, so the merged objects are added under the copy or deeper,
            // not under the holder, and the child count this loop runs on does not change.
            MergeStaticParts(holder->transform().GetChild(i)->gameObject(), SwitchedParts());
        }
    }
    if (GameObject* f = flames.Get()) {
        for (int i = 0; i < f->transform().childCount(); ++i) {
            Transform* part = f->transform().GetChild(i);
            // The two lists are filled in step: index i in flameScales_ is the resting size of
            // flameParts_[i], which LateUpdate relies on.
            flameParts_.push_back(Handle<GameObject>(&part->gameObject()));
            flameScales_.push_back(part->localScale);
        }
    }
}

// One material per kind of switched light. The brake lights may already share
// one (the trigger handler's); the reverse lights get one here.
void VehicleLooks::FindLights() {
    GameObject* b = body.Get();
    if (!b) return;
    for (MeshRenderer* r : b->GetComponentsInChildren<MeshRenderer>(true)) {
        const std::string& name = r->gameObject().name;
        std::shared_ptr<Material>* shared = nullptr;
        if (StartsWith(name, "BrakeLight")) shared = &brakeMat_;
        else if (StartsWith(name, "ReverseLight")) shared = &reverseMat_;
        if (!shared) continue;
        // The first light of a kind supplies the material for the rest, or a new white one when it
        // has none. With no such light the pointer stays null and LateUpdate skips it.
        if (!*shared) *shared = r->material ? r->material : Material::Make(Color{1.f});
        r->material = *shared;
    }
}

void VehicleLooks::LateUpdate() {
    const CarController* car = car_.Get();
    if (!car) return;
    const CarInput& in = car->useSharedInput ? CarController::sharedInput : car->input;
    // Held brake at a standstill backs the car up: that is reversing, not braking.
    reverseLit_ = car->forwardSpeed < -0.5f;
    // At -2 with the brake held only the reverse lights are lit; at -0.3 the brake lights still
    // are, as the car is not yet past the -0.5 threshold.
    brakeLit_ = !reverseLit_ && (in.brake > 0.f || in.handbrake > 0.f);
    if (brakeMat_) brakeMat_->emission = brakeLit_ ? brakeOn : brakeOff;
    if (reverseMat_) reverseMat_->emission = reverseLit_ ? reverseOn : reverseOff;

    flamesShown_ = car->boosting;
    GameObject* f = flames.Get();
    if (!f) return;
    if (f->activeSelf() != flamesShown_) f->SetActive(flamesShown_);
    if (!flamesShown_) return;
    // A flame that licks: its length wavers a few times a second, the two
    // pipes out of step.
    flicker_ += Time::deltaTime();
    for (size_t i = 0; i < flameParts_.size(); ++i) {
        GameObject* part = flameParts_[i].Get();
        if (!part) continue;
        const float t = flicker_ * 23.f + float(i) * 1.7f;
        // The two sines keep this between 0.48 and 1.12, so the length never reaches zero or
        // flips. Width and height follow weakly, between about 0.95 and 1.01 of their resting
        // size.
        const float wave = 0.8f + 0.2f * std::sin(t) + 0.12f * std::sin(t * 2.3f + 0.5f);
        // Starting from the recorded size rather than the current one keeps the factors from
        // piling up frame after frame.
        Vec3 s = flameScales_[i];
        s.z *= wave;
        s.x *= 0.9f + 0.1f * wave;
        s.y *= 0.9f + 0.1f * wave;
        part->transform().localScale = s;
    }
}

} // namespace sr
