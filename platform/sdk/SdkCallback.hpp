// BindToComponent: turns a component's member function (or a function taking
// the component) into an SDK callback that holds only a Handle to it, so a
// callback that arrives after the component was destroyed (or while it is
// being destroyed) does nothing. Every component that hands callbacks to an SDK
// uses it; the SDKs themselves never keep pointers to game objects.
//   ads.SetCallbacks(AdFormat::Rewarded, {.onLoaded = BindToComponent(this, &AdsManager::OnRewardedLoaded)});
//   consent.LoadConsentForm(BindToComponent(this, [](GDPRMessage& self, ConsentForm f, const auto& e) {...}));
#pragma once

#include <functional>
#include <utility>

#include "platform/engine/Handle.hpp"

namespace sr {

template <class T, class... Args>
std::function<void(Args...)> BindToComponent(T* owner, void (T::*method)(Args...)) {
    return [handle = Handle<T>(owner), method](Args... args) {
        T* self = handle.Get();
        if (self && !self->IsDestroying()) (self->*method)(std::forward<Args>(args)...);
    };
}

// `fn(T& self, args...)`; the result converts to any std::function whose
// arguments `fn` accepts after the component.
template <class T, class Fn>
auto BindToComponent(T* owner, Fn fn) {
    return [handle = Handle<T>(owner), fn = std::move(fn)](auto&&... args) {
        T* self = handle.Get();
        if (self && !self->IsDestroying()) fn(*self, std::forward<decltype(args)>(args)...);
    };
}

} // namespace sr
