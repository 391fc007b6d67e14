/*
 * Turns the interface's items into draw queue entries in list order, so a later item lies over an
 * earlier one. Draw flips each rectangle into the queue's top-down frame and sends texts to the
 * text painter and the rest to DrawImage, which fills a plain rectangle or copies a texture that
 * the cache supplies for the target's size.
 */
#include "backends/sdl/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/color_bytes.h"
#include "backends/sdl/scaled_copy.h"
#include "platform/render/sprite_catalog.h"

namespace engine::sdl {

void UIPainter::Draw(const std::vector<UIDrawItem>& items, const std::string& folder,
                     DrawQueue& queue) {
  const int frameHeight = queue.height();
  for (const UIDrawItem& item : items) {
    // Items measure y upward from the frame's bottom: in a frame 600 high, y 20 and height 50 put
    // the top edge at 530.
    const SDL_FRect target{item.rect.x,
                           static_cast<float>(frameHeight) - item.rect.y - item.rect.height,
                           item.rect.width, item.rect.height};
    if (item.kind == UIDrawItem::Kind::Text) {
      text_.Draw(item, target, queue);
    } else {
      DrawImage(item, target, folder, queue);
    }
  }
}

void UIPainter::DrawImage(const UIDrawItem& item, const SDL_FRect& target,
                          const std::string& folder, DrawQueue& queue) {
  if (target.w <= 0 || target.h <= 0) return;
  // Wholly off the frame (the story page's sides on a narrow screen) it draws nothing, and its
  // picture is neither asked for nor kept.
  if (target.x >= static_cast<float>(queue.width()) || target.x + target.w <= 0 ||
      target.y >= static_cast<float>(queue.height()) || target.y + target.h <= 0) {
    return;
  }
  const SDL_Color tint = ToSdlColor(item.color);
  if (!item.sprite) {
    queue.Fill(tint, SDL_BLENDMODE_BLEND, target);
    return;
  }
  const int width = std::max(1, static_cast<int>(std::lround(target.w)));
  const int height = std::max(1, static_cast<int>(std::lround(target.h)));
  SizedTexture sized = textures_.Get(folder, item.sprite->file, width, height, tint);
  if (!sized.texture) return;
  // Less than a pixel off in both width and height counts as unscaled: a target 100.4 wide takes a
  // texture 100 wide as it is.
  const bool unscaled = std::abs(target.w - static_cast<float>(sized.width)) < 1.0f &&
                        std::abs(target.h - static_cast<float>(sized.height)) < 1.0f;
  // Stretch is never passed to this second request, as it becomes Fit first; any other answer of
  // StretchUse goes through unchanged.
  if (!unscaled || !IsPlain(sized.mod)) {
    TextureUse use = unscaled ? TextureUse::Stretch : StretchUse(queue, sized, target);
    if (use == TextureUse::Stretch) use = TextureUse::Fit;
    sized = textures_.Get(folder, item.sprite->file, width, height, tint, use);
  }
  if (unscaled) {
    const SDL_Rect whole{static_cast<int>(std::lround(target.x)),
                         static_cast<int>(std::lround(target.y)), sized.width, sized.height};
    queue.Copy(sized.texture, sized.mod, nullptr, whole);
  } else {
    CopyScaled(queue, sized, target);
  }
}

}  // namespace engine::sdl
