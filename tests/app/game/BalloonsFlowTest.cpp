// The shipped Balloons game end to end on the demo media: from the home screen by its button, rounds
// of balloons that float in, pop with a burst, the pop and their colour said in the current language,
// the level-complete star, another round, and the home button back; the sound setting; bounces that
// always come back to rest; the hint hand that starts at its target on every show.
#include <algorithm>
#include <cmath>

#include "app/events/ProgressEventController.h"
#include "app/game/Hints.h"
#include "app/settings/AppPrefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/BalloonsTestSupport.h"

namespace kp::test {
namespace {

#define NEED_DEMO() \
  if (DemoDir().empty()) GTEST_SKIP() << "no demo media in " << KP_BINARY_DIR << " (scripts/make-demo-content makes it)"

// "games/Balloons/BalloonRed.png" -> "red".
std::string ColourOf(const SceneObject& balloon) {
  const std::string& path = balloon.GetComponent<SpriteRenderer>()->sprite.Get()->path;
  std::string name = path.substr(path.find("Balloon", path.rfind('/')) + 7);
  name = name.substr(0, name.find('.'));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

SceneObject& Sibling(const SceneObject& balloon, const std::string& name) {
  return balloon.GetTransform().Parent()->Find(name)->GetObject();
}

AudioSource& Voice(const SceneObject& balloon) { return *Sibling(balloon, "Voice").GetComponent<AudioSource>(); }

class BalloonsFlowTest : public ::testing::Test {
 protected:
  GameScene game;
  Harness& h = game.h;
};

TEST_F(BalloonsFlowTest, FromHomeRoundAfterRoundWithBurstsWordsTheStarAndBackHome) {
  NEED_DEMO();
  ASSERT_TRUE(game.Open("Home")) << testing::PrintToString(h.Log().Texts());
  game.Tap(*h.Find("Canvas/TopBar/GamesButton"));
  ASSERT_TRUE(StepUntil(h, [&] { return game.SceneReady("Balloons"); })) << testing::PrintToString(h.Log().Texts());
  EXPECT_TRUE(h.Find("Balloons/Sounds/Music")->GetComponent<AudioSource>()->IsPlaying()) << "music while it runs";

  ASSERT_TRUE(game.WaitForRound());
  SceneObject* first = game.Round();
  EXPECT_EQ(first->name, "Round 6") << "the game opens with six balloons";
  Ref<SceneObject> firstRound = first;
  std::vector<SceneObject*> balloons = game.Balloons(*first);
  ASSERT_EQ(balloons.size(), 6u);
  SceneObject* star = h.Find("Star");
  for (SceneObject* balloon : balloons) {
    const std::string colour = ColourOf(*balloon);
    SCOPED_TRACE(colour);
    ASSERT_TRUE(balloon->IsActiveSelf());
    EXPECT_EQ(star->GetTransform().LocalScale().x, 0) << "no star before the last pop";
    // The word waiting in the balloon's voice is its own colour, in English.
    ASSERT_TRUE(Voice(*balloon).clip.Get());
    EXPECT_EQ(Voice(*balloon).clip.Get()->path, "voices/English/" + colour + ".wav");
    SceneObject& burst = Sibling(*balloon, "Burst");
    EXPECT_FALSE(burst.IsActiveSelf());
    game.TapAt(game.ScreenOf(*balloon));
    EXPECT_TRUE(burst.IsActiveSelf()) << "the burst shows where it popped";
    EXPECT_TRUE(h.Find("Balloons/Sounds/Pop")->GetComponent<AudioSource>()->IsPlaying());
    ASSERT_TRUE(StepUntil(
        h, [&] { return Voice(*balloon).IsPlaying(); }, 60))
        << "then the colour is said";
    ASSERT_TRUE(StepUntil(
        h, [&] { return !balloon->IsActiveSelf() && !burst.IsActiveSelf(); }, 120));
  }
  // The last pop raises "level complete": the star grows, then goes, then another round floats in.
  ASSERT_TRUE(StepUntil(
      h, [&] { return star->GetTransform().LocalScale().x > 1.0f; }, 600));
  ASSERT_TRUE(StepUntil(
      h, [&] { return firstRound.Get() == nullptr; }, 600))
      << "a finished round goes";
  ASSERT_TRUE(StepUntil(
      h, [&] { return game.Round() != nullptr; }, 900))
      << "another round comes";
  EXPECT_LT(star->GetTransform().LocalScale().x, 0.01f);
  SceneObject* next = game.Round();
  std::vector<SceneObject*> more = game.Balloons(*next);
  EXPECT_GE(more.size(), 4u);
  EXPECT_LE(more.size(), 8u);
  EXPECT_EQ(next->name, "Round " + std::to_string(more.size()));
  const std::vector<std::string> colours{"red", "yellow", "green", "pink", "purple", "orange"};
  for (SceneObject* balloon : more)
    EXPECT_NE(std::find(colours.begin(), colours.end(), ColourOf(*balloon)), colours.end()) << ColourOf(*balloon);

  game.Tap(*h.Find("Canvas/HomeButton"));
  ASSERT_TRUE(StepUntil(h, [&] { return game.SceneReady("Home"); })) << testing::PrintToString(h.Log().Texts());
  EXPECT_FALSE(h.Log().Contains("error")) << testing::PrintToString(h.Log().Texts());
}

TEST_F(BalloonsFlowTest, RoundsFloatInFromBelowTheScreen) {
  NEED_DEMO();
  ASSERT_TRUE(game.Open("Balloons"));
  ASSERT_TRUE(StepUntil(
      h, [&] { return game.Round() != nullptr; }, 600));
  for (SceneObject* balloon : game.Balloons(*game.Round())) {
    Rect seen = balloon->GetComponent<SpriteRenderer>()->Bounds();
    EXPECT_LT(seen.y + seen.height, -10.24f + 0.5f)
        << balloon->GetTransform().Parent()->GetObject().name << " starts (almost) out of sight";
  }
  h.StepSeconds(3.2);
  for (SceneObject* balloon : game.Balloons(*game.Round()))
    EXPECT_GT(balloon->GetTransform().Find("Hint")->Position().y, -5.0f) << "and comes up to be popped";
}

TEST_F(BalloonsFlowTest, TheColourIsSaidInTheCurrentLanguage) {
  NEED_DEMO();
  ASSERT_TRUE(game.Open("Balloons", "Russian"));
  ASSERT_TRUE(game.WaitForRound());
  for (SceneObject* balloon : game.Balloons(*game.Round()))
    EXPECT_EQ(Voice(*balloon).clip.Get()->path, "voices/Russian/" + ColourOf(*balloon) + ".wav");
  LocalizationManager::Get().SetCurrentLanguage("English");
  SceneObject* balloon = game.Balloons(*game.Round()).front();
  EXPECT_EQ(Voice(*balloon).clip.Get()->path, "voices/English/" + ColourOf(*balloon) + ".wav")
      << "a change of language reaches the words at once";
}

TEST_F(BalloonsFlowTest, WithTheSoundOffNothingSoundsButBalloonsStillPop) {
  NEED_DEMO();
  app::AppPrefs::SetSoundEnabled(false);
  ASSERT_TRUE(game.Open("Balloons"));
  ASSERT_TRUE(game.WaitForRound());
  EXPECT_FALSE(h.Find("Balloons/Sounds/Music")->GetComponent<AudioSource>()->IsPlaying());
  SceneObject* balloon = game.Balloons(*game.Round()).front();
  game.TapAt(game.ScreenOf(*balloon));
  for (int i = 0; i < 60; ++i) {
    h.Step();
    ASSERT_FALSE(h.Find("Balloons/Sounds/Pop")->GetComponent<AudioSource>()->IsPlaying());
    ASSERT_FALSE(Voice(*balloon).IsPlaying());
  }
  EXPECT_FALSE(balloon->IsActiveSelf());
  app::AppPrefs::SetSoundEnabled(true);
}

TEST_F(BalloonsFlowTest, QuickPopsLeaveTheOtherBalloonsAtTheirSize) {
  NEED_DEMO();
  ASSERT_TRUE(game.Open("Balloons"));
  ASSERT_TRUE(game.WaitForRound());
  std::vector<SceneObject*> balloons = game.Balloons(*game.Round());
  // Three pops 0.1 s apart: each starts a bounce run over the others while the last one still runs.
  for (int i : {0, 2, 4}) {
    game.TapAt(game.ScreenOf(*balloons[i]));
    h.StepSeconds(0.07);
  }
  h.StepSeconds(3);
  for (int i : {1, 3, 5}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(balloons[i]->IsActiveSelf());
    EXPECT_NEAR(balloons[i]->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(balloons[i]->GetTransform().LocalScale().y, 1.0f, 1e-4f);
  }
}

TEST_F(BalloonsFlowTest, TheHintHandStartsAtItsTargetOnEveryShow) {
  NEED_DEMO();
  ASSERT_TRUE(game.Open("Balloons"));
  ASSERT_TRUE(game.WaitForRound());
  SceneObject* finger = h.Find("Finger");
  Transform& hand = *finger->GetTransform().Find("Hand");
  auto* pointer = finger->GetComponent<app::FingerPointerBase>();
  // Where the picture sits at rest, from the finger's origin: the fingertip on the origin.
  const Vec3 rest = hand.LocalPosition();
  for (int show = 0; show < 3; ++show) {
    SCOPED_TRACE(show);
    ASSERT_TRUE(StepUntil(
        h, [&] { return finger->IsActiveSelf(); }, 6 * 60))
        << "shown after 5 s idle";
    ASSERT_TRUE(pointer->target.Get());
    const Vec3 target = pointer->target.Get()->Position();
    EXPECT_LT(std::abs(hand.Position().x - (target.x + rest.x)), 0.02f);
    EXPECT_LT(std::abs(hand.Position().y - (target.y + rest.y)), 0.02f) << "the fingertip starts on the target";
    float lowest = hand.Position().y;
    for (int i = 0; i < 20; ++i) {  // into the swing
      h.Step();
      lowest = std::min(lowest, hand.Position().y);
    }
    EXPECT_GE(lowest, target.y + rest.y - 0.35f - 0.01f);
    EXPECT_LT(lowest, target.y + rest.y - 0.1f) << "it taps";
    // Popping the balloon it points at hides the hand mid-swing; the next show starts afresh.
    game.TapAt(Camera::Main()->WorldToScreen(pointer->target.Get()->Position()));
    EXPECT_FALSE(finger->IsActiveSelf());
  }
}

}  // namespace
}  // namespace kp::test
