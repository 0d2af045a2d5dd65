// The parental gate (digits, bounds, the action behind it) and the outside links chosen by language.
#include "app/ui/ExternalLinksController.h"
#include "app/ui/ParentalGateScreen.h"
#include "engine/input/EventSystem.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/MenuTestSupport.h"

namespace kp::test {
namespace {

using app::ExternalLinksController;
using app::ParentalGateScreen;

// Builds a gate with four digit labels and a links controller that refers to it. The count of
// wrong years, the source of the year, the record of opened addresses and the language do not
// belong to one gate and would leak into the next test, so they are reset before and after.
class GateTest : public MenuTest {
 protected:
  GateTest() {
    ParentalGateScreen::ResetAttempts();
    Application::ResetRecord();
    LocalizationManager::Get().SetCurrentLanguage("English");
  }
  ~GateTest() override {
    ParentalGateScreen::ResetAttempts();
    ParentalGateScreen::SetYearSource({});
    Application::ResetRecord();
    LocalizationManager::Get().SetCurrentLanguage("English");
  }

  // The gate with four labels and the given bounds, and a links controller behind it.
  void Build(int minYear = 1950, int maxYear = 2000, const std::string& linkLists = "") {
    // The gate starts hidden and open to input. Its labels are found by path, "Gate/D0" to
    // "Gate/D3", in the order the digits fill them. linkLists is pasted behind the controller's
    // last field and so has to begin with a comma.
    std::string json = R"({"name": "S", "objects": [
      {"name": "Gate", "transform": {"type": "RectTransform"},
       "components": [{"type": "UIGroup", "alpha": 0, "isBlockingInput": false},
                      {"type": "ParentalGateScreen", "canvasGroup": "Gate",
                       "digitFields": ["Gate/D0", "Gate/D1", "Gate/D2", "Gate/D3"],
                       "minBirthYear": )" +
                       std::to_string(minYear) + R"(, "maxBirthYear": )" + std::to_string(maxYear) + R"(}],
       "children": [{"name": "D0", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                    {"name": "D1", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                    {"name": "D2", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                    {"name": "D3", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]},
      {"name": "Links", "components": [{"type": "ExternalLinksController", "parentalGateScreen": "Gate")" +
                       linkLists + R"(}]}]})";
    std::vector<std::string> errors;
    ASSERT_TRUE(h.BuildScene(json, &errors)) << testing::PrintToString(errors);
    gate = h.Find("Gate")->GetComponent<ParentalGateScreen>();
    links = h.Find("Links")->GetComponent<ExternalLinksController>();
    ASSERT_TRUE(gate && links);
  }
  // Puts each label in brackets so that empty ones can be seen: after 1 and 9 the result is
  // [1][9][][].
  std::string Labels() {
    std::string s;
    for (const auto& field : gate->digitFields) s += "[" + field->text + "]";
    return s;
  }
  // Digits as taps on the keys would enter them.
  void Enter(const std::string& digits) {
    for (char c : digits) {
      // Lives for one pass of the loop, so each digit arrives inside a tap of its own. Without an
      // open tap the gate refuses the digit.
      EventSystem::ClickScope tap;
      // Turns the character into its number: '7' - '0' is 7.
      gate->EnterDigit(c - '0');
    }
  }

  ParentalGateScreen* gate = nullptr;
  ExternalLinksController* links = nullptr;
};

TEST_F(GateTest, TheFourthDigitChecksAtOnceAndAPassedGateIgnoresMoreDigits) {
  Build();
  int runs = 0;
  gate->Show([&runs] { ++runs; });
  EXPECT_TRUE(gate->canvasGroup->isBlockingInput) << "the gate blocks input from the start of its fade";
  Enter("198");
  EXPECT_EQ(runs, 0);
  // This is the index of the last filled label, not a count: -1 when empty, 2 after three digits
  // and 3 after four.
  EXPECT_EQ(gate->currentDigitID, 2);
  Enter("5");
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(gate->canvasGroup->isBlockingInput) << "a passed gate swallows touches while it fades out";
  EXPECT_FALSE(gate->canvasGroup->isInteractable) << "its keys are inert meanwhile";
  EXPECT_EQ(Labels(), "[1][9][8][5]") << "the year stays until the next show";
  // A fifth digit during the fade-out must neither change the labels nor start a second check.
  Enter("1");
  EXPECT_EQ(Labels(), "[1][9][8][5]");
  EXPECT_EQ(runs, 1) << "the action runs once";
  EXPECT_FALSE(gate->passedAction);
  // After 0.1 s the gate is still fading and keeps blocking; at 0.25 s in total the fade is over
  // and the group is back to letting input through, with its keys usable for the next show.
  h.StepSeconds(0.1);
  EXPECT_TRUE(gate->canvasGroup->isBlockingInput);
  h.StepSeconds(0.15);
  EXPECT_FLOAT_EQ(gate->canvasGroup->alpha, 0);
  EXPECT_FALSE(gate->canvasGroup->isBlockingInput) << "input goes through once the fade has ended";
  EXPECT_TRUE(gate->canvasGroup->isInteractable);
  for (const auto& line : h.Log().Lines())
    EXPECT_EQ(line.text.find("1985"), std::string::npos) << "the year is never logged";
}

struct YearCase {
  const char* digits;
  bool isPassing;
};

// Runs the same check for years on both sides of each bound: 1949 and 1950, 2000 and 2001, and the
// two ends of what four digits can express.
class GateBounds : public GateTest, public ::testing::WithParamInterface<YearCase> {};

TEST_P(GateBounds, BothBoundsAreIncluded) {
  Build(1950, 2000);
  int runs = 0;
  gate->Show([&runs] { ++runs; });
  Enter(GetParam().digits);
  EXPECT_EQ(runs, GetParam().isPassing ? 1 : 0);
  // A passed year stays in the labels, so "1950" gives [1][9][5][0], while a failed one empties
  // them. The first digit is made a std::string so that the + signs after it join text.
  EXPECT_EQ(Labels(), GetParam().isPassing ? "[" + std::string(1, GetParam().digits[0]) + "][" + GetParam().digits[1] +
                                                 "][" + GetParam().digits[2] + "][" + GetParam().digits[3] + "]"
                                           : "[][][][]");
  EXPECT_EQ(gate->currentDigitID, GetParam().isPassing ? 3 : -1);
}

// The digits also serve as the test name, with "Year" in front, as in Year1950.
INSTANTIATE_TEST_SUITE_P(Years, GateBounds,
                         ::testing::Values(YearCase{"1950", true}, YearCase{"2000", true}, YearCase{"1949", false},
                                           YearCase{"2001", false}, YearCase{"0000", false}, YearCase{"9999", false}),
                         [](const auto& testInfo) { return std::string("Year") + testInfo.param.digits; });

TEST_F(GateTest, AFailedCheckKeepsTheActionForTheNextCorrectYear) {
  Build();
  int runs = 0;
  gate->Show([&runs] { ++runs; });
  // 2019 lies above the upper bound of 2000.
  Enter("2019");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Labels(), "[][][][]");
  EXPECT_TRUE(gate->canvasGroup->isBlockingInput) << "the gate stays open";
  // Entered without another Show, so the action that now runs is the one given before the failed
  // check.
  Enter("1970");
  EXPECT_EQ(runs, 1);
}

TEST_F(GateTest, RemoveDigitEmptiesTheLastFilledLabel) {
  Build();
  gate->Show([] {});
  // With no digit entered the index has to stay at -1 and not sink below it.
  gate->RemoveDigit();
  EXPECT_EQ(gate->currentDigitID, -1) << "nothing to remove";
  EXPECT_EQ(Labels(), "[][][][]");
  Enter("197");
  // Takes the index from 2 to 1, so that the next digit is written at index 2 again.
  gate->RemoveDigit();
  EXPECT_EQ(Labels(), "[1][9][][]");
  EXPECT_EQ(gate->currentDigitID, 1);
  Enter("8");
  EXPECT_EQ(Labels(), "[1][9][8][]") << "the next digit goes into the third label again";
}

TEST_F(GateTest, TheBoxTheNextDigitGoesIntoShowsTheActivePicture) {
  Build();
  // What the textures show does not matter, since the test compares their addresses; one pixel of
  // four bytes is enough for each.
  const uint32_t pixel = 0xffffffffu;
  auto plain = Texture::CreateFromPixels(1, 1, PixelFormat::Rgba32, &pixel, 4);
  auto active = Texture::CreateFromPixels(1, 1, PixelFormat::Rgba32, &pixel, 4);
  gate->digitBoxSprite = plain.get();
  gate->activeDigitBoxSprite = active.get();
  // The boxes are added in the order of the labels, because box and digit are matched by index.
  for (const char* name : {"Gate/D0", "Gate/D1", "Gate/D2", "Gate/D3"})
    gate->digitBoxes.push_back(h.Find(name)->AddComponent<Image>());
  // Writes one character per box: A for the active picture, - for the plain one and ? for anything
  // else, so a box that was never given a picture fails the comparison.
  auto boxes = [&] {
    std::string s;
    for (const auto& box : gate->digitBoxes)
      s += box->GetSprite() == active.get() ? 'A' : box->GetSprite() == plain.get() ? '-' : '?';
    return s;
  };
  gate->Show([] {});
  EXPECT_EQ(boxes(), "A---");
  Enter("19");
  EXPECT_EQ(boxes(), "--A-");
  gate->RemoveDigit();
  EXPECT_EQ(boxes(), "-A--");
  // After the removal only the 1 is left, so 2 and 3 make it 123 and the fourth box is next.
  Enter("23");
  EXPECT_EQ(boxes(), "---A");
  Enter("4");
  EXPECT_EQ(boxes(), "A---") << "a failed check (1234) empties the labels and starts at the first box again";
}

TEST_F(GateTest, ShowingAgainReplacesTheActionAndEmptiesTheLabels) {
  Build();
  std::string ran;
  gate->Show([&ran] { ran += "first"; });
  // Leaves the entry half done, so the second Show has something to clear.
  Enter("12");
  gate->Show([&ran] { ran += "second"; });
  EXPECT_EQ(Labels(), "[][][][]");
  EXPECT_EQ(gate->currentDigitID, -1);
  Enter("1980");
  // The string would read "firstsecond" if the earlier action had been kept along with the new
  // one.
  EXPECT_EQ(ran, "second");
  // The immediate form has to empty the labels as well, here of the year that has just passed.
  gate->ShowImmediate();
  EXPECT_EQ(Labels(), "[][][][]");
  EXPECT_FLOAT_EQ(gate->canvasGroup->alpha, 1);
}

TEST_F(GateTest, BoundsLeftAtZeroFollowTheClockWhenTheCheckRuns) {
  Build(0, 0);
  // Can be set after the gate was built, because the bounds are worked out when they are asked
  // for.
  ParentalGateScreen::SetYearSource([] { return 2031; });
  EXPECT_EQ(gate->MinYear(), 1900);
  // 2031 - 18 = 2013, so 2014 is one year too late. In 2032 the limit becomes 2014, and as the
  // bound itself is included the same digits pass.
  EXPECT_EQ(gate->MaxYear(), 2013);
  int runs = 0;
  gate->Show([&runs] { ++runs; });
  Enter("2014");
  EXPECT_EQ(runs, 0) << "17 years old in 2031";
  ParentalGateScreen::SetYearSource([] { return 2032; });
  Enter("2014");
  EXPECT_EQ(runs, 1) << "the same year passes once the clock says 2032, with no new build";
  // An empty function brings back the real clock.
  ParentalGateScreen::SetYearSource({});
  EXPECT_GE(ParentalGateScreen::CurrentYear(), 2025) << "the real clock";
}

TEST_F(GateTest, DigitsOutsideZeroToNineAreRefused) {
  Build();
  gate->Show([] {});
  // Called outside a tap, and the value is still reported as out of range.
  gate->EnterDigit(12);
  EXPECT_EQ(gate->currentDigitID, -1);
  EXPECT_TRUE(h.Log().ContainsPrefix("ParentalGateScreen on 'Gate': EnterDigit takes 0 to 9"));
}

TEST_F(GateTest, DigitsThatNoTapEnteredAreRefused) {
  Build();
  int runs = 0;
  gate->Show([&runs] { ++runs; });
  // The digits make up a year that would pass, so it is the missing tap alone that keeps the
  // action from running.
  for (char c : std::string("1980")) gate->EnterDigit(c - '0');  // as wiring from a start or a timer would
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Labels(), "[][][][]");
  EXPECT_TRUE(h.Log().Contains("ParentalGateScreen on 'Gate': a digit that no tap entered was refused"));
}

// Three wrong years in a row lock the gate for 60 s of real time; the count lives through closing
// and reopening, and a right year clears it.
TEST_F(GateTest, ThreeWrongYearsInARowLockTheGateForAMinuteOfRealTime) {
  Build();
  int runs = 0;
  gate->Show([&runs] { ++runs; });
  // The count goes to 1 here and back to 0 with 1970. The next two wrong years bring it to 2,
  // closing and reopening leaves it there, and 2021 makes it 3, which locks the gate.
  Enter("2019");
  Enter("1970");
  EXPECT_EQ(runs, 1) << "a right year clears the count";
  gate->Show([&runs] { ++runs; });
  Enter("2019");
  Enter("2020");
  gate->Hide();
  h.StepSeconds(0.3);
  gate->Show([&runs] { ++runs; });
  EXPECT_FALSE(gate->IsLockedOut());
  Enter("2021");
  EXPECT_TRUE(gate->IsLockedOut()) << "the third wrong year in a row, across a close and reopen";
  EXPECT_FALSE(gate->passedAction) << "the waiting action is dropped";
  EXPECT_TRUE(h.Log().Contains("ParentalGateScreen on 'Gate': 3 wrong years in a row; the gate is locked for 60 s"));
  // A year that would pass, yet it must not open a locked gate or even appear in the labels.
  Enter("1970");
  EXPECT_EQ(runs, 1) << "no digit is taken while locked";
  EXPECT_EQ(Labels(), "[][][][]");

  // The locked gate stays up for a while and has closed by 4.1 s. Of the 60 s some 55.9 are then
  // left, which the message below gives as 56.
  h.StepSeconds(4.1);
  EXPECT_FALSE(gate->IsShown()) << "the locked gate closes itself";
  gate->Show([&runs] { ++runs; });
  EXPECT_TRUE(gate->IsShown()) << "shown, to say it is locked";
  EXPECT_FALSE(gate->passedAction) << "and the request is refused";
  EXPECT_TRUE(h.Log().ContainsPrefix(
      "ParentalGateScreen on 'Gate': locked after wrong years; the request is refused for 56 s more"));

  h.GetEngine().timeScale = 0;  // game time stands still; the lock counts real time
  // 4.1 + 52 = 56.1 s since the lock, so it still holds; the next 4 s make it 60.1 and it is gone.
  // With game time stopped, a lock counted in game time would never end.
  h.StepSeconds(52);
  EXPECT_TRUE(gate->IsLockedOut());
  h.StepSeconds(4);
  EXPECT_FALSE(gate->IsLockedOut());
  h.GetEngine().timeScale = 1;
  // The request made during the lock was refused, so the action has to be handed over anew.
  gate->Show([&runs] { ++runs; });
  Enter("1970");
  EXPECT_EQ(runs, 2) << "after the minute the gate works again";
}

// Starts with a comma because Build pastes it behind another field. The lists hold the awkward
// cases on purpose: a second English record for the terms, a lower-case "english" ahead of the
// right one, and support for Russian alone.
constexpr const char* kLinkLists = R"(,
  "termsOfUseURLs": [{"language": "English", "url": "https://example.com/en/terms"},
                     {"language": "Russian", "url": "https://example.com/ru/terms"},
                     {"language": "English", "url": "https://example.com/en/terms-second"}],
  "privacyPolicyURLs": [{"language": "english", "url": "https://example.com/lower/privacy"},
                        {"language": "English", "url": "https://example.com/en/privacy"}],
  "supportURLs": [{"language": "Russian", "url": "https://example.com/ru/support"}])";

// A link that does not ask for the gate opens only while the gate holds a grown-up's pass (the
// grown-ups panel keeps one while it is open); the first record of the language wins.
TEST_F(GateTest, ALinkWithoutTheGateOpensOnlyWhileAPassIsHeld) {
  Build(1950, 2000, kLinkLists);
  links->OpenTermsOfUse(false);
  EXPECT_EQ(Application::OpenedUrlCount(), 0) << "no pass: refused";
  EXPECT_TRUE(h.Log().ContainsPrefix(
      "ExternalLinksController on 'Links': the outside link https://example.com/en/terms was refused"));
  EXPECT_FLOAT_EQ(gate->canvasGroup->alpha, 0) << "the gate is not shown";

  SceneObject* panel = h.Create("Panel");
  // Any component will do as a holder here; a pass belongs to the one that took it, and the same
  // one is handed to EndPass below.
  Component* holder = panel->AddComponent<UIGroup>();
  EXPECT_FALSE(gate->KeepPass(*holder)) << "a pass is taken only inside a passed check";
  // The action runs while the gate is passing its check, which is the moment when KeepPass accepts
  // a holder.
  gate->Show([&] { EXPECT_TRUE(gate->KeepPass(*holder)); });
  Enter("1980");
  ASSERT_TRUE(gate->HasPass());
  links->OpenTermsOfUse(false);
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/en/terms");
  // Asks for the gate, but the held pass answers for it and the address opens at once. The first
  // record says "english" and is skipped, so the second one is used.
  links->OpenPrivacyPolicy(true);
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/en/privacy")
      << "with a pass held the gate is not asked again; languages match case-sensitively";
  LocalizationManager::Get().SetCurrentLanguage("Russian");
  links->OpenTermsOfUse(false);
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/ru/terms");
  // English terms, English privacy policy and Russian terms; the refused call at the start did not
  // count.
  EXPECT_EQ(Application::OpenedUrlCount(), 3);

  gate->EndPass(*holder);
  EXPECT_FALSE(gate->HasPass());
  links->OpenTermsOfUse(false);
  EXPECT_EQ(Application::OpenedUrlCount(), 3) << "the pass ended with the panel";
}

TEST_F(GateTest, ALinkBehindTheGateOpensTheAddressPickedWhenAsked) {
  Build(1950, 2000, kLinkLists);
  links->OpenTermsOfUse(true);
  EXPECT_EQ(Application::OpenedUrlCount(), 0);
  EXPECT_TRUE(gate->canvasGroup->isBlockingInput);
  // The language changes between the request and the right year. The English address must still
  // open, since it was picked when the link was asked for.
  LocalizationManager::Get().SetCurrentLanguage("Russian");
  Enter("1980");
  EXPECT_EQ(Application::OpenedUrlCount(), 1);
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/en/terms");
}

TEST_F(GateTest, AListWithoutTheLanguageLogsAndOpensNothing) {
  Build(1950, 2000, kLinkLists);
  // The language is English and the list has a record for Russian alone. Both forms must end in
  // the same way, so the record is looked for before the gate comes into it.
  links->OpenSupportURL(false);
  links->OpenSupportURL(true);
  EXPECT_EQ(Application::OpenedUrlCount(), 0);
  EXPECT_FALSE(gate->canvasGroup->isBlockingInput) << "no gate for a link that does not exist";
  EXPECT_TRUE(h.Log().Contains(
      "ExternalLinksController on 'Links': supportURLs has no record for language \"English\"; nothing opened"));
}

}  // namespace
}  // namespace kp::test
