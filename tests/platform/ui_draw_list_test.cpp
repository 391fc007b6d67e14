/*
 * Builds the flat list of UI draw items from a world's object hierarchy and checks its order,
 * visibility rules and contents. The fixture makes images and texts on a 390 by 844 reference
 * screen, and Order() rebuilds the list and reduces it to names that can be compared. Sprites are
 * added to the catalog before SetSprite names them, because an unknown name leaves the item
 * without sprite or name. The item vector is reused between builds, so a build must replace the
 * old contents, not append to them.
 */
#include "platform/ui/ui_draw_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/frame/world_setup.h"
#include "platform/render/sprite_catalog.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::UIDrawItem;
using engine::UIImage;
using engine::UIText;

class UIDrawListTest : public ::testing::Test {
 protected:
  UIDrawListTest() { engine::UseReferenceScreen(world_, {390, 844}); }
  UIImage& Image(const std::string& name, GameObject* parent = nullptr) {
    return world_.CreateObject(name, parent).AddComponent<UIImage>();
  }
  UIText& Text(const std::string& text, GameObject* parent = nullptr) {
    auto& label = world_.CreateObject(text, parent).AddComponent<UIText>();
    label.SetText(text);
    return label;
  }
  // What each item is, by its object's name, back to front.
  std::vector<std::string> Order() {
    engine::BuildUIDrawList(world_, items_);
    std::vector<std::string> names;
    for (const UIDrawItem& item : items_) {
      // An image is identified by its sprite, which works because the ordering test gives sprite
      // and object the same name. A text is identified by its first run, which is the whole string
      // when it has no markup.
      names.push_back(item.kind == UIDrawItem::Kind::Text ? (*item.runs)[0].text
                                                          : std::string(item.spriteName));
    }
    return names;
  }

  engine::World world_;
  std::vector<UIDrawItem> items_;
};

TEST_F(UIDrawListTest, DrawsTheHierarchyDepthFirstWithRootsInCreationOrder) {
  world_.spriteCatalog().Add("panel", {});
  world_.spriteCatalog().Add("button", {});
  world_.spriteCatalog().Add("overlay", {});
  world_.spriteCatalog().Add("icon", {});
  UIImage& panel = Image("panel");
  panel.SetSprite("panel");
  UIImage& overlay = Image("overlay");
  overlay.SetSprite("overlay");
  // Children made after the later root still draw inside their own root, in child order.
  UIImage& button = Image("button", &panel.gameObject());
  button.SetSprite("button");
  Text("Play", &button.gameObject());
  Text("Best 12", &panel.gameObject());
  // A bare element takes part in layout but has nothing to draw, so it must add no item.
  world_.CreateObject("layout only", &panel.gameObject()).AddComponent<engine::UIElement>();

  // The overlay was created before the button, yet it follows the panel's whole subtree.
  EXPECT_EQ(Order(), (std::vector<std::string>{"panel", "button", "Play", "Best 12", "overlay"}));

  UIImage& icon = Image("icon", &overlay.gameObject());
  icon.SetSprite("icon");
  icon.gameObject().transform().SetParent(&button.gameObject().transform(), false);
  // Deactivating an object drops its subtree as well, here "Play" and the icon just moved under
  // the button. Disabling a component, as on the next line, hides that text.
  button.gameObject().SetActive(false);
  Text("Hidden").SetEnabled(false);
  EXPECT_EQ(Order(), (std::vector<std::string>{"panel", "Best 12", "overlay"}));

  button.gameObject().SetActive(true);
  EXPECT_EQ(Order(),
            (std::vector<std::string>{"panel", "button", "Play", "icon", "Best 12", "overlay"}));

  world_.Destroy(panel.gameObject());  // gone from the list at once, before the flush
  EXPECT_EQ(Order(), (std::vector<std::string>{"overlay"}));
}

TEST_F(UIDrawListTest, ItemsCarryScreenPixelsAndPointAtTheTextsRuns) {
  world_.screen() = {780, 1688, {0, 0, 780, 1688}};  // canvas scale 2
  world_.spriteCatalog().Add("frame", {"frame.png", {1, 1}, {0.5f, 0.5f}});
  UIImage& frame = Image("frame");
  frame.SetSprite("frame");
  frame.color = {1, 0.5f, 0.5f, 1};
  frame.sizeDelta = {200, 100};
  // This zoom multiplies the canvas scale: 2 * 1.5 = 3, so 200 by 100 becomes 600 by 300 around
  // the screen centre (390, 844).
  frame.transform().SetLocalScale({1.5f, 1.5f, 1});
  UIText& score = Text("<color=yellow>12</color>", &frame.gameObject());
  score.fontSize = 20;
  score.align = engine::TextAlign::Right;
  score.verticalAlign = engine::VerticalAlign::Top;
  score.color = {1, 1, 1, 0.5f};

  engine::BuildUIDrawList(world_, items_);
  ASSERT_EQ(items_.size(), 2u);
  const UIDrawItem& image = items_[0];
  EXPECT_EQ(image.kind, UIDrawItem::Kind::Image);
  EXPECT_EQ(image.rect, frame.screenRect());
  EXPECT_EQ(image.rect, (engine::Rect{390 - 300, 844 - 150, 600, 300}));
  EXPECT_EQ(image.color, frame.color);
  EXPECT_EQ(image.sprite, world_.spriteCatalog().Find(std::string("frame")));
  EXPECT_EQ(image.spriteName, "frame");

  const UIDrawItem& text = items_[1];
  EXPECT_EQ(text.kind, UIDrawItem::Kind::Text);
  EXPECT_EQ(text.rect, score.screenRect());
  // Compares addresses: the item refers to the label's own runs and holds no copy, so it is usable
  // only while the label and its runs stay in place.
  EXPECT_EQ(text.runs, &score.runs());
  // The text has no scale of its own; it inherits the frame's zoom, giving 60 pixels.
  EXPECT_FLOAT_EQ(text.fontSize, 20 * 2 * 1.5f);
  EXPECT_EQ(text.color, score.color);
  EXPECT_EQ(text.align, engine::TextAlign::Right);
  EXPECT_EQ(text.verticalAlign, engine::VerticalAlign::Top);
}

TEST_F(UIDrawListTest, AnUnknownSpriteLogsOnceAndDrawsAPlainRectangle) {
  testing_support::LogCapture log;
  UIImage& image = Image("badge");
  image.SetSprite("missing");
  // Repeating the same unknown name must not log a second error.
  image.SetSprite("missing");
  EXPECT_EQ(log.errors().size(), 1u);
  engine::BuildUIDrawList(world_, items_);
  // The image still yields an item; its null sprite is what marks it as a plain rectangle.
  ASSERT_EQ(items_.size(), 1u);
  EXPECT_EQ(items_[0].sprite, nullptr);
  EXPECT_TRUE(items_[0].spriteName.empty());
}

}  // namespace
