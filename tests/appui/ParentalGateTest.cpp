// The parental gate (digits, bounds, the action behind it) and the outside links chosen by language.
#include "engine/l10n/LocalizationManager.h"
#include "app/ui/ExternalLinksController.h"
#include "app/ui/ParentalGateScreen.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/appui/MenuTestSupport.h"

namespace kp::test {
namespace {

using app::ExternalLinksController;
using app::ParentalGateScreen;

// Every test calls Build first: gate and links are null until the scene exists. From there the
// tests drive the two components directly and read back labels, log lines and the opened-address
// record.
class GateTest : public MenuTest {
 protected:
  GateTest() {
    // The record of opened addresses and the current language are static state shared by the whole
    // process, so both are set to a known start. Without this, OpenedUrlCount would include
    // addresses opened by earlier tests.
    Application::ResetRecord();
    LocalizationManager::Get().SetCurrentLanguage("English");
  }
  // Some tests switch to Russian and open addresses, so the same reset runs again for whatever
  // test comes next in the process.
  ~GateTest() override {
    Application::ResetRecord();
    LocalizationManager::Get().SetCurrentLanguage("English");
  }

  // The gate with four labels and the given bounds, and a links controller behind it.
  void Build(int minYear = 1950, int maxYear = 2000, const std::string& linkLists = "") {
    // The bounds and linkLists are spliced into the JSON text. linkLists continues the
    // ExternalLinksController object right after its parentalGateScreen field, so a non-empty
    // value has to begin with a comma; the empty default leaves the JSON valid.
    std::string json = R"({"name": "S", "objects": [
      {"name": "Gate", "transform": {"type": "RectTransform"},
       "components": [{"type": "UIGroup", "alpha": 0, "isBlockingInput": false},
                      {"type": "ParentalGateScreen", "canvasGroup": "Gate",
                       "digitFields": ["Gate/D0", "Gate/D1", "Gate/D2", "Gate/D3"],
                       "minBirthYear": )" + std::to_string(minYear) + R"(, "maxBirthYear": )" + std::to_string(maxYear) + R"(}],
       "children": [{"name": "D0", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                    {"name": "D1", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                    {"name": "D2", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                    {"name": "D3", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]},
      {"name": "Links", "components": [{"type": "ExternalLinksController", "parentalGateScreen": "Gate")" + linkLists + R"(}]}]})";
    std::vector<std::string> errors;
    ASSERT_TRUE(h.BuildScene(json, &errors)) << testing::PrintToString(errors);
    gate = h.Find("Gate")->GetComponent<ParentalGateScreen>();
    links = h.Find("Links")->GetComponent<ExternalLinksController>();
    ASSERT_TRUE(gate && links);
  }
  // The brackets keep empty labels visible and in their place: after the digits 1 and 9 the result
  // is "[1][9][][]".
  std::string Labels() {
    std::string s;
    for (const auto& field : gate->digitFields) s += "[" + field->text + "]";
    return s;
  }
  // Sends the characters one by one through EnterDigit, turning '7' into 7. No frame is stepped in
  // between, so what the tests read afterwards happened inside the calls themselves.
  void Enter(const std::string& digits) {
    for (char c : digits) gate->EnterDigit(c - '0');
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
  // currentDigitID is the index of the last filled label, not the number of digits: -1 when the
  // labels are empty, 2 after three digits, 3 after four.
  EXPECT_EQ(gate->currentDigitID, 2);
  Enter("5");
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(gate->canvasGroup->isBlockingInput) << "a passed gate lets input through as it fades out";
  EXPECT_EQ(Labels(), "[1][9][8][5]") << "the year stays until the next show";
  Enter("1");
  EXPECT_EQ(Labels(), "[1][9][8][5]");
  EXPECT_EQ(runs, 1) << "the action runs once";
  // The stored action is emptied on passing, so a later digit has nothing left to run.
  EXPECT_FALSE(gate->passedAction);
  for (const auto& line : h.Log().Lines()) EXPECT_EQ(line.text.find("1985"), std::string::npos) << "the year is never logged";
}

// One year and whether it passes bounds of 1950 to 2000. The digits also become part of the test's
// name.
struct YearCase {
  const char* digits;
  bool isPassing;
};

class GateBounds : public GateTest, public ::testing::WithParamInterface<YearCase> {};

TEST_P(GateBounds, BothBoundsAreIncluded) {
  Build(1950, 2000);
  int runs = 0;
  gate->Show([&runs] { ++runs; });
  Enter(GetParam().digits);
  EXPECT_EQ(runs, GetParam().isPassing ? 1 : 0);
  // The first digit is wrapped in a std::string so that the + signs join text; "[" plus a bare
  // char would be pointer arithmetic. For 1950 the expected text is "[1][9][5][0]", while a
  // refused year leaves the labels empty.
  EXPECT_EQ(Labels(), GetParam().isPassing ? "[" + std::string(1, GetParam().digits[0]) + "][" +
                                                 GetParam().digits[1] + "][" + GetParam().digits[2] + "][" +
                                                 GetParam().digits[3] + "]"
                                           : "[][][][]");
  // A passed year stays in place with the index on the last label. A refused one puts the index
  // back to -1, ready for a new first digit.
  EXPECT_EQ(gate->currentDigitID, GetParam().isPassing ? 3 : -1);
}

// 1949/1950 and 2000/2001 sit on either side of the two bounds, and 0000 and 9999 are the extremes
// of four digits. The test names come out as Year1950 and so on.
INSTANTIATE_TEST_SUITE_P(Years, GateBounds,
                         ::testing::Values(YearCase{"1950", true}, YearCase{"2000", true}, YearCase{"1949", false},
                                           YearCase{"2001", false}, YearCase{"0000", false}, YearCase{"9999", false}),
                         [](const auto& info) { return std::string("Year") + info.param.digits; });

TEST_F(GateTest, AFailedCheckKeepsTheActionForTheNextCorrectYear) {
  Build();
  int runs = 0;
  gate->Show([&runs] { ++runs; });
  // 2019 is above the upper bound of 2000, so the check fails without using up the action.
  Enter("2019");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Labels(), "[][][][]");
  EXPECT_TRUE(gate->canvasGroup->isBlockingInput) << "the gate stays open";
  Enter("1970");
  EXPECT_EQ(runs, 1);
}

TEST_F(GateTest, RemoveDigitEmptiesTheLastFilledLabel) {
  Build();
  gate->Show([] {});
  // With the index at -1 the call must leave it there; a step down to -2 would make the next digit
  // miss the first label.
  gate->RemoveDigit();
  EXPECT_EQ(gate->currentDigitID, -1) << "nothing to remove";
  EXPECT_EQ(Labels(), "[][][][]");
  Enter("197");
  // After three digits the index is 2. Removing empties that label and steps back to 1, which is
  // why the 8 entered next lands in the third label.
  gate->RemoveDigit();
  EXPECT_EQ(Labels(), "[1][9][][]");
  EXPECT_EQ(gate->currentDigitID, 1);
  Enter("8");
  EXPECT_EQ(Labels(), "[1][9][8][]") << "the next digit goes into the third label again";
}

TEST_F(GateTest, TheBoxTheNextDigitGoesIntoShowsTheActivePicture) {
  Build();
  const uint32_t pixel = 0xffffffffu;
  // Both textures hold the same white pixel because the test compares their addresses, not their
  // contents.
  auto plain = Texture::CreateFromPixels(1, 1, PixelFormat::Rgba32, &pixel, 4);
  auto active = Texture::CreateFromPixels(1, 1, PixelFormat::Rgba32, &pixel, 4);
  gate->digitBoxSprite = plain.get();
  gate->activeDigitBoxSprite = active.get();
  // The boxes are added in the order of the labels, so index i means the same place in both lists.
  // This happens before Show, which already has to set the pictures.
  for (const char* name : {"Gate/D0", "Gate/D1", "Gate/D2", "Gate/D3"})
    gate->digitBoxes.push_back(h.Find(name)->AddComponent<Image>());
  // One character per box: A for the active picture, - for the plain one, and ? for neither, which
  // would reveal a box that was left out.
  auto boxes = [&] {
    std::string s;
    for (const auto& box : gate->digitBoxes) s += box->GetSprite() == active.get() ? 'A' : box->GetSprite() == plain.get() ? '-' : '?';
    return s;
  };
  gate->Show([] {});
  EXPECT_EQ(boxes(), "A---");
  // Two digits put the index at 1, so the active picture belongs to box 2, one past the last
  // filled label.
  Enter("19");
  EXPECT_EQ(boxes(), "--A-");
  gate->RemoveDigit();
  EXPECT_EQ(boxes(), "-A--");
  Enter("23");
  EXPECT_EQ(boxes(), "---A");
  Enter("4");
  EXPECT_EQ(boxes(), "A---") << "a failed check (1234) empties the labels and starts at the first box again";
}

TEST_F(GateTest, ShowingAgainReplacesTheActionAndEmptiesTheLabels) {
  Build();
  std::string ran;
  gate->Show([&ran] { ran += "first"; });
  // Two digits are left waiting on purpose: had they survived the second Show, the 1 and 9 of 1980
  // would complete 1219 and fail the check.
  Enter("12");
  gate->Show([&ran] { ran += "second"; });
  EXPECT_EQ(Labels(), "[][][][]");
  EXPECT_EQ(gate->currentDigitID, -1);
  Enter("1980");
  EXPECT_EQ(ran, "second");
  // The labels still hold 1980 from the passed gate, so this checks that the immediate form
  // empties them too. Alpha is 1 with no frame stepped.
  gate->ShowImmediate();
  EXPECT_EQ(Labels(), "[][][][]");
  EXPECT_FLOAT_EQ(gate->canvasGroup->alpha, 1);
}

TEST_F(GateTest, BoundsLeftAtZeroAcceptAdultsForDecades) {
  // Zero counts as not set. By the time Build returns, the lower bound has become 1900 and the
  // upper one the build year less 18, for example 2006 for a build in 2024.
  Build(0, 0);
  EXPECT_EQ(gate->minBirthYear, 1900);
  EXPECT_EQ(gate->maxBirthYear, ParentalGateScreen::BuildYear() - 18);
  EXPECT_GE(ParentalGateScreen::BuildYear(), 2024);
}

TEST_F(GateTest, DigitsOutsideZeroToNineAreRefused) {
  Build();
  gate->Show([] {});
  // Enter can't produce this value, since it takes one character per digit. The refused 12 fills
  // no label and leaves the index at -1.
  gate->EnterDigit(12);
  EXPECT_EQ(gate->currentDigitID, -1);
  EXPECT_TRUE(h.Log().ContainsPrefix("ParentalGateScreen on 'Gate': EnterDigit takes 0 to 9"));
}

// Begins with a comma because Build appends it inside an open JSON object. The lists hold the
// awkward cases: a second English record, a lower-case "english" ahead of the right one, and a
// support list with no English at all.
constexpr const char* kLinkLists = R"(,
  "termsOfUseURLs": [{"language": "English", "url": "https://example.com/en/terms"},
                     {"language": "Russian", "url": "https://example.com/ru/terms"},
                     {"language": "English", "url": "https://example.com/en/terms-second"}],
  "privacyPolicyURLs": [{"language": "english", "url": "https://example.com/lower/privacy"},
                        {"language": "English", "url": "https://example.com/en/privacy"}],
  "supportURLs": [{"language": "Russian", "url": "https://example.com/ru/support"}])";

TEST_F(GateTest, ALinkWithoutTheGateOpensAtOnceAndTheFirstRecordOfTheLanguageWins) {
  Build(1950, 2000, kLinkLists);
  links->OpenTermsOfUse(false);
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/en/terms");
  EXPECT_FLOAT_EQ(gate->canvasGroup->alpha, 0) << "the gate is not shown";
  links->OpenPrivacyPolicy(false);
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/en/privacy") << "languages match case-sensitively";
  LocalizationManager::Get().SetCurrentLanguage("Russian");
  links->OpenTermsOfUse(false);
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/ru/terms");
  EXPECT_EQ(Application::OpenedUrlCount(), 3);
}

TEST_F(GateTest, ALinkBehindTheGateOpensTheAddressPickedWhenAsked) {
  Build(1950, 2000, kLinkLists);
  // The address is looked up during this call and kept with the gate's action. Switching to
  // Russian before the year is entered therefore still opens the English terms.
  links->OpenTermsOfUse(true);
  EXPECT_EQ(Application::OpenedUrlCount(), 0);
  EXPECT_TRUE(gate->canvasGroup->isBlockingInput);
  LocalizationManager::Get().SetCurrentLanguage("Russian");
  Enter("1980");
  EXPECT_EQ(Application::OpenedUrlCount(), 1);
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/en/terms");
}

TEST_F(GateTest, AListWithoutTheLanguageLogsAndOpensNothing) {
  Build(1950, 2000, kLinkLists);
  links->OpenSupportURL(false);
  // The gated form is tried as well: the lookup has to fail before the gate is shown, or the user
  // would pass it for nothing.
  links->OpenSupportURL(true);
  EXPECT_EQ(Application::OpenedUrlCount(), 0);
  EXPECT_FALSE(gate->canvasGroup->isBlockingInput) << "no gate for a link that does not exist";
  EXPECT_TRUE(h.Log().Contains(
      "ExternalLinksController on 'Links': supportURLs has no record for language \"English\"; nothing opened"));
}

}  // namespace
}  // namespace kp::test
