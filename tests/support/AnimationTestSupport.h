// Test pieces for the animation components: a fixture on the headless harness that makes animated
// objects, counts completions and reads angles.
#pragma once
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app/animation/AnimationTypes.h"
#include "app/animation/FadeAnimation.h"
#include "app/animation/MoveToPointAnimation.h"
#include "app/animation/RotateAnimation.h"
#include "app/animation/RotateToDirectionAnimation.h"
#include "app/animation/ScaleAnimation.h"
#include "app/animation/ShakeAnimation.h"
#include "app/game/GameTypes.h"
#include "app/game/InteractableObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenEngine.h"
#include "tests/support/Harness.h"

namespace kp::test {

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    app::RegisterGameTypes(Registry::Get());
    app::RegisterAnimationTypes(Registry::Get());
  }

  // A component on a new object, its onComplete counted in completions (and the time noted).
  template <class T>
  T* Make(const std::string& name = "Animated") {
    T* animation = h.Add<T>(name);
    animation->onComplete.AddListener([this] {
      ++completions;
      completedAt = h.Now();
    });
    return animation;
  }

  // The world z angle in [0, 360).
  static float Angle(const Transform& t) { return t.EulerAngles().z; }
  // Angular distance in degrees, either way round.
  static float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
  }

  Harness h;
  int completions = 0;
  double completedAt = -1;
};

}  // namespace kp::test
