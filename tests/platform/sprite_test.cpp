/*
 * Checks how sprites in the world become a sorted list of draw items. Helpers add a sprite to an
 * object and build the list; the tests then look at the order, at what is left out, at the
 * placement and at clipping by masks. The list is built straight from the current world without a
 * step, so a change to a sprite shows in the next list. Items are found by sprite name, which
 * equals the object name, so names within a test have to be unique.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprite_catalog.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "support/math_expect.h"
#include "support/test_world.h"

namespace {

using engine::DrawItem;
using engine::SpriteRenderer;
using testing_support::Near;
using testing_support::TestWorld;

// Every sprite shows a picture named after its object, so the draw list reads by name.
class SpriteTest : public ::testing::Test {
 protected:
  // The picture goes into the catalog before SetSprite asks for it, since an unknown name logs an
  // error. Each picture is 2 by 1 units with its pivot at the middle of the bottom edge; the size
  // and pivot checks further down rest on these numbers.
  SpriteRenderer& Sprite(engine::GameObject& object, int layer, int order) {
    test.world.spriteCatalog().Add(object.name(), {object.name() + ".png", {2, 1}, {0.5f, 0}});
    SpriteRenderer& sprite = object.AddComponent<SpriteRenderer>();
    sprite.SetSprite(object.name());
    sprite.sortingLayer = layer;
    sprite.sortingOrder = order;
    return sprite;
  }
  SpriteRenderer& Sprite(const char* name, int layer, int order,
                         engine::GameObject* parent = nullptr) {
    return Sprite(test.world.CreateObject(name, parent), layer, order);
  }

  std::vector<DrawItem> DrawList() {
    std::vector<DrawItem> items;
    engine::BuildDrawList(test.world, items);
    return items;
  }
  static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> names;
    for (const DrawItem& item : items) names.emplace_back(item.sprite);
    return names;
  }
  // Returns a pointer into the given vector, so the vector must outlive it, or null if the sprite
  // was not drawn.
  static const DrawItem* Item(const std::vector<DrawItem>& items, const std::string& name) {
    for (const DrawItem& item : items) {
      if (item.sprite == name) return &item;
    }
    return nullptr;
  }

  TestWorld test;
};

using NameList = std::vector<std::string>;

TEST_F(SpriteTest, TheDrawListRunsBackToFrontByLayerThenOrderThenCreation) {
  // Made first, drawn-from last: its tie with the carrot goes by when the object was made.
  engine::GameObject& rabbit = test.world.CreateObject("rabbit");
  Sprite("water", 0, 0);
  Sprite("tile", 1, 0);
  Sprite("carrot", 1, 2);
  Sprite("shadow", 1, -1);
  Sprite("hud", 2, -5);
  Sprite("sky", -1, 10);
  Sprite(rabbit, 1, 2);
  // Layer beats order: sky comes first on layer -1 despite its order of 10, and hud comes last on
  // layer 2 despite its order of -5. Within layer 1 the orders run -1, 0, 2, 2, and creation
  // settles the tie.
  EXPECT_EQ(Names(DrawList()),
            (NameList{"sky", "water", "shadow", "tile", "rabbit", "carrot", "hud"}));

  test.world.Find("sky")->GetComponent<SpriteRenderer>()->sortingLayer = 3;
  EXPECT_EQ(Names(DrawList()).back(), "sky") << "sorted afresh every frame";
}

TEST_F(SpriteTest, OnlyLiveShownSpritesWithAPictureAreDrawn) {
  Sprite("shown", 0, 0);
  Sprite("disabled", 0, 0).SetEnabled(false);
  Sprite("hidden", 0, 0).gameObject().SetActive(false);
  // Only marked for destruction at this point. The first list below is built before the flush and
  // must leave it out already; the second is built after it.
  test.world.Destroy(Sprite("destroyed", 0, 0).gameObject());
  test.world.CreateObject("blank").AddComponent<SpriteRenderer>();
  // Drops earlier messages, so the single error counted below belongs to the missing picture.
  test.log.Clear();
  test.world.CreateObject("lost").AddComponent<SpriteRenderer>().SetSprite("no such picture");
  EXPECT_EQ(test.log.errors().size(), 1u);
  EXPECT_EQ(Names(DrawList()), (NameList{"shown"}));
  test.Step();
  EXPECT_EQ(Names(DrawList()), (NameList{"shown"}));
}

TEST_F(SpriteTest, AnItemCarriesTheWorldPlacementOfItsSprite) {
  engine::GameObject& raft = test.world.CreateObject("raft");
  raft.transform().SetPosition({1, 2, 0});
  raft.transform().SetLocalScale({3, 3, 1});
  raft.transform().SetRotation(engine::Quat::AboutZ(90));
  SpriteRenderer& rabbit = Sprite("rabbit", 1, 4, &raft);
  rabbit.transform().SetLocalPosition({1, 0, 0});
  rabbit.transform().SetLocalScale({-1, 1, 1});
  rabbit.color = {1, 0.5f, 0.25f, 0.75f};

  const std::vector<DrawItem> items = DrawList();
  ASSERT_EQ(items.size(), 1u);
  const DrawItem& item = items.front();
  // The local offset (1, 0, 0) is scaled by 3 to (3, 0, 0), turned by 90 degrees to (0, 3, 0) and
  // added to the raft at (1, 2, 0), giving (1, 5, 0).
  EXPECT_TRUE(Near(item.position, {1, 5, 0}));
  // The picture width 2 times the raft's 3 times the sprite's -1 gives -6; the height is 1 * 3 * 1
  // = 3.
  EXPECT_FLOAT_EQ(item.size.x, -6.0f) << "a flip keeps its sign for the backend";
  EXPECT_FLOAT_EQ(item.size.y, 3.0f);
  EXPECT_FLOAT_EQ(item.pivot.y, 0.0f);
  EXPECT_NEAR(item.angleZ, 90.0f, 1e-3f);
  EXPECT_EQ(item.color, rabbit.color);
  EXPECT_EQ(item.sortingLayer, 1);
  EXPECT_EQ(item.sortingOrder, 4);
  EXPECT_FALSE(item.clipped);
}

TEST_F(SpriteTest, AMaskClipsOnlyItsOwnSubtreeWithinItsOrderRange) {
  engine::GameObject& tile = test.world.CreateObject("tile");
  tile.transform().SetPosition({2, 0, 0});
  engine::SpriteMask& mask = tile.AddComponent<engine::SpriteMask>();
  mask.sortingLayer = 0;
  // The back order is excluded and the front order included, so on layer 0 this range takes in
  // order 0 but neither -1 nor 1.
  mask.backSortingOrder = -1;
  mask.frontSortingOrder = 0;
  // The mask's own object carries a sprite too, and that one is clipped like its children.
  Sprite(tile, 0, 0);
  engine::GameObject& grass = Sprite("grass", 0, 0, &tile).gameObject();
  // Two levels below the mask, so clipping has to reach deeper than direct children.
  Sprite("pebble", 0, 0, &grass);
  Sprite("below", 0, -1, &tile);
  Sprite("above", 0, 1, &tile);
  Sprite("other layer", 1, 0, &tile);
  Sprite("neighbour", 0, 0);
  engine::GameObject& idle = test.world.CreateObject("idle tile");
  // A disabled mask must leave the sprites under it unclipped.
  idle.AddComponent<engine::SpriteMask>().SetEnabled(false);
  Sprite("unmasked", 0, 0, &idle);

  const std::vector<DrawItem> items = DrawList();
  for (const char* name : {"tile", "grass", "pebble"}) {
    SCOPED_TRACE(name);
    const DrawItem* item = Item(items, name);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->clipped);
    // A square of 1 by 1 centred on the tile at (2, 0), so its lower left corner is (1.5, -0.5).
    EXPECT_EQ(item->clip, (engine::Rect{1.5f, -0.5f, 1, 1}));
  }
  // Each of these misses one condition: the first two lie outside the order range, the third is on
  // another layer, the fourth is outside the subtree, and the last has a disabled mask.
  for (const char* name : {"below", "above", "other layer", "neighbour", "unmasked"}) {
    SCOPED_TRACE(name);
    const DrawItem* item = Item(items, name);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->clipped);
  }
}

}  // namespace
