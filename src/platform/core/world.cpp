/*
 * Owns the scene objects and takes them through creation, waking, starting, the frame passes and
 * freeing. New objects are appended to objects_; WakeObject runs Awake and OnEnable and queues
 * Start, and RunPendingStarts then lets a component into the passes. On the way out objects are
 * marked, Free runs their last callbacks and nulls their slots, and Flush later closes the gaps.
 * Two shared counters hold work back: assembleDepth_ delays waking until a build is complete,
 * lockDepth_ delays DestroyNow until the outermost Lock ends.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/render/camera.h"
#include "platform/storage/preferences.h"
#include "platform/time/tween.h"

namespace engine {

// Defined here, like the destructor, because the header only forward-declares some of the types
// these unique_ptrs create and delete. clock_ is declared before tweens_, so it exists when handed
// over.
World::World()
    : tweens_(std::make_unique<TweenSystem>(clock_)),
      physics_(std::make_unique<PhysicsWorld>()),
      input_(std::make_unique<Input>()),
      audio_(std::make_unique<AudioMixer>()) {}

World::~World() {
  // Objects go first, while the routines and tweens they own still exist to be ended.
  // By index: an OnDestroy may still create objects while the world is torn down.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* object = objects_[i].get();
    // Roots only, as Free takes the children along. Free nulls slots without shrinking objects_,
    // so the index stays valid.
    if (object && !object->transform().parent()) Free(*object);
  }
}

void World::Step(float seconds) {
  clock_.Advance(seconds);
  // A new scene's objects wake here and queue their Starts, so they are started and get their
  // first Update within this same step.
  ApplyPendingScene();
  RunPendingStarts();
  physics_->Simulate(clock_.deltaTime);
  RunPass(updatePass_, Component::kUpdatePass, &Component::Update);
  RunPass(lateUpdatePass_, Component::kLateUpdatePass, &Component::LateUpdate);
  {
    Lock lock(*this);
    routines_.ResumeDue();
  }
  {
    Lock lock(*this);
    tweens_->Advance();
  }
  if (http_) {
    http_->Poll();
    Lock lock(*this);
    routines_.ResumeReadySources();
  }
  Flush();
  spriteCatalog_.ReportMissing();
  if (preferences_) preferences_->Tick(clock_.realTime);
  RunPass(beforeDrawPass_, Component::kBeforeDrawPass, &Component::BeforeDraw);
  if (frameSink_) frameSink_->Present(*this);
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name), nextCreationIndex_++);
  GameObject& created = *object;
  // The slot about to be filled: with three slots in use the new object gets 3. Free finds the
  // slot through it without a search.
  created.storageIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  if (parent) created.transform().SetParent(&parent->transform(), false);
  return created;
}

GameObject& World::Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent) {
  GameObject* root = nullptr;
  Assemble([&] {
    root = &objectTemplate.build(*this);
    if (parent) root->transform().SetParent(&parent->transform(), false);
  });
  return *root;
}

GameObject& World::Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Quat rotation,
                               GameObject* parent) {
  GameObject* root = nullptr;
  Assemble([&] {
    root = &objectTemplate.build(*this);
    // The parent comes first because SetPosition takes a world position. Under an unturned,
    // unscaled parent at x = 10, position x = 12 becomes local 2; parenting afterwards would keep
    // local 12 and put the clone at 22.
    if (parent) root->transform().SetParent(&parent->transform(), false);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
  });
  return *root;
}

void World::Assemble(const std::function<void()>& build) {
  // Only the outermost call wakes, starting from its own first slot: with 5 slots before the build
  // and 3 objects made, nested clones included, it wakes slots 5 to 7.
  const std::size_t first = objects_.size();
  ++assembleDepth_;
  build();
  --assembleDepth_;
  if (assembleDepth_ > 0) return;
  // By index: waking may clone more objects, which wake inside their own clone call.
  for (std::size_t i = first; i < objects_.size(); ++i) {
    GameObject* object = objects_[i].get();
    if (object && !object->IsDestroyed() && object->activeInHierarchy()) WakeObject(*object);
  }
}

// Each flag is set before its callback because an Awake that attaches a component re-enters here
// for the same object, and the nested call must not repeat what has begun. Reading the size on
// each turn also reaches components added meanwhile.
void World::WakeObject(GameObject& object) {
  Ref<GameObject> self(object);
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    if (!component.awoken_) {
      component.awoken_ = true;
      component.Awake();
      if (!self.IsAlive()) return;
    }
    if (component.enabled_ && !component.enabledCalled_ && object.activeInHierarchy()) {
      component.enabledCalled_ = true;
      component.OnEnable();
      if (!self.IsAlive()) return;
      // A component switched off and on again before its Start has run is still queued once.
      if (!component.started_ && !component.startQueued_) {
        component.startQueued_ = true;
        pendingStarts_.push_back(Ref<Component>(component));
      }
    }
  }
}

void World::OnComponentAttached(Component& component) {
  components_.push_back(Ref<Component>(component));
  ++passChanges_;
  if (assembleDepth_ == 0 && component.gameObject().activeInHierarchy()) {
    WakeObject(component.gameObject());
  }
}

void World::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
  if (assembleDepth_ > 0) return;
  bool isActive = object.activeInHierarchy();
  if (wasActiveInHierarchy == isActive) return;
  if (isActive) {
    EnableObject(object);
  } else {
    DisableObject(object);
  }
}

void World::EnableObject(GameObject& object) {
  if (!object.activeSelf_) return;
  Ref<GameObject> self(object);
  WakeObject(object);
  if (!self.IsAlive()) return;
  auto children = object.transform().children();
  for (Transform* child : children) EnableObject(child->gameObject());
}

void World::DisableObject(GameObject& object) {
  for (auto& component : object.components_) {
    // enabledCalled_ pairs each OnDisable with an earlier OnEnable: a component that is disabled
    // or was not woken gets none.
    if (component->enabledCalled_) {
      component->enabledCalled_ = false;
      component->OnDisable();
    }
  }
  auto children = object.transform().children();
  for (Transform* child : children) {
    if (child->gameObject().activeSelf_) DisableObject(child->gameObject());
  }
}

void World::OnEnabledChanged(Component& component) {
  if (assembleDepth_ > 0 || !component.gameObject().activeInHierarchy()) return;
  if (component.enabled_) {
    WakeObject(component.gameObject());
  } else if (component.enabledCalled_) {
    component.enabledCalled_ = false;
    component.OnDisable();
  }
}

void World::RunPendingStarts() {
  // Starts queued by these Starts run next frame, like anything added mid-pass.
  // The two lists trade places each frame and keep their room, so a steady frame allocates nothing.
  Lock lock(*this);
  std::vector<Ref<Component>> due = std::move(startsDue_);
  due.swap(pendingStarts_);
  for (auto& handle : due) {
    Component* component = handle.Get();
    if (!component) continue;
    // Cleared even if Start is skipped below, so a component that is inactive now is queued again
    // when it is next enabled.
    component->startQueued_ = false;
    if (!component->isActiveAndEnabled() || component->started_) continue;
    component->started_ = true;
    component->Start();
  }
  due.clear();
  startsDue_ = std::move(due);
}

void World::RunPass(PassList& list, std::uint8_t pass, void (Component::*step)()) {
  Lock lock(*this);
  // Made at the pass's start: what is attached during the pass takes part from the next one.
  if (list.madeAt != passChanges_) {
    list.due.clear();
    for (const auto& handle : components_) {
      const Component* component = handle.Get();
      if (!component || !(component->passesLeft_ & pass)) list.due.push_back(handle);
    }
    list.madeAt = passChanges_;
  }
  for (std::size_t i = 0; i < list.due.size(); ++i) {
    Component* component = list.due[i].Get();
    // A component attached during Update may already be in LateUpdate's list this frame; started_
    // keeps it out until its Start has run.
    if (component && component->started_ && component->isActiveAndEnabled()) (component->*step)();
  }
}

void World::Destroy(GameObject& object) {
  if (object.IsDestroyed()) return;
  MarkDestroyed(object);
  pendingDestroy_.push_back(Ref<GameObject>(object));
}

void World::MarkDestroyed(GameObject& object) {
  object.destroyed_ = true;
  for (auto& component : object.components_) component->destroyed_ = true;
  for (Transform* child : object.transform().children()) MarkDestroyed(child->gameObject());
}

// An object already marked by Destroy is still accepted, so it can be freed ahead of the flush.
void World::DestroyNow(GameObject& object) {
  MarkDestroyed(object);
  if (IsLocked()) {
    lockedFrees_.push_back(Ref<GameObject>(object));
  } else {
    Free(object);
  }
}

void World::Unlock() {
  if (--lockDepth_ > 0 || lockedFrees_.empty()) return;
  // Locked again while freeing: an OnDestroy may ask for more, which this loop reaches too.
  ++lockDepth_;
  // With the depth held at 1, the Lock inside Free goes to 2 and back to 1, so its Unlock returns
  // early instead of starting a second loop over the same list.
  for (std::size_t i = 0; i < lockedFrees_.size(); ++i) {
    if (GameObject* object = lockedFrees_[i].GetIncludingMarked()) Free(*object);
  }
  lockedFrees_.clear();
  --lockDepth_;
}

void World::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform().children()) CollectSubtree(child->gameObject(), out);
}

void World::Free(GameObject& object) {
  // The hierarchy being freed is mid-change: what its OnDisable or OnDestroy asks to free waits.
  Lock lock(*this);
  std::vector<GameObject*> subtree = std::move(freeScratch_);
  subtree.clear();
  CollectSubtree(object, subtree);
  // The whole subtree is disabled before the first OnDestroy runs. The marks are set here too,
  // because the destructor calls Free without marking first.
  for (GameObject* member : subtree) {
    member->destroyed_ = true;
    for (auto& component : member->components_) {
      component->destroyed_ = true;
      if (component->enabledCalled_) {
        component->enabledCalled_ = false;
        component->OnDisable();
      }
    }
  }
  for (GameObject* member : subtree) {
    for (auto& component : member->components_) {
      // OnDestroy answers Awake, so a component that was not woken gets none; its routines are
      // stopped either way.
      if (component->awoken_) component->OnDestroy();
      routines_.StopOwnedBy(component->handleIndex(), component->handleGeneration());
    }
    tweens_->StopOwnedBy(*member);
  }
  if (object.transform().parent()) object.transform().parent()->DetachChild(object.transform());
  object.transform().parent_ = nullptr;
  // Children before parents, so no freed object is ever reached through a child's parent.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* member = *it;
    member->transform().children_.clear();
    // Nulled, not erased: erasing would shift the later slots, breaking other objects'
    // storageIndex_ and the loops that walk objects_ by index.
    objects_[member->storageIndex_].reset();
  }
  objectsFreed_ = true;
  freeScratch_ = std::move(subtree);
}

void World::Flush() {
  std::vector<Ref<GameObject>> due = std::move(destroyDue_);
  // After the swap, a Destroy called from an OnDestroy lands in the emptied pendingDestroy_ and
  // waits for the next Flush.
  due.swap(pendingDestroy_);
  for (auto& handle : due) {
    if (GameObject* object = handle.GetIncludingMarked()) Free(*object);
  }
  due.clear();
  destroyDue_ = std::move(due);
  if (!objectsFreed_) return;
  objectsFreed_ = false;
  ++passChanges_;
  // Closing the gaps keeps creation order, but the indexes must follow: A, null, C becomes A, C,
  // and C's storageIndex_ goes from 2 to 1.
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->storageIndex_ = i;
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [](const Ref<Component>& c) { return !c.IsAlive(); }),
                    components_.end());
}

void World::DontDestroyOnLoad(GameObject& object) {
  // ApplyPendingScene reads the survive flag on roots only; left under a parent, the object would
  // be freed with it.
  object.transform().SetParent(nullptr, true);
  object.surviveSceneChange_ = true;
}

void World::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const {
  return scenes_.count(std::string(name)) > 0;
}

bool World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' does not exist; staying in '" + activeScene_ +
               "'");
    return false;
  }
  pendingScene_ = std::string(name);
  return true;
}

void World::ApplyPendingScene() {
  if (pendingScene_.empty()) return;
  std::string name;
  // Emptied before the build, so a LoadScene called by the builder or an Awake stays pending for
  // the next frame.
  name.swap(pendingScene_);
  // What was destroyed before the change goes first: nothing marked may outlive its scene.
  Flush();
  std::vector<Ref<GameObject>> roots;
  for (auto& object : objects_) {
    if (object && !object->transform().parent() && !object->surviveSceneChange_) {
      roots.push_back(Ref<GameObject>(object.get()));
    }
  }
  for (auto& root : roots) root.With([this](GameObject& object) { DestroyNow(object); });
  if (preferences_) preferences_->Flush();
  activeScene_ = name;
  ++scenesLoaded_;
  // A copy, so the running builder stays intact even if it registers a new one under its own name.
  const SceneBuilder builder = scenes_[name];
  Assemble([&] { builder(*this); });
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& object : objects_) {
    if (object && !object->IsDestroyed() && object->name() == name) return object.get();
  }
  return nullptr;
}

std::size_t World::ObjectCount() const {
  return static_cast<std::size_t>(std::count_if(
      objects_.begin(), objects_.end(), [](const auto& o) { return o && !o->IsDestroyed(); }));
}

Camera* World::mainCamera() const {
  // Held as a Ref, so a camera that has been destroyed is not handed out.
  return mainCamera_.Get();
}
void World::SetMainCamera(Camera* camera) {
  mainCamera_ = Ref<Camera>(camera);
}

}  // namespace engine
