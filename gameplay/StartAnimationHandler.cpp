/*
 * Settles which start show a level plays and switches it on. Awake builds the shows from a data
 * set when the template lists none, places them, turns the saved counter into `index`, activates
 * that one entry and moves the counter on; Start then places them again and brings up the camera
 * rig. The methods called later look things up by `index`, so they rely on Awake having run.
 * `animationsObj`, `spawnPoint` and `cameraRigEffect` are parallel lists: the same position in
 * each belongs to the same variant.
 */
#include "gameplay/StartAnimationHandler.hpp"

#include <string>

#include "core/DB.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayLink.hpp"
#include "gameplay/HUDListner.hpp"
#include "gameplay/LevelHandler.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/render/MeshRenderer.hpp"

SR_DEFINE_CLASS(StartAnimationHandler)

namespace {

// Start cameras draw under the countdown's shots and the chase camera.
constexpr float kStartCameraDepth = 1.f;

// Null when there is no DB, so each caller has its own fallback: counter 0, level 0, or no
// counting.
Prefs_Data* Prefs() {
    DB* db = Toolbox::DB();
    return db ? &db->Prefs() : nullptr;
}

sr::GameObject* HiddenChild(const std::string& name, sr::GameObject& parent) {
    // Switched off right after creation, before the caller adds any component to it.
    sr::GameObject* o = sr::GameObject::Create(name, &parent.transform());
    o->SetActive(false);
    return o;
}

} // namespace

void StartAnimationHandler::Describe(sr::ClassBuilder<StartAnimationHandler>& c) {
    c.Op("IncrementLevelStartAnimation", &StartAnimationHandler::IncrementLevelStartAnimation);
    c.Op("EnableCurrentCameraRig", &StartAnimationHandler::EnableCurrentCameraRig);
    c.Op("PlayCurrentSoundEffect", &StartAnimationHandler::PlayCurrentSoundEffect);
}

void StartAnimationHandler::Reflect(sr::Reflector& r) {
    r("spawnPoint", spawnPoint);
    r("animationsObj", animationsObj);
    r("cameraRigEffect", cameraRigEffect);
    r("lh", lh);
    r("animations", animations);
}

void StartAnimationHandler::Awake() {
    // The level's start events begin: a skip of an earlier level is forgotten.
    HUDListner::skipped = false;
    // BuildShows fills `animationsObj` itself, so the list can still be empty below only if no set
    // was found or the set has no variants.
    if (animationsObj.empty()) BuildShows();
    PlaceShows();
    if (animationsObj.empty()) {
        sr::Log::Warning("StartAnimationHandler: the level " + gameObject().name + " has no start animation");
        return;
    }
    const Prefs_Data* p = Prefs();
    const int v = p ? p->lastLevelStartAnimation : 0;
    // Every level has at least three variants, so a counter that a level with
    // more of them left above 2 falls back to the second one.
    index = v > 2 ? 1 : v;
    // A negative counter passes the test above unchanged and is caught here, as is a counter of 2
    // on a template with only two variants.
    if (index < 0 || index >= int(animationsObj.size())) {
        sr::Log::Warning("StartAnimationHandler: no start animation " + std::to_string(index) + " on " +
                         gameObject().name + "; the first one plays");
        index = 0;
    }
    // Sets every entry both ways, so a variant the template left visible is hidden as well.
    for (size_t i = 0; i < animationsObj.size(); ++i) {
        if (sr::GameObject* o = animationsObj[i].Get()) o->SetActive(int(i) == index);
    }
    sr::Log::Info("Index: " + std::to_string(index));
    // Comes after `index` is fixed, so it only affects the next level start: with three variants
    // and a counter of 2, variant 2 plays now and 0 is stored.
    IncrementLevelStartAnimation();
}

void StartAnimationHandler::Start() {
    // The course's spawn point may not have been in the tree during Awake; PlaceShows does nothing
    // until it finds one, so calling it twice does no harm.
    PlaceShows();
    EnableCurrentCameraRig();
}

void StartAnimationHandler::IncrementLevelStartAnimation() {
    Prefs_Data* p = Prefs();
    if (!p) return;
    // Compared before adding, so a stored counter at the top of its range wraps to 0.
    const int v = p->lastLevelStartAnimation;
    // With three variants 0 becomes 1, 1 becomes 2 and 2 becomes 0; a 5 left by a longer list also
    // becomes 0. The cast to int matters for an empty list: the limit is then -1 and the counter
    // goes to 0, where an unsigned size would wrap to a huge number.
    p->lastLevelStartAnimation = v < 0 || v >= int(animationsObj.size()) - 1 ? 0 : v + 1;
}

void StartAnimationHandler::EnableCurrentCameraRig() {
    const Prefs_Data* p = Prefs();
    const int level = p ? p->Get_LastSelectedLevelOfCurrentGameMode() : 0;
    if (level < kFirstRigLevel) return;
    const int i = index > 2 ? 1 : index;
    if (i < 0 || i >= int(cameraRigEffect.size()) || !cameraRigEffect[size_t(i)]) {
        sr::Log::Warning("StartAnimationHandler: no camera rig " + std::to_string(i) + " on " + gameObject().name);
        return;
    }
    cameraRigEffect[size_t(i)]->SetActive(true);
}

sr::GameObject* StartAnimationHandler::GetSpawnPoint() const {
    // The lists come from separate template fields and may differ in length, so callers must be
    // ready for null.
    if (index < 0 || index >= int(spawnPoint.size())) return nullptr;
    return spawnPoint[size_t(index)].Get();
}

sr::GameObject* StartAnimationHandler::GetCurrentLevelCameraRig() const {
    if (index < 0 || index >= int(cameraRigEffect.size())) return nullptr;
    return cameraRigEffect[size_t(index)].Get();
}

void StartAnimationHandler::PlayCurrentSoundEffect() {
    SoundsManager* s = Toolbox::Soundmanager();
    if (!s || index < 0 || index >= int(s->startAnimationSound.size())) return;
    s->PlaySound(s->startAnimationSound[size_t(index)]);
}

void StartAnimationHandler::OnShowSkipped() {
    if (index < 0 || index >= int(animationsObj.size())) return;
    sr::GameObject* shown = animationsObj[size_t(index)].Get();
    // Variants with a StartAnimationVariant watch the skip flag themselves and keep their camera;
    // only the cameras of other shows are turned off here.
    if (!shown || shown->GetComponent<StartAnimationVariant>()) return;
    for (sr::Camera* cam : shown->GetComponentsInChildren<sr::Camera>(true)) cam->SetEnabled(false);
}

void StartAnimationHandler::BuildShows() {
    // A set named by the template wins; the default one is loaded only when there is none.
    if (!animations) animations = sr::Resources::Load<StartAnimationSet>(StartAnimationSet::kDefaultPath);
    if (!animations || animations->variants.empty()) return;
    sr::GameObject* shows = sr::GameObject::Create("StartAnimations", &transform());
    shows_ = shows;
    const auto& variants = animations->variants;
    const auto& rigs = animations->cameraRigs;
    for (size_t i = 0; i < variants.size(); ++i) {
        const std::string n = std::to_string(i);
        sr::GameObject* v = HiddenChild("Variant_" + n, *shows);
        auto* variant = v->AddComponent<StartAnimationVariant>();
        variant->data = variants[i];

        sr::GameObject* cam = sr::GameObject::Create("StartCamera", &v->transform());
        auto* lens = cam->AddComponent<sr::Camera>();
        lens->depth = kStartCameraDepth;
        lens->fieldOfView = variants[i].fieldOfView;
        variant->startCamera = lens;

        sr::GameObject* sp = sr::GameObject::Create("SpawnPoint", &v->transform());
        // A local offset, so the spawn point follows when PlaceShows moves the parent.
        sp->transform().localPosition = variants[i].carStart;

        animationsObj.emplace_back(v);
        spawnPoint.emplace_back(sp);
        if (!rigs.empty()) {
            sr::GameObject* r = HiddenChild("CameraRig_" + n, *shows);
            // Rigs are handed out in turn: two rigs over three variants give 0, 1, 0. Each variant
            // gets its own rig object, which keeps `cameraRigEffect` in step with `animationsObj`.
            r->AddComponent<StartCameraRig>()->rig = rigs[i % rigs.size()];
            cameraRigEffect.emplace_back(r);
            variant->rig = r;
        }
    }
}

void StartAnimationHandler::PlaceShows() {
    // Only BuildShows sets this handle, so variants the template brought itself are never moved.
    sr::GameObject* shows = shows_.Get();
    if (!shows) return;
    sr::GameObject* spawn = nullptr;
    // Climbs from this object towards the root and stops at the first tree that holds the spawn
    // point, so the nearest one wins over others higher up.
    for (sr::GameObject* o = &gameObject(); o && !spawn; o = o->parent()) {
        spawn = GameplayLink::FindInTree(o, "CarSpawnLevel");
    }
    if (!spawn) return;
    shows->transform().SetPosition(spawn->transform().position());
    shows->transform().SetRotation(spawn->transform().rotation());
}
