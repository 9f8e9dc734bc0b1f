/*
 * Gives every engine object a numbered slot, so that handles can tell whether their target still
 * lives, and keeps the table from C++ types to their TypeInfo. Constructors take a slot and the
 * destructor returns it to a free list threaded through the slots themselves. The generation stays
 * with the slot and grows at each release, which makes older handles read as empty.
 */
#include "engine/core/Object.hpp"

#include "engine/core/Assert.hpp"

namespace engine {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}

namespace {
// 0 can mark an empty free list because slot 0 is never handed out.
uint32_t freeHead = 0;
std::size_t liveCount = 0;
}  // namespace

void ObjectTable::Register(Object* object, uint32_t& index, uint32_t& generation) {
    auto& s = Slots();
    if (freeHead != 0) {
        index = freeHead;
        freeHead = s[index].nextFree;
    } else {
        index = static_cast<uint32_t>(s.size());
        s.emplace_back();
    }
    s[index].object = object;
    s[index].nextFree = 0;
    generation = s[index].generation;
    ++liveCount;
}

void ObjectTable::Unregister(uint32_t index) {
    auto& s = Slots();
    STOMPOLIS_ASSERT(index > 0 && index < s.size() && s[index].object != nullptr,
                     "an object's slot was freed twice or never taken");
    // If the object in slot 5 had generation 1, its handles keep (5, 1); the slot moves to 2, and
    // the next object there is (5, 2).
    Slot& slot = s[index];
    slot.object = nullptr;
    // Generation 0 is reserved for empty handles.
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = freeHead;
    freeHead = index;
    --liveCount;
}

std::size_t ObjectTable::LiveCount() { return liveCount; }

HandleBase::HandleBase(const Object* o) {
    if (o != nullptr) {
        index_ = o->slot_;
        generation_ = o->generation_;
    }
}

Object::Object() { ObjectTable::Register(this, slot_, generation_); }
// Copying slot_ instead would make two objects release the same slot.
Object::Object(const Object&) { ObjectTable::Register(this, slot_, generation_); }
Object::~Object() { ObjectTable::Unregister(slot_); }

}  // namespace engine

#include <typeindex>
#include <unordered_map>

#include "engine/core/TypeInfo.hpp"

namespace engine {

namespace {
std::unordered_map<std::type_index, const TypeInfo*>& TypeTable() {
    static std::unordered_map<std::type_index, const TypeInfo*> table;
    return table;
}
}  // namespace

const TypeInfo* FindTypeInfo(const std::type_info& t) {
    auto& table = TypeTable();
    auto it = table.find(std::type_index(t));
    // Only the exact type matches: an unregistered derived class yields nullptr, not its base's
    // entry.
    return it != table.end() ? it->second : nullptr;
}

void RegisterTypeInfo(const std::type_info& t, const TypeInfo* info) { TypeTable()[std::type_index(t)] = info; }

}  // namespace engine
