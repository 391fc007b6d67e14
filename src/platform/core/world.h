// The world: every scene object, the scenes, the clock, and the one function that writes down
// the order of a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_registry.h"
#include "platform/render/sprite_catalog.h"
#include "platform/storage/data_assets.h"
#include "platform/time/clock.h"
#include "platform/time/routine.h"

namespace engine {

class AudioMixer;
class Camera;
class DeviceInfo;
class PictureLoads;
class HttpClient;
class Input;
class KeySigner;
class Preferences;
class TweenSystem;

// An authored object that is cloned at run time: a builder that assembles one fresh copy.
struct ObjectTemplate {
  std::string name;
  std::function<GameObject&(World&)> build;
};

using SceneBuilder = std::function<void(World&)>;

// Whatever shows a finished frame: the SDL renderer, or the null backend's recorder.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void Present(World& world) = 0;
};

// The screen in pixels (origin bottom-left, y up) and the part of it no notch or bar covers.
// Empty until the world's set-up or its backend says what the screen is.
struct ScreenInfo {
  int width = 0;
  int height = 0;
  Rect safeArea;
};

class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // One frame: pending scene load; pending Starts; physics (whole fixed steps, poses written
  // back, so Update sees where the bodies are this frame); Update; LateUpdate; due routines;
  // tweens and tween players; HTTP completions; flush of destroyed objects; preferences
  // autosave; BeforeDraw; present.
  void Step(float seconds);

  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A clone keeping the template's local placement under `parent`.
  GameObject& Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent = nullptr);
  // A clone at a world position and rotation under `parent`.
  GameObject& Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);
  // Marks the object and its children; they are skipped from now on and freed at the flush.
  void Destroy(GameObject& object);
  // Frees the object and its children at once. While the world is locked it marks them and
  // frees them as soon as the outermost lock is let go.
  void DestroyNow(GameObject& object);

  // Held while the world walks something a free could pull out from under the walker: a frame
  // pass over the components, the due routines, the tweens, an event's handlers, an object
  // being freed. Like a physics world during its step, a locked world frees nothing; what
  // DestroyNow asks for meanwhile is freed when the walk is over.
  class Lock {
   public:
    explicit Lock(World& world) : world_(world) { ++world_.lockDepth_; }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { world_.Unlock(); }

   private:
    World& world_;
  };
  bool IsLocked() const { return lockDepth_ > 0; }
  void DontDestroyOnLoad(GameObject& object);

  // Runs `build` with waking held back, then wakes what it made in creation order.
  void Assemble(const std::function<void()>& build);

  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Applied at the start of the next frame; false (with a log line) for an unknown scene.
  bool LoadScene(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  // Grows each time a scene is loaded, the same one again included: a backend lets go of what
  // it kept for the scene before.
  std::uint64_t scenesLoaded() const { return scenesLoaded_; }

  // Asks for the run to end once this frame is shown, as closing the window does. A browser
  // page cannot close itself: there the game goes on.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // The first live object with that name, for tools and tests.
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindComponent() const {
    for (const auto& object : objects_) {
      if (object && !object->IsDestroyed()) {
        if (T* found = object->GetComponent<T>()) return found;
      }
    }
    return nullptr;
  }
  std::size_t ObjectCount() const;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  RoutineScheduler& routines() { return routines_; }
  TweenSystem& tweens() { return *tweens_; }
  PhysicsWorld& physics() { return *physics_; }
  Input& input() { return *input_; }
  AudioMixer& audio() { return *audio_; }
  RenderRegistry& renderables() { return renderables_; }
  const RenderRegistry& renderables() const { return renderables_; }
  SpriteCatalog& spriteCatalog() { return spriteCatalog_; }
  DataAssets& assets() { return assets_; }
  ScreenInfo& screen() { return screen_; }
  const ScreenInfo& screen() const { return screen_; }
  // The screen the game's interface is authored for, in reference pixels; zero: none, the
  // interface is laid out in screen pixels.
  Vec2 canvasReference() const { return canvasReference_; }
  void SetCanvasReference(Vec2 reference) { canvasReference_ = reference; }

  // The preferences store, when one is attached (the app and tests attach one).
  Preferences* preferences() const { return preferences_; }
  void SetPreferences(Preferences* preferences) { preferences_ = preferences; }
  void SetFrameSink(FrameSink* sink) { frameSink_ = sink; }
  // The online services, when attached (the app attaches its platform's; tests their own).
  HttpClient* http() const { return http_; }
  void SetHttpClient(HttpClient* http) { http_ = http; }
  KeySigner* signer() const { return signer_; }
  void SetKeySigner(KeySigner* signer) { signer_ = signer; }
  DeviceInfo* device() const { return device_; }
  void SetDeviceInfo(DeviceInfo* device) { device_ = device; }
  // Where pictures arrive a while after they are asked for (the page); null: always in hand.
  PictureLoads* pictureLoads() const { return pictureLoads_; }
  void SetPictureLoads(PictureLoads* loads) { pictureLoads_ = loads; }

  Camera* mainCamera() const;
  void SetMainCamera(Camera* camera);

  // Called by components and objects on lifecycle changes.
  void OnComponentAttached(Component& component);
  void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
  void OnEnabledChanged(Component& component);
  void OnPassLeft() { ++passChanges_; }

 private:
  void WakeObject(GameObject& object);
  void EnableObject(GameObject& object);
  void DisableObject(GameObject& object);
  void MarkDestroyed(GameObject& object);
  void Free(GameObject& object);
  void Unlock();
  void CollectSubtree(GameObject& object, std::vector<GameObject*>& out);
  void ApplyPendingScene();
  void RunPendingStarts();
  // The components a pass calls, in attach order, less those that left it; made again when a
  // component comes, goes or leaves a pass.
  struct PassList {
    std::vector<Ref<Component>> due;
    std::uint64_t madeAt = ~std::uint64_t{0};
  };
  void RunPass(PassList& list, std::uint8_t pass, void (Component::*step)());
  void Flush();

  Clock clock_;
  RoutineScheduler routines_{clock_};
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<AudioMixer> audio_;
  RenderRegistry renderables_;
  SpriteCatalog spriteCatalog_;
  DataAssets assets_;
  ScreenInfo screen_;
  Vec2 canvasReference_;
  Preferences* preferences_ = nullptr;
  FrameSink* frameSink_ = nullptr;
  HttpClient* http_ = nullptr;
  KeySigner* signer_ = nullptr;
  DeviceInfo* device_ = nullptr;
  PictureLoads* pictureLoads_ = nullptr;
  Ref<Camera> mainCamera_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; freed slots are null
  std::uint64_t nextCreationIndex_ = 1;
  std::vector<Ref<Component>> components_;  // attach order, for the per-frame passes
  PassList updatePass_;
  PassList lateUpdatePass_;
  PassList beforeDrawPass_;
  std::uint64_t passChanges_ = 0;  // components that came, went or left a pass
  bool objectsFreed_ = false;      // objects_ and components_ hold freed ones
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Component>> startsDue_;
  std::vector<Ref<GameObject>> pendingDestroy_;
  std::vector<Ref<GameObject>> destroyDue_;
  std::vector<GameObject*> freeScratch_;
  std::vector<Ref<GameObject>> lockedFrees_;  // asked for by DestroyNow while locked
  int assembleDepth_ = 0;
  int lockDepth_ = 0;

  std::unordered_map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  bool quitRequested_ = false;
  std::uint64_t scenesLoaded_ = 0;
};

}  // namespace engine
