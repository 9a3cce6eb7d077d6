/*
 * Keeps a growing table of live objects with a generation count per slot. An Object takes a slot
 * when constructed and gives it back when destroyed, while handles read the columns inline through
 * raw pointers. Add publishes those pointers again because a growing vector moves its storage.
 */
#include "platform/engine/Handle.hpp"

namespace sr {
namespace {

struct Table {
    std::vector<Object*> objects{nullptr}; // slot 0 is the null handle
    std::vector<uint32_t> generations{0};
    std::vector<uint32_t> freeSlots;
    ~Table();
};

Table& TheTable();

} // namespace

// Keeps the inline reader's view of the columns current.
struct ObjectTableView {
    static void Publish(Object* const* objects, const uint32_t* generations, size_t size) {
        ObjectTable::objects_ = objects;
        ObjectTable::generations_ = generations;
        ObjectTable::size_ = size;
    }
};

namespace {

Table::~Table() { ObjectTableView::Publish(nullptr, nullptr, 0); }

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

uint32_t ObjectTable::Add(Object* object, uint32_t& generation) {
    Table& t = TheTable();
    uint32_t slot = 0;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
        t.objects[slot] = object;
    } else {
        slot = uint32_t(t.objects.size());
        t.objects.push_back(object);
        t.generations.push_back(0);
    }
    // Add and Remove both raise the count, so it is odd while a slot is taken and even while it is
    // free. A handle made at 1 fails to match after removal (2) and after reuse (3).
    generation = ++t.generations[slot];
    ObjectTableView::Publish(t.objects.data(), t.generations.data(), t.objects.size());
    return slot;
}

void ObjectTable::Remove(uint32_t slot) {
    Table& t = TheTable();
    if (slot == 0 || slot >= t.objects.size() || !t.objects[slot]) return;
    t.objects[slot] = nullptr;
    ++t.generations[slot];
    t.freeSlots.push_back(slot);
}

uint32_t ObjectTable::Generation(uint32_t slot) {
    Table& t = TheTable();
    return slot < t.generations.size() ? t.generations[slot] : 0;
}

Object::Object() { slot_ = ObjectTable::Add(this, generation_); }
Object::~Object() { ObjectTable::Remove(slot_); }

} // namespace sr
