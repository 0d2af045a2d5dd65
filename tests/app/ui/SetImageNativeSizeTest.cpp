// SetImageNativeSize: the image takes its picture's own size 0.1 s of game time after Invoke, once
// per Invoke, and not before.
#include <gtest/gtest.h>

#include "app/ui/SetImageNativeSize.h"
#include "app/ui/UiTypes.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

class SetImageNativeSizeTest : public ::testing::Test {
 protected:
  SetImageNativeSizeTest() {
    app::RegisterUiTypes(Registry::Get());
    std::vector<std::string> errors;
    // The flag is 256 x 256, the panel 96 x 96.
    EXPECT_TRUE(h.BuildScene(R"({"name": "S", "objects": [{"name": "Canvas", "transform": {"type": "RectTransform"},
      "components": [{"type": "Canvas"}],
      "children": [{"name": "Flag", "transform": {"type": "RectTransform", "sizeDelta": [10, 10]},
                    "components": [{"type": "Image", "sprite": "home/ui/flag-english.png"},
                                   {"type": "SetImageNativeSize"}]}]}]})",
                             &errors))
        << testing::PrintToString(errors);
    flag = h.Find("Canvas/Flag");
    sizer = flag->GetComponent<app::SetImageNativeSize>();
  }
  ~SetImageNativeSizeTest() override { Time::SetTimeScale(1); }
  Vec2 Size() { return static_cast<RectTransform&>(flag->GetTransform()).sizeDelta; }
  void SetSize(Vec2 size) { static_cast<RectTransform&>(flag->GetTransform()).SetSizeDelta(size); }

  Harness h;
  SceneObject* flag = nullptr;
  app::SetImageNativeSize* sizer = nullptr;
};

TEST_F(SetImageNativeSizeTest, ResizesATenthOfASecondAfterInvoke) {
  sizer->Invoke();
  h.StepSeconds(0.08);
  EXPECT_EQ(Size(), (Vec2{10, 10})) << "resized before its 0.1 s wait";
  h.StepSeconds(0.04);
  EXPECT_EQ(Size(), (Vec2{256, 256}));
}

TEST_F(SetImageNativeSizeTest, TwoInvokesResizeTwiceATenthOfASecondAfterEach) {
  // Frames of 1/60 s: the first resize is due after 6, the second (invoked after 3) after 9.
  sizer->Invoke();
  h.Step(3);
  flag->GetComponent<Image>()->SetSprite(h.GetEngine().Assets().Load<Texture>("demo/panel.png"));
  sizer->Invoke();
  h.Step(4);  // the first has resized, to the picture shown now
  EXPECT_EQ(Size(), (Vec2{96, 96}));
  SetSize({10, 10});
  h.Step(1);
  EXPECT_EQ(Size(), (Vec2{10, 10})) << "the second is not due yet";
  h.Step(2);
  EXPECT_EQ(Size(), (Vec2{96, 96}));
}

TEST_F(SetImageNativeSizeTest, WaitsWhileTheGameClockIsStopped) {
  Time::SetTimeScale(0);
  sizer->Invoke();
  h.StepSeconds(1);
  EXPECT_EQ(Size(), (Vec2{10, 10}));
  Time::SetTimeScale(1);
  h.StepSeconds(0.12);
  EXPECT_EQ(Size(), (Vec2{256, 256}));
}

}  // namespace
}  // namespace kp::test
