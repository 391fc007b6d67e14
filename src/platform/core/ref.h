// Generational handles. Everything that can die (objects, components) is reached through a
// Ref: a slot index and a generation, zero meaning unset. A stale Ref is detected, never
// dereferenced.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/core/slot_pool.h"

namespace engine {

class Entity;

// The process-wide slot table behind every Ref. One thread, so no locks.
class HandleTable {
 public:
  static void Acquire(Entity& entity);
  static void Release(Entity& entity);
  // The entity in the slot when the generation still matches, else null. Inline: every
  // handle's every use, and each frame's draw list, goes through here.
  static Entity* Resolve(std::uint32_t index, std::uint32_t generation) {
    const SlotPool<Entity*>& slots = Slots();
    return slots.Contains(index, generation) ? slots[index].value : nullptr;
  }

 private:
  static SlotPool<Entity*>& Slots() {
    static SlotPool<Entity*> slots;
    return slots;
  }
};

// Base of everything a Ref can point at.
class Entity {
 public:
  Entity() { HandleTable::Acquire(*this); }
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() { HandleTable::Release(*this); }

  // Marked by Destroy: from then on the entity counts as absent to every live test.
  bool IsDestroyed() const { return destroyed_; }
  std::uint32_t handleIndex() const { return handleIndex_; }
  std::uint32_t handleGeneration() const { return handleGeneration_; }

 private:
  friend class HandleTable;
  friend class World;
  std::uint32_t handleIndex_ = 0;
  std::uint32_t handleGeneration_ = 0;
  bool destroyed_ = false;

  template <class T>
  friend class Ref;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: a pointer turns into a handle implicitly
    if (!target) return;
    const Entity* entity;
    if constexpr (std::is_base_of_v<Entity, T>) {
      entity = target;
    } else {
      entity = dynamic_cast<const Entity*>(target);
    }
    if (!entity) return;
    index_ = entity->handleIndex_;
    generation_ = entity->handleGeneration_;
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other)  // NOLINT: a handle widens to a base like a pointer does
      : index_(other.index_), generation_(other.generation_) {}

  // The plain test: was this handle ever pointed at something.
  bool IsSet() const { return index_ != 0; }
  // The live test: set, not freed and not marked for destruction.
  bool IsAlive() const { return Get() != nullptr; }

  // The target, or null when the handle is unset or the target is gone.
  T* Get() const {
    Entity* entity = HandleTable::Resolve(index_, generation_);
    if (!entity || entity->destroyed_) return nullptr;
    if constexpr (std::is_base_of_v<Entity, T>) {
      return static_cast<T*>(entity);
    } else {
      return dynamic_cast<T*>(entity);
    }
  }

  // Runs `call(target)` only while the target lives; a call through a dead handle is skipped.
  template <class F>
  void With(F&& call) const {
    if (T* target = Get()) call(*target);
  }

  void Reset() { index_ = generation_ = 0; }

 private:
  friend class World;
  // The target even while it waits for the end-of-frame flush; null once freed.
  T* GetIncludingMarked() const {
    Entity* entity = HandleTable::Resolve(index_, generation_);
    if constexpr (std::is_base_of_v<Entity, T>) {
      return static_cast<T*>(entity);
    } else {
      return dynamic_cast<T*>(entity);
    }
  }

 public:
  friend bool operator==(const Ref& a, const Ref& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 private:
  template <class U>
  friend class Ref;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// A handle to something a system keeps in one of its own slots: a routine, a tween, an event's
// handler. The system is reached through a Ref and the slot by index and generation, so once
// the system is gone (its world freed) or the slot has moved on, every call is a no-op.
// `System` answers IsAlive(index, generation) and Stop(index, generation).
template <class System>
class SlotHandle {
 public:
  SlotHandle() = default;
  SlotHandle(System& system, std::uint32_t index, std::uint32_t generation)
      : system_(system), index_(index), generation_(generation) {}

  // The plain test: was this handle ever given a slot.
  bool IsSet() const { return index_ != 0; }
  // The live test: the system still exists and the slot still holds what this handle named.
  bool IsAlive() const {
    const System* system = system_.Get();
    return system && system->IsAlive(index_, generation_);
  }
  // Ends what the handle names; ending something that has already ended does nothing.
  void Stop() const {
    if (System* system = system_.Get()) system->Stop(index_, generation_);
  }

 private:
  Ref<System> system_;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
