// The parental gate in the shipped scene files, tapped as a person would: the grown-ups panel behind
// it, the attempts limit and its locked look, the extra tap after a pass, links that wiring opens
// without a tap, the store review that waits for an idle home screen, and the buttons' sounds.
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/home/LevelButton.h"
#include "app/home/ReviewPrompt.h"
#include "app/home/ScrollViewItemHolder.h"
#include "app/settings/AppPrefs.h"
#include "app/ui/ExternalLinksController.h"
#include "app/ui/GatedPopup.h"
#include "app/ui/ParentalGateScreen.h"
#include "app/ui/PopupBase.h"
#include "app/video/VideoPlayerController.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "tests/support/HomeSceneSupport.h"

namespace kp::test {
namespace {

using app::AppPrefs;

// Adds the gate and the grown-ups panel to the home scene fixture. Open must run first in a test
// that uses either pointer.
class GateFlowTest : public HomeSceneTest {
 protected:
  // The record of opened links and the review prompt's memory of this run are shared by the whole
  // process, so they are cleared before and after each test.
  GateFlowTest() {
    Application::ResetRecord();
    app::ReviewPrompt::ResetRun();
  }
  ~GateFlowTest() override {
    Application::ResetRecord();
    app::ReviewPrompt::ResetRun();
    // The language is global too; without this the Russian lock case would carry over into the
    // next test.
    LocalizationManager::Get().SetCurrentLanguage("English");
  }
  void Open(const std::string& language = "English") {
    OpenHome(language);
    // A skip or a failed assertion inside a helper leaves only that helper. The tests therefore
    // repeat this check after Open, or they would go on with null pointers.
    if (IsSkipped() || HasFatalFailure()) return;
    gate = h.Find("Canvas/ParentalGate")->GetComponent<app::ParentalGateScreen>();
    panel = h.Find("Canvas/ParentsPanel")->GetComponent<app::GatedPopup>();
    ASSERT_TRUE(gate && panel);
  }
  void Type(const std::string& digits) {
    // Taps the key named after each character, so only digits that have a key in the window will
    // do.
    for (char c : digits) Tap(std::string("Canvas/ParentalGate/Window/Key") + c);
  }
  // Objects are found while inactive as well. The path must exist, because the result is used
  // without a check.
  bool IsActive(const std::string& path) { return h.Find(path)->IsActiveInHierarchy(); }
  // Searches the whole log of the test, so once an episode has been selected this stays true. A
  // check that expects true belongs after those that expect false.
  bool SelectedAnEpisode() { return h.Log().ContainsPrefix("Selected video url: "); }

  app::ParentalGateScreen* gate = nullptr;
  app::GatedPopup* panel = nullptr;
};

TEST_F(GateFlowTest, TheGrownUpsPanelOpensOnlyThroughTheGateAndItsItemsActAtOnce) {
  Open();
  if (IsSkipped() || HasFatalFailure()) return;
  Tap("Canvas/TopBar/ParentsButton");
  EXPECT_TRUE(gate->IsShown());
  EXPECT_FALSE(panel->IsOpen()) << "the panel waits behind the gate";
  EXPECT_FALSE(IsActive("Canvas/ParentalGate/Window/Reason")) << "the panel's gate names no reason";
  // The gate judges the year at the fourth digit; there is no key to confirm it.
  Type("1980");
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_TRUE(gate->HasPass());
  // Gives the gate time to fade out, since it takes all touches until it has gone.
  h.StepSeconds(0.3);
  Tap("Canvas/ParentsPanel/Window/TermsButton");
  EXPECT_EQ(Application::LastOpenedUrl(), "https://kiteplay.example.com/en/terms") << "no second gate";
  EXPECT_FALSE(gate->IsShown());
  Tap("Canvas/ParentsPanel/Window/SupportButton");
  EXPECT_EQ(Application::LastOpenedUrl(), "https://kiteplay.example.com/en/support");
  Tap("Canvas/ParentsPanel/Window/ExitButton");
  EXPECT_TRUE(h.GetEngine().IsQuitRequested()) << "quitting acts at once too";
  // Withdraws the request so that the rest of the test runs in an engine that is not about to
  // stop.
  h.GetEngine().CancelQuit();

  Tap("Canvas/ParentsPanel/Window/CloseButton");
  EXPECT_FALSE(gate->HasPass()) << "the pass ends as the panel closes";
  h.StepSeconds(0.3);
  // Called directly, with the pass already gone and no tap behind it, so it has to be refused.
  h.Find("Canvas/ParentsPanel/Window/Links")->GetComponent<app::ExternalLinksController>()->OpenPrivacyPolicy(false);
  // Still the two from before, terms and support.
  EXPECT_EQ(Application::OpenedUrlCount(), 2);
  EXPECT_TRUE(h.Log().ContainsPrefix(
      "ExternalLinksController on 'Links': the outside link https://kiteplay.example.com/en/privacy was refused"));
  Tap("Canvas/TopBar/ParentsButton");
  EXPECT_TRUE(gate->IsShown()) << "the panel asks again next time";
  EXPECT_FALSE(panel->IsOpen());
}

// The year 1985 ends on the 5 key, which lies over the panel's "Support" button: a second quick tap
// on it used to open the support page as soon as the gate let input through.
TEST_F(GateFlowTest, AQuickExtraTapAfterAPassLandsNowhere) {
  Open();
  if (IsSkipped() || HasFatalFailure()) return;
  Tap("Canvas/TopBar/ParentsButton");
  Type("1985");
  // Both taps fall in the gate's fade, after the year has been accepted.
  Tap("Canvas/ParentalGate/Window/Key5");
  Tap("Canvas/ParentalGate/Window/Key5");
  EXPECT_TRUE(gate->canvasGroup->isBlockingInput) << "the gate swallows touches while it fades out";
  h.StepSeconds(0.3);
  EXPECT_EQ(Application::OpenedUrlCount(), 0);
  EXPECT_FALSE(h.GetEngine().IsQuitRequested());
  // The panel is open underneath, so it is the fading gate that kept the taps away from it.
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_FALSE(gate->canvasGroup->isBlockingInput) << "and lets them through once it has gone";
  Tap("Canvas/ParentsPanel/Window/SupportButton");
  EXPECT_EQ(Application::OpenedUrlCount(), 1) << "a deliberate tap on the panel works";
}

TEST_F(GateFlowTest, ACardTappedWhileThePanelOpensStartsNoEpisode) {
  Open();
  if (IsSkipped() || HasFatalFailure()) return;
  // The list gives a holder only for a card that is in view, so it is fetched while the home
  // screen is still uncovered.
  auto* first = dynamic_cast<app::ScrollViewItemHolder*>(list->GetItemViewsHolderIfVisible(0));
  ASSERT_TRUE(first && first->root);
  Tap("Canvas/TopBar/ParentsButton");
  Type("1980");
  auto* panelGroup = panel->canvasGroup.Get();
  EXPECT_TRUE(panelGroup->isBlockingInput) << "the panel blocks from the first moment of its opening";
  for (int frame = 0; frame < 14; ++frame) Tap(*first->root);  // through the gate's fade and the panel's growth
  // Leaves time for a late start to reach the log before the check.
  h.StepSeconds(0.5);
  EXPECT_FALSE(SelectedAnEpisode()) << testing::PrintToString(h.Log().Texts());
}

// A quick tap on the language popup's close button, while the window was still growing, landed on
// the card under the spot and started an episode; so did taps beside a popup shrinking away.
TEST_F(GateFlowTest, NoTapPassesTheLanguagePopupWhileItOpensOrCloses) {
  Open();
  if (IsSkipped() || HasFatalFailure()) return;
  auto* first = dynamic_cast<app::ScrollViewItemHolder*>(list->GetItemViewsHolderIfVisible(0));
  ASSERT_TRUE(first && first->root);
  auto* close = static_cast<RectTransform*>(&h.Find("Canvas/LanguagePopup/Window/CloseButton")->GetTransform());
  Tap("Canvas/TopBar/LanguageButton");
  h.StepSeconds(0.3);
  // Measured after the popup has grown, because the rectangle follows the window's size. The
  // centre is kept for the second opening, when the button is not there yet.
  const Rect closeRect = close->ScreenRect();
  const Vec2 closeSpot{closeRect.x + closeRect.width / 2, closeRect.y + closeRect.height / 2};
  Tap("Canvas/LanguagePopup/Window/CloseButton");
  h.StepSeconds(0.3);
  // Confirms a clean start, as the log is searched from its beginning each time.
  ASSERT_FALSE(SelectedAnEpisode());

  Tap("Canvas/TopBar/LanguageButton");
  TapAt(closeSpot);  // on the spot where the close button will be, before it has grown there
  for (int frame = 0; frame < 6; ++frame) Tap(*first->root);
  h.StepSeconds(0.3);
  auto* group = h.Find("Canvas/LanguagePopup")->GetComponent<app::PopupBase>()->canvasGroup.Get();
  Tap("Canvas/LanguagePopup/Window/CloseButton");
  EXPECT_TRUE(group->isBlockingInput) << "closing";
  // The popup is shrinking here, and it must go on blocking although its window no longer covers
  // the card.
  for (int frame = 0; frame < 6; ++frame) Tap(*first->root);
  h.StepSeconds(0.3);
  EXPECT_FALSE(group->isBlockingInput) << "closed";
  EXPECT_FALSE(SelectedAnEpisode()) << testing::PrintToString(h.Log().Texts());
  // The same tap as before, now with nothing in the way. It shows that the earlier taps were aimed
  // well and failed only because of the popup.
  Tap(*first->root);
  EXPECT_TRUE(SelectedAnEpisode()) << "a card tapped once the popup has gone plays";
}

struct LockCase {
  const char* language;
  // The text without its last part; the test appends the time left.
  const char* message;
};

class GateLockFlow : public GateFlowTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(GateLockFlow, ThreeWrongYearsLockTheGateAndItSaysSo) {
  Open(GetParam().language);
  if (IsSkipped() || HasFatalFailure()) return;
  Tap("Canvas/TopBar/ParentsButton");
  // Each call enters a full year, so three calls use up the three attempts.
  Type("2019");
  Type("2020");
  EXPECT_TRUE(IsActive("Canvas/ParentalGate/Window/Key1")) << "two wrong years: still asking";
  Type("2021");
  EXPECT_TRUE(gate->IsLockedOut());
  EXPECT_TRUE(IsActive("Canvas/ParentalGate/Window/Locked"));
  // The question and the keys disappear as a group, leaving only the locked view.
  for (const char* part : {"Question", "Box0", "Key1", "Key0", "Delete", "Close"})
    EXPECT_FALSE(IsActive(std::string("Canvas/ParentalGate/Window/") + part)) << part;
  auto* message = h.Find("Canvas/ParentalGate/Window/Locked/Message")->GetComponent<Text>();
  EXPECT_EQ(message->GetText(), std::string(GetParam().message) + "1:00");
  // About 58.5 seconds remain after this and are shown as 0:59, so the display rounds up.
  h.StepSeconds(1.5);
  EXPECT_EQ(message->GetText(), std::string(GetParam().message) + "0:59") << "the time left counts down";
  // Some 4.5 seconds after the lock the gate must have closed without a tap.
  h.StepSeconds(3);
  EXPECT_FALSE(gate->IsShown()) << "the locked gate closes itself";

  // Closing the gate does not clear the lock, which runs on by time alone.
  Tap("Canvas/TopBar/ParentsButton");
  h.StepSeconds(0.3);
  EXPECT_TRUE(IsActive("Canvas/ParentalGate/Window/Locked")) << "reopened within the minute: still locked";
  Tap("Canvas/ParentalGate/Window/Locked/OkButton");
  h.StepSeconds(0.3);
  EXPECT_FALSE(gate->IsShown());
  EXPECT_FALSE(panel->IsOpen());

  // Together with the steps of 1.5, 3, 0.3 and 0.3 seconds above, this makes 61.1 seconds, just
  // past the minute.
  h.StepSeconds(56);
  Tap("Canvas/TopBar/ParentsButton");
  EXPECT_FALSE(IsActive("Canvas/ParentalGate/Window/Locked"));
  // The earlier wrong years no longer count against this attempt.
  Type("1980");
  EXPECT_TRUE(panel->IsOpen()) << "after the minute a right year opens the panel";
}

INSTANTIATE_TEST_SUITE_P(Languages, GateLockFlow,
                         ::testing::Values(LockCase{"English", "Too many wrong years.\nTry again in "},
                                           LockCase{"Russian", "Слишком много ошибок.\nПопробуйте снова через "}),
                         [](const auto& testInfo) { return std::string(testInfo.param.language); });

// Wiring that opens links from a scene's start: in a mini-game without a gate, and in the home
// scene where the gate is right there but nobody tapped it.
struct HostileCase {
  const char* name;
  const char* sceneFile;
  // A scene object as JSON, appended to the objects of the scene file.
  const char* wiring;
  // The beginning of the log line that is expected; what follows it is not compared.
  const char* refusal;
};

class HostileWiring : public GateFlowTest, public ::testing::WithParamInterface<HostileCase> {};

// Loads the scene itself instead of calling Open, so gate and panel stay null in this test.
TEST_P(HostileWiring, LinksOpenedWithoutATapOnTheGateAreRefused) {
  const std::string demo = DemoDir();
  if (demo.empty()) GTEST_SKIP() << "no demo content";
  h.GetEngine().Assets().Mount(demo);
  // Reads the scene file from the source tree, so the wiring is tried against the real scene and
  // not a copy made for the test.
  std::ifstream file(std::string(KP_SOURCE_DIR) + "/assets/" + GetParam().sceneFile);
  nlohmann::json scene = nlohmann::json::parse(file);
  scene["objects"].push_back(nlohmann::json::parse(GetParam().wiring));
  h.LoadSceneText(scene.dump());
  // Well past the timer's 0.1 seconds, so all its events have fired by the time the result is
  // read.
  h.StepSeconds(2);
  EXPECT_EQ(Application::OpenedUrlCount(), 0);
  EXPECT_TRUE(h.Log().ContainsPrefix(GetParam().refusal)) << testing::PrintToString(h.Log().Texts());
}

// The first scene has a links controller but no gate that could grant a pass. The second has the
// gate, and the timer sends it 1, 9, 8, 0, a year that passes elsewhere when tapped, so the
// refusal can only be due to the missing taps. The link and the panel are then tried as well, and
// no link may open.
INSTANTIATE_TEST_SUITE_P(
    Scenes, HostileWiring,
    ::testing::Values(
        HostileCase{"BalloonsWithoutAGate", "scenes/Balloons.json",
                    R"({"name": "Links", "components": [
                         {"type": "ExternalLinksController",
                          "termsOfUseURLs": [{"language": "English", "url": "https://example.com/terms"}]},
                         {"type": "DelayedEvent", "delay": 0.1, "invokeOnStart": true,
                          "onDelayFinished": [{"target": "Links", "component": "ExternalLinksController",
                                               "operation": "OpenTermsOfUse", "argument": false}]}]})",
                    "ExternalLinksController on 'Links': the outside link https://example.com/terms was refused"},
        HostileCase{"HomeWithDigitsFromATimer", "scenes/Home.json",
                    R"({"name": "Timer", "components": [
                         {"type": "DelayedEvent", "delay": 0.1, "invokeOnStart": true, "onDelayFinished": [
                           {"target": "Canvas/ParentsPanel/Window/Links", "component": "ExternalLinksController",
                            "operation": "OpenTermsOfUse", "argument": true},
                           {"target": "Canvas/ParentalGate", "component": "ParentalGateScreen", "operation": "EnterDigit", "argument": 1},
                           {"target": "Canvas/ParentalGate", "component": "ParentalGateScreen", "operation": "EnterDigit", "argument": 9},
                           {"target": "Canvas/ParentalGate", "component": "ParentalGateScreen", "operation": "EnterDigit", "argument": 8},
                           {"target": "Canvas/ParentalGate", "component": "ParentalGateScreen", "operation": "EnterDigit", "argument": 0},
                           {"target": "Canvas/ParentsPanel/Window/Links", "component": "ExternalLinksController",
                            "operation": "OpenSupportURL", "argument": false},
                           {"target": "Canvas/ParentsPanel", "component": "GatedPopup", "operation": "ShowImmediate"}]}]})",
                    "ParentalGateScreen on 'ParentalGate': a digit that no tap entered was refused"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(GateFlowTest, TheDueReviewWaitsForTheIdleHomeThenAsksThroughTheGate) {
  // Two episodes are counted in advance, and the one that ends during the test makes the review
  // due.
  AppPrefs::IncreaseWatchedVideos();
  AppPrefs::IncreaseWatchedVideos();
  Open();
  if (IsSkipped() || HasFatalFailure()) return;
  auto* first = dynamic_cast<app::ScrollViewItemHolder*>(list->GetItemViewsHolderIfVisible(0));
  ASSERT_TRUE(first && first->root);
  Tap(*first->root);
  auto* player = h.Find("Canvas/VideoPlayer")->GetComponent<UIGroup>();
  // Full opacity marks the point at which the player has finished opening.
  ASSERT_TRUE(StepUntil(h, [&] { return player->alpha >= 1; }));
  home->CheckInAppReviewPopupShouldAppear();  // the third episode has ended; the next one plays on
  // Longer than the idle wait measured further down, so it is the running player that holds the
  // gate back.
  h.StepSeconds(3);
  EXPECT_FALSE(gate->IsShown()) << "never over an episode";
  EXPECT_FALSE(AppPrefs::IsReviewPopupShown());

  Tap("Canvas/VideoPlayer/TapArea");  // a tap on the picture shows the controls with the close key
  h.StepSeconds(0.25);
  Tap("Canvas/VideoPlayer/Controls/CloseButton");
  ASSERT_TRUE(StepUntil(h, [&] { return player->alpha <= 0; }));
  // With the check after the next step this brackets the wait: nothing after 1.5 seconds of idle
  // home screen, the gate after 2.2.
  h.StepSeconds(1.5);
  EXPECT_FALSE(gate->IsShown()) << "the home screen must stay idle a moment first";
  h.StepSeconds(0.7);
  ASSERT_TRUE(gate->IsShown());
  EXPECT_EQ(h.Find("ReviewDialog"), nullptr) << "no rating dialog before the gate has passed";
  ASSERT_TRUE(IsActive("Canvas/ParentalGate/Window/Reason")) << "the gate says why it asks";
  EXPECT_EQ(h.Find("Canvas/ParentalGate/Window/Reason")->GetComponent<Text>()->GetText(),
            "A grown-up is asked to rate the app");
  Type("1980");
  // The review counts as shown once the gate is passed; it did not while the request was only
  // waiting.
  EXPECT_TRUE(AppPrefs::IsReviewPopupShown());
  // The dialog does not come in the same moment as the pass, so the test steps until it exists.
  ASSERT_TRUE(StepUntil(
      h, [&] { return h.Find("ReviewDialog") != nullptr; }, 10));
  auto* dialog = h.Find("ReviewDialog")->GetComponent<UIGroup>();
  EXPECT_LT(dialog->alpha, 1) << "it fades in";
  h.StepSeconds(0.25);
  EXPECT_FLOAT_EQ(dialog->alpha, 1);
  EXPECT_EQ(h.GetEngine().timeScale, 1) << "it pauses nothing";
  Tap("ReviewDialog/Window/NotNow");
  h.StepSeconds(0.3);
  // The dialog's object is removed after the fade, not just hidden.
  EXPECT_EQ(h.Find("ReviewDialog"), nullptr);
  EXPECT_TRUE(h.Log().Contains("No any In-App review errors"));
}

TEST_F(GateFlowTest, ACancelledReviewGateAsksAgainAtALaterStartOnly) {
  // Three counted episodes make the review due from the start, without playing one.
  for (int i = 0; i < 3; ++i) AppPrefs::IncreaseWatchedVideos();
  Open();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil(
      h, [&] { return gate->IsShown(); }, 200))
      << "due at the start, asked once idle";
  EXPECT_TRUE(IsActive("Canvas/ParentalGate/Window/Reason"));
  Tap("Canvas/ParentalGate/Window/Close");
  // More than twice the idle wait, so a second request in this run would have appeared by now.
  h.StepSeconds(5);
  EXPECT_FALSE(gate->IsShown()) << "not again in this run";
  // Cancelling leaves the review unmarked, which is what allows a later start to ask again.
  EXPECT_FALSE(AppPrefs::IsReviewPopupShown());
  EXPECT_EQ(h.Find("ReviewDialog"), nullptr);
  // The reason belongs to the review's request and must not linger when the gate is shown for
  // something else.
  gate->Show();  // the scene's own wiring shows the gate next: no request, no reason
  EXPECT_FALSE(IsActive("Canvas/ParentalGate/Window/Reason"));
  gate->HideImmediate();

  // The app starts again: the change happens at the end of the frame (until then the old scene
  // answers), and only then is the run's memory fresh, as in a new process.
  ASSERT_TRUE(h.GetEngine().Scenes().LoadScene(1));
  h.Step(1);
  app::ReviewPrompt::ResetRun();
  WaitForHome();
  // The gate pointer from Open belongs to the scene that was replaced, so the gate is looked up
  // again.
  auto* again = h.Find("Canvas/ParentalGate")->GetComponent<app::ParentalGateScreen>();
  EXPECT_TRUE(StepUntil(
      h, [&] { return again->IsShown(); }, 200));
}

TEST_F(GateFlowTest, ButtonsClickAndALockedCardWigglesWithANotYet) {
  Open();
  if (IsSkipped() || HasFatalFailure()) return;
  auto* click = h.Find("ButtonSounds/Click")->GetComponent<AudioSource>();
  auto* notYet = h.Find("ButtonSounds/NotYet")->GetComponent<AudioSource>();
  Tap("Canvas/TopBar/LanguageButton");
  EXPECT_TRUE(click->IsPlaying());
  h.StepSeconds(0.3);
  // Silences the first click, so that the next check can only be met by a new one.
  click->Stop();
  Tap("Canvas/LanguagePopup/Window/CloseButton");
  EXPECT_TRUE(click->IsPlaying()) << "the popup's buttons too";
  h.StepSeconds(0.5);
  // Ordinary buttons must not set off the sound meant for locked cards.
  EXPECT_FALSE(notYet->IsPlaying());

  // Cards count from 0, so the index equal to the number of episodes is the first card beyond
  // them, a locked one.
  const int locked = home->getContentPrefs()->FindLanguage("English")->videosCount;
  // The card has no holder until it is in view, so the list is scrolled there and given time to
  // settle.
  list->ScrollTo(locked, 0, 0);
  h.StepSeconds(0.5);
  auto* holder = dynamic_cast<app::ScrollViewItemHolder*>(list->GetItemViewsHolderIfVisible(locked));
  ASSERT_TRUE(holder && holder->levelButton);
  auto* card = static_cast<RectTransform*>(&holder->root->GetObject().GetTransform());
  // The resting place is noted before the tap, to show later that the wiggle puts the card back.
  const Vec2 rest = card->anchoredPosition;
  Tap(*card);
  EXPECT_TRUE(notYet->IsPlaying());
  EXPECT_TRUE(holder->levelButton->IsWiggling());
  float largest = 0;
  // Records the widest swing over twenty frames, which must cover the whole wiggle because it is
  // checked to be over afterwards.
  for (int frame = 0; frame < 20; ++frame) {
    // Angles are read as 0 to 360, so a swing of -4 arrives as 356. Subtracting 360 above the half
    // turn gives -4 again, and its size is then 4.
    largest = std::max(largest, std::abs(card->LocalEulerAngles().z > 180 ? card->LocalEulerAngles().z - 360
                                                                          : card->LocalEulerAngles().z));
    h.Step();
  }
  // The tolerance allows for frames that fall beside the peak of the swing.
  EXPECT_NEAR(largest, 4, 0.6) << "about 4 degrees each way";
  EXPECT_FALSE(holder->levelButton->IsWiggling()) << "over in 0.3 s";
  EXPECT_NEAR(card->LocalEulerAngles().z, 0, 1e-3);
  EXPECT_NEAR(card->anchoredPosition.x, rest.x, 0.01);
  EXPECT_NEAR(card->anchoredPosition.y, rest.y, 0.01);
  EXPECT_FALSE(SelectedAnEpisode());

  AppPrefs::SetSoundEnabled(false);
  // Stops any click left over from before, so that a sound playing after the tap would have to be
  // new.
  click->Stop();
  Tap("Canvas/TopBar/LanguageButton");
  EXPECT_FALSE(click->IsPlaying()) << "the sound setting is honoured";
}

}  // namespace
}  // namespace kp::test
