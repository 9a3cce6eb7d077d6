// Reflector: reads a component's or asset's editable fields from prefab, scene
// and data files. A class lists its fields once:
//
//   void Reflect(sr::Reflector& r) override {
//       r("speed", speed);              // number, bool, string, enum (as int)
//       r("tint", tint);                // Vec2/3/4 and Color ([r,g,b,a] or "#RRGGBB[AA]")
//       r("panel", panel);              // Handle<GameObject> or Handle<SomeComponent>:
//                                       //   a path inside the same file ("Panel/Button", "." = root)
//       r("clip", clip);                // shared_ptr<SomeAsset>: a resource path
//       r("panels", panels);            // std::vector of any of these
//   }
//
// A missing field keeps its default. A field of the wrong kind, an unknown field
// or a reference that finds nothing logs one line naming the file and the place,
// and the rest loads.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Resources.hpp"

namespace sr {

// Shared by every reflector of one file load: where we are, and the references
// still to resolve once the whole tree exists.
struct LoadContext {
    std::string file;                  // for log lines
    std::vector<GameObject*> roots;    // what "A/B" paths start from
    GameObject* prefabRoot = nullptr;  // what "." and relative paths start from
    std::vector<std::function<void()>> pendingRefs;
    int errors = 0;

    void Error(const std::string& where, const std::string& what);
    GameObject* Resolve(const std::string& path) const;
};

class Reflector {
public:
    Reflector(const nlohmann::json& fields, LoadContext& ctx, std::string where)
        : fields_(fields), ctx_(ctx), where_(std::move(where)) {}
    // The place is "<where> (<type>)", or `where` alone for an empty type, put
    // together only when a line names it (most fields load without one). Both
    // must outlive the reflector.
    Reflector(const nlohmann::json& fields, LoadContext& ctx, const std::string& where, std::string_view type)
        : fields_(fields), ctx_(ctx), whereBase_(&where), whereType_(type) {}

    template <class V>
    void operator()(const char* name, V& value) {
        auto it = fields_.find(name);
        if (it == fields_.end()) return;
        // Only the file's own keys matter to the unknown-field report, so the
        // values read are what is remembered (no string per field).
        Visit(&*it);
        Read(*it, value, name);
    }

    // Logs one line for every key of the file that no field read (nor `ignore`).
    void ReportUnknownFields(std::initializer_list<std::string_view> ignore);
    LoadContext& Context() { return ctx_; }
    const std::string& Where() const {
        if (whereBase_) {
            where_.reserve(whereBase_->size() + whereType_.size() + 3);
            where_.append(*whereBase_);
            if (!whereType_.empty()) where_.append(" (").append(whereType_).append(")");
            whereBase_ = nullptr;
        }
        return where_;
    }

private:
    void Visit(const nlohmann::json* value) {
        if (visitedCount_ < kInlineVisits) visitedInline_[visitedCount_] = value;
        else visitedMore_.push_back(value);
        ++visitedCount_;
    }
    bool Visited(const nlohmann::json* value) const;
    void Bad(std::string_view field, const char* expected);
    bool ReadNumber(const nlohmann::json& j, double& out, std::string_view field);
    bool ReadVec(const nlohmann::json& j, float* out, int n, std::string_view field);

    // A number the field's type can hold (finite, in range); otherwise one line
    // and the field keeps its value.
    template <class T>
    bool Fits(double d, std::string_view field) {
        bool ok = std::isfinite(d);
        if constexpr (std::is_integral_v<T>) {
            const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
            ok = ok && d < limit && d >= (std::is_signed_v<T> ? -limit : 0.0);
        } else {
            ok = ok && std::fabs(d) <= double(std::numeric_limits<T>::max());
        }
        if (!ok) Bad(field, "a number its field can hold");
        return ok;
    }

    template <class V>
    void Read(const nlohmann::json& j, V& value, std::string_view field) {
        if constexpr (std::is_same_v<V, bool>) {
            if (j.is_boolean()) value = j.get<bool>();
            else if (j.is_number_integer()) value = j.get<double>() != 0.0;
            else Bad(field, "true or false");
        } else if constexpr (std::is_enum_v<V>) {
            double d = 0;
            if (ReadNumber(j, d, field) && Fits<int>(d, field)) value = V(int(d));
        } else if constexpr (std::is_arithmetic_v<V>) {
            double d = 0;
            if (ReadNumber(j, d, field) && Fits<V>(d, field)) value = V(d);
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (j.is_string()) value = j.get<std::string>();
            else Bad(field, "a string");
        } else if constexpr (std::is_same_v<V, glm::vec2>) {
            ReadVec(j, &value.x, 2, field);
        } else if constexpr (std::is_same_v<V, glm::vec3>) {
            ReadVec(j, &value.x, 3, field);
        } else if constexpr (std::is_same_v<V, glm::vec4>) {
            ReadVec(j, &value.x, 4, field);
        } else if constexpr (std::is_same_v<V, glm::quat>) {
            glm::vec3 e{0.f};
            if (ReadVec(j, &e.x, 3, field)) value = QuatFromEuler(e);
        } else if constexpr (IsHandle<V>::value) {
            ReadHandle(j, value, field);
        } else if constexpr (IsSharedPtr<V>::value) {
            using T = typename V::element_type;
            if (j.is_null()) {
                value = nullptr;
            } else if (!j.is_string()) {
                Bad(field, "a resource path");
            } else {
                value = Resources::Load<T>(j.get<std::string>(), false);
                if (!value) ctx_.Error(Where(), "field '" + std::string(field) + "': no resource \"" + j.get<std::string>() + "\"");
            }
        } else if constexpr (IsVector<V>::value) {
            if (!j.is_array()) return Bad(field, "an array");
            value.clear();
            value.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                Read(j[i], value[i], std::string(field) + "[" + std::to_string(i) + "]");
            }
        } else if constexpr (requires(V& v, Reflector& r) { v.Reflect(r); }) {
            if (!j.is_object()) return Bad(field, "an object");
            Reflector inner(j, ctx_, Where() + "." + std::string(field));
            value.Reflect(inner);
        } else {
            static_assert(sizeof(V) == 0, "this field type cannot be read from a file");
        }
    }

    template <class T>
    void ReadHandle(const nlohmann::json& j, Handle<T>& value, std::string_view field) {
        if (j.is_null()) {
            value.Reset();
            return;
        }
        if (!j.is_string()) return Bad(field, "a path inside the file");
        Handle<T>* target = &value;
        std::string path = j.get<std::string>();
        LoadContext* ctx = &ctx_;
        std::string where = Where();
        ctx_.pendingRefs.push_back([target, path, ctx, where, field = std::string(field)] {
            GameObject* obj = ctx->Resolve(path);
            if (!obj) {
                ctx->Error(where, "field '" + field + "': nothing at \"" + path + "\"");
                return;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                target->Reset(obj);
            } else {
                T* c = obj->GetComponent<T>();
                if (!c) ctx->Error(where, "field '" + field + "': \"" + path + "\" has no such component");
                target->Reset(c);
            }
        });
    }

    template <class X> struct IsHandle : std::false_type {};
    template <class X> struct IsHandle<Handle<X>> : std::true_type {};
    template <class X> struct IsSharedPtr : std::false_type {};
    template <class X> struct IsSharedPtr<std::shared_ptr<X>> : std::true_type {};
    template <class X> struct IsVector : std::false_type {};
    template <class X, class A> struct IsVector<std::vector<X, A>> : std::true_type {};

    const nlohmann::json& fields_;
    LoadContext& ctx_;
    mutable std::string where_;
    mutable const std::string* whereBase_ = nullptr;
    std::string_view whereType_;
    static constexpr size_t kInlineVisits = 32;
    const nlohmann::json* visitedInline_[kInlineVisits];
    size_t visitedCount_ = 0;
    std::vector<const nlohmann::json*> visitedMore_;
};

} // namespace sr
