// GameObject: a named node of the scene tree with a Transform, an active flag,
// a tag and its components. A parent owns its children; a scene owns its roots.
// Reach objects you do not own through Handle<GameObject> (Handle.hpp); raw
// pointers are valid until the end of the frame they were obtained in.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/Math.hpp"

namespace sr {

class GameObject;
class Scene;

// Position, rotation and scale relative to the parent. World values are
// computed through the parents on each read; write them and the local values
// are solved for.
class Transform {
public:
    Vec3 localPosition{0.f};
    Quat localRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale{1.f};

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;
    // Re-parents. worldPositionStays keeps the world pose; otherwise the local
    // values are kept. Null makes the object a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // A child by name, or a descendant by "A/B/C" path; null when none.
    Transform* Find(std::string_view path) const;

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);
    Vec3 lossyScale() const;

    Vec3 right() const;
    Vec3 up() const;
    Vec3 forward() const;
    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp);

    Mat4 localToWorldMatrix() const;
    // The inverse of localToWorldMatrix(); the last few are kept, so code that
    // brings several points into one object's frame inverts it once.
    Mat4 worldToLocalMatrix() const;
    Mat4 LocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;
    Vec3 InverseTransformDirection(const Vec3& world) const;

private:
    friend class GameObject;
    // The world matrix, kept until this object's local values, its parent or
    // the parent's world matrix change. The local fields are written directly
    // all over the game, so the cache holds the values it was built from and
    // compares them; a parent that moved has a new version, which its whole
    // subtree sees on the next read.
    struct WorldCache {
        Mat4 matrix{1.f};
        Vec3 position{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
        Vec3 scale{1.f};
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        uint64_t version = 0; // 0: never built
    };
    const Mat4& World() const;
    GameObject* owner_ = nullptr;
    mutable WorldCache cache_;
};

namespace detail {
// A class with its own class info is found by walking class infos, which is
// much cheaper than dynamic_cast (a failed cast compares type names); others
// (interfaces, classes without SR_CLASS) by dynamic_cast.
template <class T>
concept HasOwnClassInfo = requires { typename T::ClassSelf; } && std::is_same_v<typename T::ClassSelf, T> &&
                          std::is_base_of_v<Component, T> && requires(Component* c) { static_cast<T*>(c); };
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (HasOwnClassInfo<T>) return c->GetClass().IsA(T::StaticClass()) ? static_cast<T*>(c) : nullptr;
    else return dynamic_cast<T*>(c);
}
} // namespace detail

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object; OnEnable/OnDisable run through the subtree at once.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // A child by name or a descendant by "A/B" path; null when none.
    GameObject* FindChild(std::string_view path) const;
    // "Root/Child/Leaf" from the scene root.
    std::string Path() const;
    Scene* scene() const { return scene_; }

    // The first active object of that name in the loaded scenes, or, for a path
    // "A/B", the object at that path from a root named A. Null when none.
    static GameObject* Find(std::string_view nameOrPath);
    // Every active object with this tag.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static GameObject* FindWithTag(std::string_view tag);

    // A new empty root object in the active scene.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

    Component* AddComponent(const ClassInfo& cls);
    template <ComponentType T>
    T* AddComponent() {
        return static_cast<T*>(AddExisting(std::unique_ptr<Component>(detail::NewComponent<T>())));
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->IsDestroying()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        }
        return out;
    }
    // The same components as GetComponents, without making a list: for steps
    // that run every frame. Components added while it is walked may be seen.
    template <class T>
    class ComponentView {
    public:
        struct Sentinel {};
        class Iterator {
        public:
            Iterator(const std::vector<std::unique_ptr<Component>>& all, size_t i) : all_(&all), i_(i) { Seek(); }
            T* operator*() const { return current_; }
            Iterator& operator++() {
                ++i_;
                Seek();
                return *this;
            }
            bool operator!=(Sentinel) const { return i_ < all_->size(); }

        private:
            void Seek() {
                for (; i_ < all_->size(); ++i_) {
                    Component* c = (*all_)[i_].get();
                    if ((current_ = detail::ComponentAs<T>(c)) && !c->IsDestroying()) return;
                }
            }
            const std::vector<std::unique_ptr<Component>>* all_;
            size_t i_;
            T* current_ = nullptr;
        };
        explicit ComponentView(const std::vector<std::unique_ptr<Component>>& all) : all_(all) {}
        Iterator begin() const { return Iterator(all_, 0); }
        Sentinel end() const { return {}; }

    private:
        const std::vector<std::unique_ptr<Component>>& all_;
    };
    template <class T>
    ComponentView<T> ComponentsOf() const {
        return ComponentView<T>(components_);
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added to or removed from this object:
    // lets per-frame passes keep the components they looked up.
    uint32_t componentsVersion() const { return componentsVersion_; }

    // Makes `child` (a fresh tree, not yet in a scene) a child of this object;
    // its lifecycle steps run now when runLifecycle is set and this is active.
    // Used by the loaders.
    GameObject* AdoptChild(std::unique_ptr<GameObject> child, bool runLifecycle = true);

    // Calls the named operation on every component of this object that has it.
    // Logs one line when none has it (unless requireReceiver is false).
    void SendMessage(std::string_view op, const Arg& arg = {}, bool requireReceiver = true);
    // The same through the whole subtree.
    void BroadcastMessage(std::string_view op, const Arg& arg = {});

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
    }
    Component* AddExisting(std::unique_ptr<Component> component);
    void SetScene(Scene* scene);
    void UpdateActiveInHierarchy(bool parentActive, bool runLifecycle);

    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentsVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // true once placed under an active parent or in a scene
};

// Marks an object (and every child) for destruction at the end of this frame,
// or after `delay` seconds of game time.
void Destroy(GameObject* object, float delay = 0.f);
void Destroy(Component* component, float delay = 0.f);
// Moves a root object to the persistent set that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

} // namespace sr
