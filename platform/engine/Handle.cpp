#include "platform/engine/Handle.hpp"

namespace sr {
namespace {

struct Table {
    std::vector<Object*> objects{nullptr}; // slot 0 is the null handle
    std::vector<uint32_t> generations{0};
    std::vector<uint32_t> freeSlots;
};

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
    generation = ++t.generations[slot];
    return slot;
}

void ObjectTable::Remove(uint32_t slot) {
    Table& t = TheTable();
    if (slot == 0 || slot >= t.objects.size() || !t.objects[slot]) return;
    t.objects[slot] = nullptr;
    ++t.generations[slot];
    t.freeSlots.push_back(slot);
}

Object* ObjectTable::Get(uint32_t slot, uint32_t generation) {
    Table& t = TheTable();
    if (slot >= t.objects.size() || t.generations[slot] != generation) return nullptr;
    return t.objects[slot];
}

uint32_t ObjectTable::Generation(uint32_t slot) {
    Table& t = TheTable();
    return slot < t.generations.size() ? t.generations[slot] : 0;
}

Object::Object() { slot_ = ObjectTable::Add(this, generation_); }
Object::~Object() { ObjectTable::Remove(slot_); }

} // namespace sr
