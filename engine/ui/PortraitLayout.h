// A second placement of a widget for screens taller than wide: a phone held upright gets a layout
// of its own (bigger cards, a list within a thumb's reach) instead of the landscape one shrunk.
#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kp {

class Registry;
class RectTransform;

// PortraitLayout (on an object with a RectTransform)
//   Fields: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta (as the RectTransform's) and
//   scale (the local scale): the whole placement while the screen is taller than wide. The object's
//   own placement (as the scene file gave it) returns as soon as the screen is square or wider. It
//   follows the screen from the moment it is enabled and every frame after, so a turned or resized
//   window changes layout at once; a scale lets a part of the screen grow as a whole (a list of
//   cards whose anchors narrow by the same factor still spans the width).
class PortraitLayout : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec3 scale{1, 1, 1};

  // Whether the portrait placement is the one applied now.
  bool IsPortrait() const { return isPortrait; }
  // Applies the placement that fits the screen now (done on enable and every frame).
  void Follow();

  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;
  std::string LoadWarning() const override;
  static void Register(Registry& r);

 private:
  struct Placement {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec3 scale;
  };
  static Placement Read(RectTransform& rect);
  static void Apply(RectTransform& rect, const Placement& p);
  RectTransform* Rect() const;

  std::optional<Placement> landscape;  // the scene's own placement, kept while the portrait one stands
  bool isPortrait = false;
};

}  // namespace kp
