// Layout groups place their active children one after another (down or across) inside their own
// rectangle, with padding and spacing. The canvas re-runs them before every frame's layout;
// LayoutRebuilder::ForceRebuild runs them at once for code that reads positions in the same frame.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace kp {

class Registry;
class RectTransform;

struct RectOffset {
  using IsRecord = void;
  int left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  // Fields: padding (left, right, top, bottom), spacing (between children), childAlignment (where the
  // block of children sits), isControllingChildWidth / isControllingChildHeight (children take the
  // free width / height across the layout direction).
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool isControllingChildWidth = false;
  bool isControllingChildHeight = false;

  // Places the children now (this group only).
  virtual void Arrange() = 0;
  // Size the children need along and across the layout direction, with padding.
  virtual Vec2 PreferredSize() = 0;
  static void Register(Registry& r);

 protected:
  void ArrangeAlong(int axis);
  Vec2 PreferredAlong(int axis);
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  void Arrange() override { ArrangeAlong(1); }
  Vec2 PreferredSize() override { return PreferredAlong(1); }
  static void Register(Registry& r);
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  void Arrange() override { ArrangeAlong(0); }
  Vec2 PreferredSize() override { return PreferredAlong(0); }
  static void Register(Registry& r);
};

class LayoutRebuilder {
 public:
  // Runs every layout group and slider at or below the rectangle (parents before children) and
  // places the rectangles, so positions read right after are current.
  static void ForceRebuild(RectTransform& root);
};

}  // namespace kp
