/*
 * Flattens the ordered elements into plain draw items, so the backend needs no element types; an
 * element that is neither image nor text yields no item.
 */
#include "platform/ui/ui_draw_list.h"

#include "platform/ui/ui_draw_order.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace engine {

void BuildUIDrawList(World& world, std::vector<UIDrawItem>& out) {
  out.clear();
  static UIDrawOrder order;  // kept between frames: no allocation per frame
  for (const UIElement* element : order.Collect(world)) {
    if (const auto* image = dynamic_cast<const UIImage*>(element)) {
      UIDrawItem item;
      item.kind = UIDrawItem::Kind::Image;
      item.rect = image->screenRect();
      item.color = image->color;
      item.sprite = image->info();
      if (item.sprite) item.spriteName = image->sprite();
      out.push_back(item);
    } else if (const auto* text = dynamic_cast<const UIText*>(element)) {
      const UIPlacement placed = text->placement();
      UIDrawItem item;
      item.kind = UIDrawItem::Kind::Text;
      item.rect = placed.rect;
      item.color = text->color;
      // A pointer to the component's own runs, not a copy: the list must be used before that text
      // is destroyed.
      item.runs = &text->runs();
      // Only the vertical scale sizes letters: 24 reference pixels at a scale of 1.5 give 36
      // screen pixels.
      item.fontSize = text->fontSize * placed.scale.y;
      item.align = text->align;
      item.verticalAlign = text->verticalAlign;
      item.overflow = text->overflow;
      item.uncutEnd = text->uncutEnd;
      out.push_back(item);
    }
  }
}

}  // namespace engine
