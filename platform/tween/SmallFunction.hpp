// SmallFunction: a move-only std::function look-alike that keeps a callable of
// up to `Size` bytes inside itself, so starting a tween allocates nothing. A
// larger callable (or one whose move may throw) goes to the heap as
// std::function would put it.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace sr {

template <class Signature, size_t Size = 80>
class SmallFunction;

// Hides the callable's type behind a table of three functions. buf_ holds the callable itself or a
// pointer to it on the heap, and ops_ knows which; a null ops_ means empty.
template <class R, class... Args, size_t Size>
class SmallFunction<R(Args...), Size> {
public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}
    // Leaves out SmallFunction itself, so that moving one picks the move constructor and does not
    // wrap it in another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    SmallFunction(F&& f) {
        // A null function pointer or an empty std::function of the same signature makes this empty
        // too, so the bool test tells the truth.
        if constexpr (std::is_same_v<D, std::function<R(Args...)>> || std::is_pointer_v<D>) {
            if (!f) return;
        }
        if constexpr (kInline<D>) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = &InlineOps<D>::ops;
        } else {
            *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
            ops_ = &HeapOps<D>::ops;
        }
    }
    SmallFunction(SmallFunction&& o) noexcept { MoveFrom(o); }
    SmallFunction& operator=(SmallFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SmallFunction>>>
    SmallFunction& operator=(F&& f) {
        // The new callable is built first, so if that throws, the old one is still in place.
        return *this = SmallFunction(std::forward<F>(f));
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Callable through a const reference even when the callable changes its own state, as a
    // mutable lambda does.
    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->call(const_cast<unsigned char*>(buf_), std::forward<Args>(args)...);
    }
    void Reset() {
        if (ops_) ops_->destroy(buf_);
        ops_ = nullptr;
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* to, void* from); // moves and destroys the source
        void (*destroy)(void*);
    };
    // MoveFrom is noexcept, so a callable whose move may throw cannot live inline. At the default
    // size an 80 byte capture fits and an 88 byte one goes to the heap.
    template <class D>
    static constexpr bool kInline = sizeof(D) <= Size && alignof(D) <= alignof(std::max_align_t) &&
                                    std::is_nothrow_move_constructible_v<D>;
    template <class D>
    struct InlineOps {
        static R Call(void* p, Args&&... a) { return std::invoke(*static_cast<D*>(p), std::forward<Args>(a)...); }
        static void Move(void* to, void* from) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        }
        static void Destroy(void* p) { static_cast<D*>(p)->~D(); }
        static constexpr Ops ops{&Call, &Move, &Destroy};
    };
    template <class D>
    struct HeapOps {
        static R Call(void* p, Args&&... a) { return std::invoke(**static_cast<D**>(p), std::forward<Args>(a)...); }
        // Hands over the pointer alone. The source keeps its copy, and MoveFrom clearing its ops_
        // prevents a second delete.
        static void Move(void* to, void* from) { *static_cast<D**>(to) = *static_cast<D**>(from); }
        static void Destroy(void* p) { delete *static_cast<D**>(p); }
        static constexpr Ops ops{&Call, &Move, &Destroy};
    };
    // Expects this object to be empty, since a callable still held would be overwritten without
    // being destroyed. Move assignment therefore calls Reset first.
    void MoveFrom(SmallFunction& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(buf_, o.buf_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }

    // Left uninitialised; its content has meaning only while ops_ is set.
    alignas(std::max_align_t) unsigned char buf_[Size];
    const Ops* ops_ = nullptr;
};

} // namespace sr
