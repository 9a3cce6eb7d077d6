/*
 * Turns prefab JSON into GameObject trees and puts them in the world. BuildNode makes one object,
 * fills in its fields and components, then recurses into its children; references are queued in
 * the LoadContext and run once the tree they point into exists. Instantiate takes a prepared copy
 * or builds a tree, sets the root's pose, hands ownership to a parent or the active scene, and
 * only then activates it. Prepare does the building part ahead of time and leaves the copies with
 * the Engine, not yet activated.
 */
#include "platform/engine/Prefabs.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {
namespace detail {
namespace {

// The keys an object node may hold, sorted for the look-up.
constexpr std::string_view kNodeKeys[] = {"//",     "active",   "children", "components", "layer", "name",
                                          "position", "prefab", "rotation", "scale",      "tag",   "type"};

bool NodeKey(std::string_view key) {
    // Binary search works only while kNodeKeys stays in byte order; a new key put in the wrong
    // place could be reported as unknown although it is listed.
    return std::binary_search(std::begin(kNodeKeys), std::end(kNodeKeys), key);
}

void ReadTransformAndFlags(const nlohmann::json& node, GameObject& o, LoadContext& ctx, const std::string& where) {
    Reflector r(node, ctx, where, {});
    r("name", o.name);
    r("tag", o.tag);
    r("layer", o.layer);
    Transform& t = o.transform();
    r("position", t.localPosition);
    r("rotation", t.localRotation);
    r("scale", t.localScale);
    bool active = o.activeSelf();
    r("active", active);
    // Not through SetActive: nothing runs until the whole tree exists.
    o.SetActive(active);
}

// Objects nest at most this deep, counting into placed prefabs; deeper ones
// are left out (a file nested 100,000 deep would end the game's stack).
constexpr int kMaxDepth = 64;

// The prefabs being built right now, outermost first: a prefab that places
// itself, directly or through others, is left out where it comes round again.
struct BuildStack {
    // Counts the BuildNode calls now running, across nested prefabs too, because every call shares
    // the one static stack. Trees must therefore be built on one thread at a time.
    int depth = 0;
    std::vector<std::string> prefabs;
};

BuildStack& Stack() {
    static BuildStack stack;
    return stack;
}

struct DepthGuard {
    DepthGuard() { ++Stack().depth; }
    ~DepthGuard() { --Stack().depth; }
    // A copied guard would decrement twice for one increment, and the depth limit would drift.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

struct PrefabGuard {
    explicit PrefabGuard(const std::string& path) { Stack().prefabs.push_back(path); }
    ~PrefabGuard() { Stack().prefabs.pop_back(); }
    PrefabGuard(const PrefabGuard&) = delete;
    PrefabGuard& operator=(const PrefabGuard&) = delete;
};

bool Building(const std::string& path) {
    const auto& p = Stack().prefabs;
    return std::find(p.begin(), p.end(), path) != p.end();
}

// Every component of a finished tree, once (those it adds get it too).
void TellBuilt(GameObject& o) {
    // Indexed, with the size read again at each step, because OnBuilt may append components and a
    // held iterator could then dangle. An object's own components are told before those of its
    // children.
    for (size_t i = 0; i < o.components().size(); ++i) o.components()[i]->OnBuilt();
    for (const auto& child : o.children()) TellBuilt(*child);
}

} // namespace

std::unique_ptr<GameObject> BuildNode(const nlohmann::json& node, LoadContext& ctx, const std::string& where) {
    if (!node.is_object()) {
        ctx.Error(where, "an object node must be a JSON object");
        return nullptr;
    }
    // Tested before the guard adds this level, so 64 nested calls pass and the 65th is refused. A
    // placed prefab uses two levels for one object: the placing node and the prefab's root.
    if (Stack().depth >= kMaxDepth) {
        ctx.Error(where, "objects nested more than " + std::to_string(kMaxDepth) + " deep; the deeper ones are left out");
        return nullptr;
    }
    DepthGuard depth;
    std::unique_ptr<GameObject> obj;
    if (auto p = node.find("prefab"); p != node.end()) {
        // A prefab placed in this file: its own references resolve inside it.
        if (!p->is_string()) {
            ctx.Error(where, "field 'prefab' should be a resource path");
            return nullptr;
        }
        const std::string path = p->get<std::string>();
        if (Building(path)) {
            ctx.Error(where, "prefab \"" + path + "\" places itself; left out");
            return nullptr;
        }
        auto prefab = Resources::Load<Prefab>(path, false);
        if (!prefab) {
            ctx.Error(where, "no prefab \"" + path + "\"");
            return nullptr;
        }
        PrefabGuard building(path);
        // A context of its own makes errors name the prefab's file and keeps its references from
        // searching the outer tree. Its queue must run before this block ends, since `inner` and
        // whatever is still pending go with it; only the error count is passed on.
        LoadContext inner;
        inner.file = prefab->path + ".json";
        obj = BuildNode(prefab->root, inner, Resources::StringAt(prefab->root, "name", "root"));
        if (!obj) return nullptr;
        inner.prefabRoot = obj.get();
        inner.roots = {obj.get()};
        for (auto& fn : inner.pendingRefs) fn();
        ctx.errors += inner.errors;
    } else {
        obj = std::make_unique<GameObject>(Resources::StringAt(node, "name", "GameObject"));
    }
    // From here on both branches are treated alike: a placing node's fields, components and
    // children are applied on top of what the prefab already brought.
    ReadTransformAndFlags(node, *obj, ctx, where);
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!NodeKey(it.key())) ctx.Error(where, "unknown key '" + it.key() + "'");
    }
    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) ctx.Error(where, "'components' should be an array");
        else {
            for (const auto& cj : *comps) {
                const std::string type = Resources::StringAt(cj, "type", "");
                const ClassInfo* cls = type.empty() ? nullptr : ClassRegistry::Find(type);
                // Comes before the class check so that a \"type\" of the wrong JSON kind gets its
                // own message. Each rejected component is skipped alone, and the rest of the list
                // is still read.
                if (cj.is_object() && cj.contains("type") && !cj["type"].is_string()) {
                    ctx.Error(where, "a component's \"type\" should be a string; the component is left out");
                    continue;
                }
                if (!cls || !cls->createComponent) {
                    ctx.Error(where, type.empty() ? "a component without \"type\"" : "unknown component type '" + type + "'");
                    continue;
                }
                // The component is attached before its fields are read, so it stays on the object
                // even if Reflect throws. In that case the enabled flag and the unknown-field
                // check are skipped as well.
                Component* c = obj->AddComponent(*cls);
                Reflector r(cj, ctx, where, type);
                try {
                    c->Reflect(r);
                    bool enabled = true;
                    r("enabled", enabled);
                    c->SetEnabled(enabled);
                    r.ReportUnknownFields({"type", "//"});
                } catch (const nlohmann::json::exception& e) {
                    ctx.Error(where + " (" + type + ")", "unreadable fields (" + Resources::JsonError(e) + "); the rest keep their defaults");
                }
            }
        }
    }
    // Children come after the components, so Reflect runs before this node's own children exist. A
    // child that cannot be built is dropped without stopping its siblings.
    if (auto kids = node.find("children"); kids != node.end()) {
        if (!kids->is_array()) ctx.Error(where, "'children' should be an array");
        else {
            for (const auto& kj : *kids) {
                const std::string childName = Resources::StringAt(kj, "name", "?");
                if (auto child = BuildNode(kj, ctx, where + "/" + childName)) obj->AdoptChild(std::move(child));
            }
        }
    }
    // Depth 1 is the outermost call, so nodes inside it, nested prefabs included, do not announce
    // themselves a second time. Under BuildTree this precedes ResolveRefs, so OnBuilt cannot count
    // on the outer tree's references yet.
    if (Stack().depth == 1) TellBuilt(*obj);
    return obj;
}

} // namespace detail

namespace {

// The references inside a freshly built prefab tree, resolved from its root.
void ResolveRefs(GameObject* root, LoadContext& ctx) {
    // Root and roots must be set before the queue runs, as the look-ups start from them. Clearing
    // it afterwards keeps a reference from being resolved twice.
    ctx.prefabRoot = root;
    ctx.roots = {root};
    for (auto& fn : ctx.pendingRefs) fn();
    ctx.pendingRefs.clear();
}

// Puts a built tree in the world and wakes it.
GameObject* Place(std::unique_ptr<GameObject> obj, Transform* parent) {
    // Taken before the move empties `obj`. The returned pointer owns nothing; the tree belongs to
    // its new parent or to the scene.
    GameObject* o = obj.get();
    Engine& e = Engine::Get();
    if (parent && !parent->gameObject().IsDestroying()) {
        parent->gameObject().AdoptChild(std::move(obj), false);
    } else {
        e.AddRoot(std::move(obj), &e.ActiveScene());
    }
    e.Activate(o);
    return o;
}

} // namespace

namespace {

// The prefab's tree as a file gives it, references resolved, nothing awake.
std::unique_ptr<GameObject> BuildTree(const Prefab& prefab) {
    LoadContext ctx;
    ctx.file = prefab.path + ".json";
    std::unique_ptr<GameObject> obj;
    {
        // Registers the outermost prefab too. Without it, a prefab that places itself would be
        // built once more inside itself before Building caught the repeat.
        detail::PrefabGuard building(prefab.path);
        obj = detail::BuildNode(prefab.root, ctx, Resources::StringAt(prefab.root, "name", "root"));
    }
    if (obj) ResolveRefs(obj.get(), ctx);
    return obj;
}

// Builds the prefab's tree (or takes a copy prepared ahead), lets `pose` place
// its root, then puts it in the world.
template <class Pose>
GameObject* Build(const std::shared_ptr<Prefab>& prefab, Transform* parent, Pose&& pose) {
    if (!prefab) {
        Log::Warning("Instantiate: the prefab is null");
        return nullptr;
    }
    std::unique_ptr<GameObject> obj = Engine::Get().TakePrepared(prefab.get());
    if (!obj) obj = BuildTree(*prefab);
    if (!obj) return nullptr;
    // The pose is set before Place activates the tree, so components wake with the root already
    // where it belongs.
    pose(obj->transform());
    return Place(std::move(obj), parent);
}

} // namespace

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent) {
    return Build(prefab, parent, [](Transform&) {});
}

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    // Position and rotation are world values, as for any placement.
    return Build(prefab, parent, [&](Transform& t) {
        if (parent) {
            // Converts world values to the parent's space. With an unrotated parent at x = 10 and
            // scale 2, world x = 12 becomes local x = 1. The parent's scale must be non-zero on
            // every axis for the inverse to exist, and the new object still inherits that scale.
            const Mat4 inv = glm::inverse(parent->localToWorldMatrix());
            t.localPosition = Vec3(inv * Vec4(position, 1.f));
            t.localRotation = glm::normalize(glm::inverse(parent->rotation()) * rotation);
        } else {
            t.localPosition = position;
            t.localRotation = rotation;
        }
    });
}

GameObject* Instantiate(const std::string& prefabPath, Transform* parent) {
    auto prefab = Resources::Load<Prefab>(prefabPath);
    return prefab ? Instantiate(prefab, parent) : nullptr;
}

int Prepare(const std::shared_ptr<Prefab>& prefab, int count) {
    if (!prefab) return 0;
    Engine& e = Engine::Get();
    int made = 0;
    // `count` is the stock to reach, not the number to add: with 3 copies kept and a count of 5,
    // two are made and 2 is returned. A failed build has to end the loop, because the stock would
    // never grow.
    for (; int(e.preparedCount(prefab.get())) < count; ++made) {
        std::unique_ptr<GameObject> copy = BuildTree(*prefab);
        if (!copy) break;
        e.KeepPrepared(prefab, std::move(copy));
    }
    return made;
}

int Prepare(const std::string& prefabPath, int count) {
    return Prepare(Resources::Load<Prefab>(prefabPath), count);
}

} // namespace sr
