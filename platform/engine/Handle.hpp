// Weak references to engine objects. Every GameObject and Component takes a slot
// in one process-wide table; a Handle<T> keeps the slot and its generation, so it
// reads as null once the object is destroyed, and a stale handle never finds the
// object that later reuses the slot. Cost: one table read per Get().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sr {

class Object;

class ObjectTable {
public:
    static uint32_t Add(Object* object, uint32_t& generation);
    static void Remove(uint32_t slot);
    // Inline: every Handle read comes here.
    static Object* Get(uint32_t slot, uint32_t generation) {
        return slot < size_ && generations_[slot] == generation ? objects_[slot] : nullptr;
    }
    static uint32_t Generation(uint32_t slot);

private:
    friend struct ObjectTableView;
    // Where the table's two columns are now (they move as the table grows).
    inline static Object* const* objects_ = nullptr;
    inline static const uint32_t* generations_ = nullptr;
    inline static size_t size_ = 0;
};

// Base of everything the engine can destroy.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }
    // True from Destroy() until the object is reaped at the end of the frame.
    bool IsDestroying() const { return destroying_; }

private:
    friend class Engine;
    friend class GameObject;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    bool destroying_ = false;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* object) { Reset(object); } // NOLINT: handles are made from pointers everywhere

    void Reset(T* object = nullptr) {
        if (object) {
            slot_ = object->Slot();
            generation_ = object->Generation();
        } else {
            slot_ = 0;
            generation_ = 0;
        }
    }
    // The object, or null once it is destroyed. Valid until the end of the frame.
    T* Get() const { return slot_ ? static_cast<T*>(ObjectTable::Get(slot_, generation_)) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const = default;
    // Same object as `object` (false when this handle is stale).
    bool Is(const T* object) const { return object && Get() == object; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

} // namespace sr
