// Interface parts the home and story screens are assembled from: pictures, labels and buttons
// placed on the 390×844 reference screen.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace engine {
class UIButton;
class UIElement;
class UIImage;
class UIText;
}  // namespace engine

namespace rabbit {

// Where an element sits: its anchor point in the parent (0 to 1 from the bottom-left), its own
// pivot, the offset from anchor to pivot and its size, both in reference points.
struct UIPlace {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 position;
  engine::Vec2 size{100, 30};
};

// The points of a parent that elements are anchored to and pivot on.
inline constexpr engine::Vec2 kAnchorCenter{0.5f, 0.5f};
inline constexpr engine::Vec2 kAnchorTop{0.5f, 1};
inline constexpr engine::Vec2 kAnchorBottom{0.5f, 0};
inline constexpr engine::Vec2 kAnchorLeft{0, 0.5f};
inline constexpr engine::Vec2 kAnchorRight{1, 0.5f};

// The whole of the parent: the screen, or the parent element.
inline constexpr UIPlace kFill{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// The game's warm dark brown for text on paper and sand.
inline constexpr engine::Color kInkColor{0.36f, 0.22f, 0.12f, 1};

void Place(engine::UIElement& element, const UIPlace& place);
engine::UIImage& AddImage(engine::World& world, const char* name, engine::GameObject* parent,
                          const std::string& sprite, const UIPlace& place);
engine::UIText& AddText(engine::World& world, const char* name, engine::GameObject* parent,
                        const std::string& text, float fontSize, const UIPlace& place);
// A picture that can be pressed, and grows a little while held.
engine::UIButton& AddButton(engine::World& world, const char* name, engine::GameObject* parent,
                            const std::string& sprite, const UIPlace& place);
// Every scene with buttons has one event system of its own.
void AddEventSystem(engine::World& world);

}  // namespace rabbit
