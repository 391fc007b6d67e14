// A scene object: a name, an active flag, a transform in the hierarchy and its components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace engine {

class World;

// Owns its components and contains its transform, but only refers to the world, which must outlive
// it.
class GameObject : public Entity {
 public:
  GameObject(World& world, std::string name, std::uint64_t creationIndex)
      : world_(world), name_(std::move(name)), creationIndex_(creationIndex) {}
  ~GameObject() override;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  std::uint64_t creationIndex() const { return creationIndex_; }

  bool activeSelf() const { return activeSelf_; }
  // Walks up the parents on each call and is false once this object or an ancestor is switched
  // off.
  bool activeInHierarchy() const;
  // Setting the value it already has does nothing, so the world is not told.
  void SetActive(bool active);

  // The component is constructed before it has an owner, so T's constructor must not call
  // gameObject(), transform() or world(). AttachComponent sets the owner and then tells the world.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    AttachComponent(std::move(component));
    return added;
  }

  // The first match in order of attachment, or null. The cast also finds classes derived from T,
  // so asking for a base class works.
  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }

  // Depth first, this object first; inactive objects are searched only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Looks at the whole parent chain, so an inactive ancestor above the starting object also
    // gives null.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (Transform* child : transform_.children()) {
      if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  // Appends to `out` without clearing it, so the recursion can share one vector: an object's own
  // matches come first, then each child's subtree.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& component : components_) {
      if (auto* found = dynamic_cast<T*>(component.get())) out.push_back(found);
    }
    for (Transform* child : transform_.children()) {
      child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  void AttachComponent(std::unique_ptr<Component> component);

  World& world_;
  std::string name_;
  std::uint64_t creationIndex_;
  // Given this object so that gameObject() can lead back to it, which the walks up and down the
  // hierarchy rely on.
  Transform transform_{*this};
  bool activeSelf_ = true;
  bool surviveSceneChange_ = false;
  std::size_t storageIndex_ = 0;  // where the world keeps it
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
