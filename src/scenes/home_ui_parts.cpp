/*
 * Small builders that the interface screens share. Each creates an object, adds its component,
 * lays it out through Place and returns the component, so callers can adjust colour, alignment or
 * touch handling afterwards.
 */
#include "scenes/home_ui_parts.h"

#include "game/button_tap_sound_script.h"
#include "platform/core/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "widgets/button_tap_zoom_script.h"

namespace rabbit {

// A size of zero both ways means "fill the parent": the anchors go to its corners, `place.anchor`
// is ignored and the zero size adds no margin. With just one side zero, as in {0, 40}, the element
// keeps a point anchor and has no width.
void Place(engine::UIElement& element, const UIPlace& place) {
  if (place.size.x == 0 && place.size.y == 0) {
    element.anchorMin = {0, 0};
    element.anchorMax = {1, 1};
  } else {
    element.anchorMin = place.anchor;
    element.anchorMax = place.anchor;
  }
  element.pivot = place.pivot;
  element.anchoredPosition = place.position;
  element.sizeDelta = place.size;
}

engine::UIImage& AddImage(engine::World& world, const char* name, engine::GameObject* parent,
                          const std::string& sprite, const UIPlace& place) {
  auto& image = world.CreateObject(name, parent).AddComponent<engine::UIImage>();
  Place(image, place);
  image.SetSprite(sprite);
  return image;
}

engine::UIText& AddText(engine::World& world, const char* name, engine::GameObject* parent,
                        const std::string& text, float fontSize, const UIPlace& place) {
  auto& label = world.CreateObject(name, parent).AddComponent<engine::UIText>();
  Place(label, place);
  label.fontSize = fontSize;
  label.SetText(text);
  return label;
}

// The picture, the button and both tap scripts share one object, so a caller can reach the picture
// from the returned button, as the leaderboard's tabs do.
engine::UIButton& AddButton(engine::World& world, const char* name, engine::GameObject* parent,
                            const std::string& sprite, const UIPlace& place) {
  engine::UIImage& image = AddImage(world, name, parent, sprite, place);
  auto& button = image.gameObject().AddComponent<engine::UIButton>();
  image.gameObject().AddComponent<ButtonTapZoomScript>();
  image.gameObject().AddComponent<ButtonTapSoundScript>();
  return button;
}

// Adds a new one at each call, so a scene builder calls it once.
void AddEventSystem(engine::World& world) {
  world.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
}

}  // namespace rabbit
