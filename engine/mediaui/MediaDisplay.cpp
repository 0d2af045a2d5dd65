#include "engine/mediaui/MediaDisplay.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/media/PictureConverter.h"
#include "engine/media/VideoSource.h"
#include "engine/render/PageElements.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace kp {

MediaDisplay::MediaDisplay() = default;
MediaDisplay::~MediaDisplay() = default;

Rect MediaDisplay::FitRect(Rect area, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || area.width <= 0 || area.height <= 0) return area;
  float pictureAspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
  float areaAspect = area.width / area.height;
  Rect fit = area;
  if (pictureAspect > areaAspect) {  // wider: bars above and below
    fit.height = area.width / pictureAspect;
    fit.y = area.y + (area.height - fit.height) * 0.5f;
  } else {  // taller: bars left and right
    fit.width = area.height * pictureAspect;
    fit.x = area.x + (area.width - fit.width) * 0.5f;
  }
  return fit;
}

// Copies the player's picture into the streaming texture when it has changed.
bool MediaDisplay::Upload() {
  VideoSource* player = source.Get();
  if (!player) return false;
  const VideoFrame& picture = player->Playback().Picture();
  if (!picture) return false;
  if (picture.serial == uploadedSerial && texture) return true;
  bool isElement = picture.format == PictureFormat::Element;
  PixelFormat format = picture.format == PictureFormat::I420                ? PixelFormat::Iyuv
                       : picture.format == PictureFormat::Rgba || isElement ? PixelFormat::Rgba32
                                                                            : PixelFormat::Bgra32;
  if (!texture || texture->Width() != picture.width || texture->Height() != picture.height ||
      texture->Format() != format) {
    texture = Texture::CreateStreaming(picture.width, picture.height, format);
    if (!texture) return false;
  }
  if (isElement) {
    // The browser's <video> picture: the renderer copies it from the element.
    if (!texture->UpdateFromElement(picture.element)) return false;
  } else if (format == PixelFormat::Iyuv) {
    // Where the texture keeps packed pixels (the headless screen), the picture is converted into
    // them directly; a GPU texture takes the planes and converts them itself.
    int pitch = 0;
    if (uint8_t* pixels = texture->LockBgra(pitch)) {
      if (!converter) converter = std::make_unique<PictureConverter>();
      bool isConverted = converter->ToBgra(picture, pixels, pitch);
      texture->UnlockBgra();
      if (!isConverted) return false;
    } else {
      texture->UpdateYuv(picture.planes[0], picture.pitches[0], picture.planes[1], picture.pitches[1],
                         picture.planes[2], picture.pitches[2]);
    }
  } else {
    texture->UpdateRgba(picture.planes[0], picture.pitches[0]);
  }
  uploadedSerial = picture.serial;
  return true;
}

void MediaDisplay::Draw(UIDrawContext& context) {
  VideoSource* player = source.Get();
  if (!player) return;
  RectTransform* rect = GetRectTransform();
  if (!rect) return;
  Rect area = rect->LocalRect();
  Color tint = DrawColor(context.groupAlpha);
  // Local space is y up; the painter wants screen corners.
  auto quad = [&](const Texture* t, Rect r, Color c) {
    Vec2 topLeft = context.toScreen.Apply({r.x, r.y + r.height});
    Vec2 topRight = context.toScreen.Apply({r.x + r.width, r.y + r.height});
    Vec2 bottomLeft = context.toScreen.Apply({r.x, r.y});
    context.painter.DrawQuad(t, {}, topLeft, topRight, bottomLeft, c);
  };
  Color bars = letterboxColor;
  bars.a *= context.groupAlpha;
  if (bars.a > 0) quad(nullptr, area, bars);
  const VideoFrame& picture = player->Playback().Picture();
  if (!picture) return;
  Rect target = isFitting ? FitRect(area, picture.width, picture.height) : area;
  if (picture.format == PictureFormat::Element) {
    // A browser's <video>: shown under the canvas through a hole here, composed by the browser;
    // where the screen has no page under it (drawn in memory), copied into the texture instead.
    if (!hole && !hasNoHole) {
      hole = Texture::CreatePageHole();
      hasNoHole = !hole;
    }
    if (hole) {
      quad(hole.get(), target, {1, 1, 1, tint.a});
      Vec2 a = context.toScreen.Apply({target.x, target.y + target.height});
      Vec2 b = context.toScreen.Apply({target.x + target.width, target.y});
      PlacePageElement(picture.element,
                       {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
      return;
    }
  }
  if (!Upload()) return;
  quad(texture.get(), target, tint);
}

void MediaDisplay::Register(Registry& r) {
  r.Add<MediaDisplay, Graphic>("MediaDisplay")
      .Field("source", &MediaDisplay::source, "the MediaPlayer or VideoPlayer shown; none draws nothing")
      .Field("letterboxColor", &MediaDisplay::letterboxColor,
             "the bars and the area before the first picture; alpha 0 leaves them out")
      .Field("isFitting", &MediaDisplay::isFitting, "keep the picture's shape; off stretches it")
      .Operation("SetSource", &MediaDisplay::SetSource, "shows another player")
      .Operation("ClearSource", &MediaDisplay::ClearSource, "shows no player (draws nothing)");
}

}  // namespace kp
