/*
 * Links named objects into a tree and derives world poses, lookups and active states from it. Each
 * node stores only local values; world values come from walking up the parent links, with matrices
 * cached and checked by version. Ownership runs down the tree, so moving a node takes its
 * unique_ptr out of one list and puts it in another. Changes of placement or active flag end in
 * UpdateActiveInHierarchy, which has Engine run the components' enable or disable steps. The
 * parent link and scene are set before that call, so those steps see the object in its new place.
 */
#include "platform/engine/GameObject.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"

namespace sr {

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }
int Transform::childCount() const { return int(owner_->children_.size()); }
Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_->children_[size_t(index)]->transform_;
}
Transform* Transform::Find(std::string_view path) const {
    GameObject* o = owner_->FindChild(path);
    return o ? &o->transform_ : nullptr;
}

// Each rotation column is scaled by its own axis, so scale acts before rotation and translation
// last. With no rotation, scale (2,1,1) and position (5,0,0), the point (1,0,0) maps to (7,0,0).
Mat4 Transform::LocalMatrix() const {
    // translate x rotate x scale, written out: the same values without the
    // two full matrix products.
    const glm::mat3 r = glm::mat3_cast(localRotation);
    Mat4 m;
    m[0] = Vec4(r[0] * localScale.x, 0.f);
    m[1] = Vec4(r[1] * localScale.y, 0.f);
    m[2] = Vec4(r[2] * localScale.z, 0.f);
    m[3] = Vec4(localPosition, 1.f);
    return m;
}

namespace {
// a x b for two matrices whose last rows are (0, 0, 0, 1), as every world
// matrix here is: the terms that multiply those zeros are left out.
Mat4 AffineProduct(const Mat4& a, const Mat4& b) {
    Mat4 m;
    for (int j = 0; j < 3; ++j) m[j] = a[0] * b[j][0] + a[1] * b[j][1] + a[2] * b[j][2];
    // Only the fourth column is a point, so only it picks up a's translation; the first three are
    // directions.
    m[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
    return m;
}
} // namespace

const Mat4& Transform::World() const {
    const Transform* p = parent();
    const Mat4* parentWorld = p ? &p->World() : nullptr;
    // Read after p->World(), which may have just rebuilt the parent under a new version. Read
    // earlier, the old number could still match and leave this matrix stale.
    const uint64_t parentVersion = p ? p->cache_.version : 0;
    WorldCache& c = cache_;
    if (c.version != 0 && c.parent == p && c.parentVersion == parentVersion && c.position == localPosition &&
        c.rotation == localRotation && c.scale == localScale) {
        return c.matrix;
    }
    // Versions are unique across all transforms, so a parent replaced by
    // another at the same address never passes for the old one.
    static uint64_t lastVersion = 0;
    c.matrix = parentWorld ? AffineProduct(*parentWorld, LocalMatrix()) : LocalMatrix();
    c.position = localPosition;
    c.rotation = localRotation;
    c.scale = localScale;
    c.parent = p;
    c.parentVersion = parentVersion;
    // Counting starts at 1, which leaves 0 free to mean "never built" here and "no parent" in
    // parentVersion.
    c.version = ++lastVersion;
    return c.matrix;
}

Mat4 Transform::localToWorldMatrix() const { return World(); }

Mat4 Transform::worldToLocalMatrix() const {
    // A world matrix's version names its values for good, so the inverses of
    // the last few are kept by version.
    struct Kept {
        uint64_t version = 0;
        Mat4 inverse{1.f};
    };
    // Shared by all transforms on the thread. Empty slots hold version 0, which no built matrix
    // has, so they never match.
    thread_local Kept kept[8];
    thread_local unsigned next = 0;
    // World() has to run before cache_.version is read, since it may rebuild the matrix and change
    // the version.
    const Mat4& world = World();
    const uint64_t version = cache_.version;
    for (const Kept& k : kept) {
        if (k.version == version) return k.inverse;
    }
    // Slots are replaced in turn: the ninth different version overwrites the first one kept.
    Kept& k = kept[next++ % 8];
    k.version = version;
    k.inverse = glm::inverse(world);
    return k.inverse;
}

// localPosition is measured in the parent's space, so this object's own rotation and scale play no
// part. Under an unrotated parent at (10,0,0) with scale 2, local (3,0,0) gives world (16,0,0).
Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? Vec3(p->World() * Vec4(localPosition, 1.f)) : localPosition;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* p = parent();
    localPosition = p ? Vec3(p->worldToLocalMatrix() * Vec4(world, 1.f)) : world;
}

Quat Transform::rotation() const {
    Quat q = localRotation;
    // Each ancestor goes on the left, so the root's rotation is applied last. Scale is left out
    // entirely.
    for (const GameObject* p = owner_->parent_; p; p = p->parent_) q = p->transform_.localRotation * q;
    return q;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = parent();
    // World is parent times local, so the parent's inverse on the left leaves the local part.
    // Normalizing stops rounding errors from building up over repeated writes.
    localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
Vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) { localRotation = QuatFromEuler(degrees); }

// Multiplies scales axis by axis and ignores rotations between levels, so it is only approximate
// when a rotated child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const GameObject* p = owner_->parent_; p; p = p->parent_) s *= p->transform_.localScale;
    return s;
}

Vec3 Transform::right() const { return rotation() * kRight; }
Vec3 Transform::up() const { return rotation() * kUp; }
Vec3 Transform::forward() const { return rotation() * kForward; }

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled, so the distance moved is in world
    // units either way.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    const Quat r = QuatFromEuler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    if (worldSpace) SetRotation(r * rotation());
    else localRotation = glm::normalize(localRotation * r);
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    SetRotation(LookRotation(worldTarget - position(), worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(World() * Vec4(local, 1.f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}
// Only rotation is applied, so the vector keeps its length whatever the scale and ignores
// position.
Vec3 Transform::TransformDirection(const Vec3& local) const { return rotation() * local; }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = owner_;
    GameObject* target = newParent ? newParent->owner_ : nullptr;
    if (target == self->parent_) return;
    // The walk starts at the target itself, so parenting an object to itself is refused as well. A
    // cycle would make every walk up the parents endless.
    for (GameObject* p = target; p; p = p->parent_) {
        if (p == self) {
            Log::Warning("cannot parent '" + self->name + "' under its own child");
            return;
        }
    }
    // Taken before detaching, because these values depend on the old parent chain.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();

    std::unique_ptr<GameObject> owned;
    if (GameObject* old = self->parent_) {
        auto& siblings = old->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == self; });
        // Ownership is moved out before the erase; erasing a slot that still owned the object
        // would destroy it.
        owned = std::move(*it);
        siblings.erase(it);
        self->parent_ = nullptr;
    } else if (self->scene_) {
        owned = Engine::Get().TakeRoot(self);
    } else {
        Log::Warning("'" + self->name + "' has no owner to move from");
        return;
    }

    // An object becoming a root stays in its current scene, or goes to the active scene if it had
    // none.
    Scene* scene = target ? target->scene_ : (self->scene_ ? self->scene_ : &Engine::Get().ActiveScene());
    if (target) {
        self->parent_ = target;
        target->children_.push_back(std::move(owned));
        self->SetScene(target->scene_);
    } else {
        Engine::Get().AddRoot(std::move(owned), scene);
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vec3 ps = target ? target->transform_.lossyScale() : Vec3(1.f);
        // Divides the new parent's scale out: world 6 under a parent of 2 gives local 3. The floor
        // keeps a parent scale of zero from dividing by zero.
        localScale = ws / glm::max(ps, Vec3(1e-6f));
    }
    const bool parentActive = target ? target->activeInHierarchy_ : (self->scene_ != nullptr);
    // Steps run only if the effective state changes, so a move between two active parents triggers
    // none.
    self->UpdateActiveInHierarchy(parentActive, true);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)) { transform_.owner_ = this; }

GameObject::~GameObject() {
    // Children first, then components; none of their lifecycle steps run here.
    children_.clear();
    // Cleared by hand because members are otherwise destroyed in reverse order of declaration,
    // components before children.
    components_.clear();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The flag is still recorded on an object being destroyed, but no enable or disable steps run.
    if (IsDestroying()) return;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
    UpdateActiveInHierarchy(parentActive, true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive, bool runLifecycle) {
    const bool now = parentActive && activeSelf_;
    // Descendants depend on this value alone and their own flags, so an unchanged result ends the
    // recursion. A child switched off by itself stays off when its parent turns on.
    if (now == activeInHierarchy_) return;
    // Set before any step runs, so steps read the new state and a nested call can tell that it is
    // changing it.
    activeInHierarchy_ = now;
    if (runLifecycle) {
        // Index loops: a step may add components or children.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->IsDestroying()) continue;
            if (now) Engine::Get().RunEnable(c);
            else Engine::Get().RunDisable(c);
            // The nested call has already carried the newer state through the components and
            // children; going on would apply the outdated one.
            if (activeInHierarchy_ != now) return; // a step flipped us back
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now, runLifecycle);
}

void GameObject::SetScene(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetScene(scene);
}

// An empty path returns this object. Inactive children are found too. The first child with a
// matching name is taken without backtracking, so "A/B" fails if the first A has no B, even when a
// second A does.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent_;
            if (!at) return nullptr;
            continue;
        }
        const GameObject* next = nullptr;
        for (const auto& c : at->children_) {
            if (c->name == part && !c->IsDestroying()) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

namespace {

// Depth first, parent before children. An inactive object hides its whole subtree from the search.
GameObject* FindByName(GameObject* o, std::string_view n) {
    if (!o->activeInHierarchy() || o->IsDestroying()) return nullptr;
    if (o->name == n) return o;
    for (const auto& c : o->children()) {
        if (GameObject* f = FindByName(c.get(), n)) return f;
    }
    return nullptr;
}

// Visits the active scene's roots before the persistent ones, until fn returns true.
template <class Fn>
void ForEachLoadedRoot(Fn&& fn) {
    Engine& e = Engine::Get();
    for (const auto& r : e.ActiveScene().roots()) {
        if (fn(r.get())) return;
    }
    for (const auto& r : e.PersistentScene().roots()) {
        if (fn(r.get())) return;
    }
}

void CollectTagged(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o->activeInHierarchy() || o->IsDestroying()) return;
    if (o->tag == tag) out.push_back(o);
    for (const auto& c : o->children()) CollectTagged(c.get(), tag, out);
}

} // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    GameObject* found = nullptr;
    std::string_view path = nameOrPath;
    // A leading slash is dropped, so "/Door" is searched as a plain name at any depth.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = path.substr(0, slash);
        ForEachLoadedRoot([&](GameObject* r) {
            if (r->name != rootName || r->IsDestroying()) return false;
            GameObject* o = r->FindChild(path.substr(slash + 1));
            if (o && o->activeInHierarchy()) found = o;
            // Returning false on a miss lets another root of the same name be tried.
            return found != nullptr;
        });
        return found;
    }
    ForEachLoadedRoot([&](GameObject* r) {
        found = FindByName(r, path);
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachLoadedRoot([&](GameObject* r) {
        CollectTagged(r, tag, out);
        return false;
    });
    return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

GameObject* GameObject::Create(const std::string& n, Transform* parent) {
    auto owned = std::make_unique<GameObject>(n);
    GameObject* o = owned.get();
    if (parent) {
        GameObject& p = parent->gameObject();
        o->parent_ = &p;
        o->SetScene(p.scene_);
        p.children_.push_back(std::move(owned));
        // There are no components yet, so this only settles the active flag; under an inactive
        // parent it stays false.
        o->UpdateActiveInHierarchy(p.activeInHierarchy_, true);
    } else {
        Engine::Get().AddRoot(std::move(owned), &Engine::Get().ActiveScene());
        o->UpdateActiveInHierarchy(true, true);
    }
    return o;
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child, bool runLifecycle) {
    GameObject* c = child.get();
    c->parent_ = this;
    c->SetScene(scene_);
    children_.push_back(std::move(child));
    // Without runLifecycle the flags are still updated through the subtree, but no enable steps
    // run.
    c->UpdateActiveInHierarchy(activeInHierarchy_ && !IsDestroying(), runLifecycle);
    return c;
}

Component* GameObject::AddComponent(const ClassInfo& cls) {
    if (!cls.createComponent) {
        Log::Warning("cannot add component '" + cls.name + "': not a component class");
        return nullptr;
    }
    return AddExisting(cls.createComponent());
}

Component* GameObject::AddExisting(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    // Raised before RunEnable, so code run by that step already sees that the component list
    // changed.
    ++componentsVersion_;
    // On an inactive object the enable step waits until UpdateActiveInHierarchy turns the object
    // on.
    if (activeInHierarchy_ && !IsDestroying()) Engine::Get().RunEnable(c);
    return c;
}

void GameObject::SendMessage(std::string_view op, const Arg& arg, bool requireReceiver) {
    bool received = false;
    // Walked by index because an operation may add components; those added are reached in this
    // same pass.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroying()) continue;
        const OpInfo* info = c->GetClass().FindOp(op);
        if (!info) continue;
        received = true;
        c->CallOp(op, arg);
    }
    if (!received && requireReceiver) {
        Log::Warning("SendMessage " + std::string(op) + " has no receiver on '" + name + "'");
    }
}

void GameObject::BroadcastMessage(std::string_view op, const Arg& arg) {
    // Receivers are optional here, so nodes without the operation log nothing. Inactive objects
    // get the message too.
    SendMessage(op, arg, false);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->BroadcastMessage(op, arg);
}

void Destroy(GameObject* object, float delay) {
    // Only schedules the destruction, so the pointer stays usable for the rest of the calling
    // step. Null is ignored.
    if (object) Engine::Get().ScheduleDestroy(object, delay);
}
void Destroy(Component* component, float delay) {
    if (component) Engine::Get().ScheduleDestroy(component, delay);
}
void DontDestroyOnLoad(GameObject* object) {
    if (object) Engine::Get().MakePersistent(object);
}

} // namespace sr
