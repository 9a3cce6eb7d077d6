#include "platform/engine/Prefabs.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {
namespace detail {
namespace {

const std::set<std::string> kNodeKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                         "scale", "components", "children", "prefab", "type", "//"};

void ReadTransformAndFlags(const nlohmann::json& node, GameObject& o, LoadContext& ctx, const std::string& where) {
    Reflector r(node, ctx, where);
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

} // namespace

std::unique_ptr<GameObject> BuildNode(const nlohmann::json& node, LoadContext& ctx, const std::string& where) {
    if (!node.is_object()) {
        ctx.Error(where, "an object node must be a JSON object");
        return nullptr;
    }
    std::unique_ptr<GameObject> obj;
    if (auto p = node.find("prefab"); p != node.end()) {
        // A prefab placed in this file: its own references resolve inside it.
        if (!p->is_string()) {
            ctx.Error(where, "field 'prefab' should be a resource path");
            return nullptr;
        }
        auto prefab = Resources::Load<Prefab>(p->get<std::string>(), false);
        if (!prefab) {
            ctx.Error(where, "no prefab \"" + p->get<std::string>() + "\"");
            return nullptr;
        }
        LoadContext inner;
        inner.file = prefab->path + ".json";
        obj = BuildNode(prefab->root, inner, prefab->root.value("name", std::string("root")));
        if (!obj) return nullptr;
        inner.prefabRoot = obj.get();
        inner.roots = {obj.get()};
        for (auto& fn : inner.pendingRefs) fn();
        ctx.errors += inner.errors;
    } else {
        obj = std::make_unique<GameObject>(node.value("name", std::string("GameObject")));
    }
    ReadTransformAndFlags(node, *obj, ctx, where);
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!kNodeKeys.count(it.key())) ctx.Error(where, "unknown key '" + it.key() + "'");
    }
    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) ctx.Error(where, "'components' should be an array");
        else {
            for (const auto& cj : *comps) {
                const std::string type = cj.is_object() ? cj.value("type", std::string()) : std::string();
                const ClassInfo* cls = type.empty() ? nullptr : ClassRegistry::Find(type);
                if (!cls || !cls->createComponent) {
                    ctx.Error(where, type.empty() ? "a component without \"type\"" : "unknown component type '" + type + "'");
                    continue;
                }
                Component* c = obj->AddComponent(*cls);
                Reflector r(cj, ctx, where + " (" + type + ")");
                c->Reflect(r);
                bool enabled = true;
                r("enabled", enabled);
                c->SetEnabled(enabled);
                r.ReportUnknownFields({"type", "//"});
            }
        }
    }
    if (auto kids = node.find("children"); kids != node.end()) {
        if (!kids->is_array()) ctx.Error(where, "'children' should be an array");
        else {
            for (const auto& kj : *kids) {
                const std::string childName = kj.is_object() ? kj.value("name", std::string("?")) : std::string("?");
                if (auto child = BuildNode(kj, ctx, where + "/" + childName)) obj->AdoptChild(std::move(child));
            }
        }
    }
    return obj;
}

} // namespace detail

namespace {

GameObject* Place(std::unique_ptr<GameObject> obj, LoadContext& ctx, Transform* parent) {
    GameObject* o = obj.get();
    ctx.prefabRoot = o;
    ctx.roots = {o};
    for (auto& fn : ctx.pendingRefs) fn();
    ctx.pendingRefs.clear();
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

// Builds the prefab's tree, lets `pose` place its root, then puts it in the world.
template <class Pose>
GameObject* Build(const std::shared_ptr<Prefab>& prefab, Transform* parent, Pose&& pose) {
    if (!prefab) {
        Log::Warning("Instantiate: the prefab is null");
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = prefab->path + ".json";
    auto obj = detail::BuildNode(prefab->root, ctx, prefab->root.value("name", std::string("root")));
    if (!obj) return nullptr;
    pose(obj->transform());
    return Place(std::move(obj), ctx, parent);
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

} // namespace sr
