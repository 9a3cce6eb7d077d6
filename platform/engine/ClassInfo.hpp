// What the engine knows of each component (and asset) class: its name, its base,
// a factory, and its named operations. Named operations are how buttons,
// animation events, timed calls (Invoke), SendMessage and StartCoroutine reach a
// component's public operations by name. Each class fills its table once, in a
// static Describe(ClassBuilder<T>&), for example:
//
//   void GameManager::Describe(sr::ClassBuilder<GameManager>& c) {
//       c.Op("delay", &GameManager::delay);
//       c.Op("Load_MenuScene", &GameManager::Load_MenuScene); // takes a bool
//   }
//
// An operation takes nothing or one int, float, bool, string or object argument
// and returns void or a Routine (a routine operation is what StartCoroutine(name)
// runs). Classes are made known to prefab loading with RegisterClass<T>().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/engine/Routine.hpp"

namespace sr {

class Object;
class Component;
class GameObject;
class Asset;

// The argument of a named operation. Object arguments are valid for the call only.
using Arg = std::variant<std::monostate, int, float, bool, std::string, Object*>;

std::string ArgToString(const Arg& arg);

struct OpInfo {
    std::function<void(Component&, const Arg&)> call;       // void operations
    std::function<Routine(Component&, const Arg&)> routine; // routine operations
};

class ClassInfo {
public:
    std::string name;
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> createComponent; // null for abstract classes and assets
    std::function<std::unique_ptr<Asset>()> createAsset;
    std::map<std::string, OpInfo, std::less<>> ops;

    // The operation of this class or its nearest base; null when none has it.
    const OpInfo* FindOp(std::string_view opName) const;
    bool IsA(const ClassInfo& other) const;
};

namespace detail {

// A new component of class T that knows which per-frame steps T has (Component.hpp).
template <class T>
T* NewComponent();

template <class A>
std::optional<std::decay_t<A>> ArgAs(const Arg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return std::nullopt;
    } else if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        if (auto* i = std::get_if<int>(&arg)) return *i != 0;
        return std::nullopt;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&arg)) return D(*i);
        if (auto* f = std::get_if<float>(&arg)) return D(int(*f));
        if (auto* b = std::get_if<bool>(&arg)) return D(*b ? 1 : 0);
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* f = std::get_if<float>(&arg)) return D(*f);
        if (auto* i = std::get_if<int>(&arg)) return D(*i);
        return std::nullopt;
    } else if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_pointer_t<D>;
        if (auto* o = std::get_if<Object*>(&arg)) return dynamic_cast<P*>(*o);
        if (std::holds_alternative<std::monostate>(arg)) return static_cast<P*>(nullptr);
        return std::nullopt;
    } else {
        static_assert(sizeof(D) == 0, "named operations take int, float, bool, string or an object pointer");
    }
}

void ReportBadArg(const ClassInfo& cls, const std::string& op, const Arg& arg);

} // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class R>
    ClassBuilder& Op(const std::string& name, R (T::*fn)()) {
        OpInfo& op = info_.ops[name];
        if constexpr (std::is_same_v<R, Routine>) {
            op.routine = [fn](Component& c, const Arg&) { return (static_cast<T&>(c).*fn)(); };
        } else {
            op.call = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
        }
        return *this;
    }

    template <class R, class A>
    ClassBuilder& Op(const std::string& name, R (T::*fn)(A)) {
        OpInfo& op = info_.ops[name];
        const ClassInfo* cls = &info_;
        if constexpr (std::is_same_v<R, Routine>) {
            op.routine = [fn, cls, name](Component& c, const Arg& arg) -> Routine {
                auto a = detail::ArgAs<A>(arg);
                if (!a) {
                    detail::ReportBadArg(*cls, name, arg);
                    return Routine{};
                }
                return (static_cast<T&>(c).*fn)(*a);
            };
        } else {
            op.call = [fn, cls, name](Component& c, const Arg& arg) {
                auto a = detail::ArgAs<A>(arg);
                if (!a) return detail::ReportBadArg(*cls, name, arg);
                (static_cast<T&>(c).*fn)(*a);
            };
        }
        return *this;
    }

private:
    ClassInfo& info_;
};

// Registry of classes by name, for prefab and asset files.
class ClassRegistry {
public:
    static void Add(const ClassInfo& info);
    static const ClassInfo* Find(std::string_view name);
};

template <class T>
void RegisterClass() {
    ClassRegistry::Add(T::StaticClass());
}

namespace detail {
template <class T>
concept HasDescribe = requires(ClassBuilder<T>& b) { T::Describe(b); };

template <class T>
ClassInfo MakeClassInfo(const char* name, const ClassInfo* base) {
    ClassInfo info;
    info.name = name;
    info.base = base;
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.createComponent = [] { return std::unique_ptr<Component>(detail::NewComponent<T>()); };
    }
    if constexpr (std::is_base_of_v<Asset, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.createAsset = [] { return std::unique_ptr<Asset>(new T()); };
    }
    if constexpr (HasDescribe<T>) {
        ClassBuilder<T> builder(info);
        T::Describe(builder);
    }
    return info;
}
} // namespace detail

} // namespace sr

// Inside a component or asset class body: declares its class info.
#define SR_CLASS(Type, Base)                                                                \
public:                                                                                     \
    using Super = Base;                                                                     \
    using ClassSelf = Type; /* the class that declared it (subclasses without one inherit it) */ \
    static const ::sr::ClassInfo& StaticClass();                                            \
    const ::sr::ClassInfo& GetClass() const override { return StaticClass(); }              \
                                                                                            \
private:

// In the class's .cpp: defines its class info (and runs its Describe, if any).
#define SR_DEFINE_CLASS(Type)                                                               \
    const ::sr::ClassInfo& Type::StaticClass() {                                            \
        static const ::sr::ClassInfo info = ::sr::detail::MakeClassInfo<Type>(#Type, &Super::StaticClass()); \
        return info;                                                                        \
    }
