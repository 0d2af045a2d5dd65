// A widget that draws the current picture of the player assigned to it, fitted inside its
// rectangle with the picture's shape kept (bars in letterboxColor around it), and nothing at all
// while no player is assigned.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/ui/Graphic.h"

namespace kp {

class PictureConverter;
class Texture;
class VideoSource;

class MediaDisplay : public Graphic {
 public:
  // Fields: source (the MediaPlayer or VideoPlayer shown; none draws nothing), letterboxColor
  // (the bars and the area before the first picture; alpha 0 leaves them out), isFitting (keep the
  // picture's shape; off stretches it). Operations: SetSource, ClearSource.
  Ref<VideoSource> source;
  Color letterboxColor{0, 0, 0, 1};
  bool isFitting = true;

  MediaDisplay();
  ~MediaDisplay() override;
  void SetSource(VideoSource* player) { source = player; }
  void ClearSource() { source = nullptr; }
  VideoSource* GetSource() const { return source.Get(); }
  // The texture holding the last drawn picture (null before one was drawn).
  const Texture* CurrentTexture() const { return texture.get(); }
  // Where the picture goes inside a rectangle, keeping its shape.
  static Rect FitRect(Rect area, int pictureWidth, int pictureHeight);

  void Draw(UIDrawContext& context) override;
  static void Register(Registry& r);

 private:
  bool Upload();
  std::unique_ptr<Texture> texture;
  std::unique_ptr<PictureConverter> converter;  // I420 straight into the texture's memory
  std::unique_ptr<Texture> hole;                // a browser's <video> shows under the canvas through it
  bool hasNoHole = false;                       // the screen has no page under it
  uint64_t uploadedSerial = 0;
};

}  // namespace kp
