// The current language (its default from the locale, storage, change notification) and the
// localized tables and widgets that follow it.
#include <cstdlib>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/AssetStore.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/l10n/LocalizedTables.h"
#include "engine/l10n/LocalizedWidgets.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/UITestSupport.h"

namespace kp::test {
namespace {

TEST(Localization, SystemLanguageComesFromTheLocaleVariables) {
  // An absent value means the variable is not set at all, which differs from one set to an empty
  // string.
  struct Case {
    std::optional<std::string> lcAll, lang;
    const char* expected;
  };
  // LC_ALL is looked at before LANG. Languages other than Russian, the plain C locale and a value
  // too short to hold a language code all end in English.
  const Case cases[] = {
      {std::nullopt, "ru_RU.UTF-8", "Russian"},  {"ru_UA.UTF-8", "en_GB.UTF-8", "Russian"},  // LC_ALL wins
      {"en_US.UTF-8", "ru_RU.UTF-8", "English"}, {"", "ru", "Russian"},  // an empty LC_ALL does not count
      {std::nullopt, "de_DE.UTF-8", "English"},  {std::nullopt, "C", "English"},
      {std::nullopt, std::nullopt, "English"},   {std::nullopt, "r", "English"},
  };
  for (const Case& c : cases) {
    // The variables hold for one pass of the loop only, so no case sees the values of the one
    // before.
    ScopedEnv all("LC_ALL", c.lcAll), lang("LANG", c.lang);
    EXPECT_EQ(LocalizationManager::SystemLanguage(), c.expected)
        << c.lcAll.value_or("-") << " " << c.lang.value_or("-");
  }
}

TEST(Localization, FirstRunFollowsTheLocaleThenTheStoredChoiceStays) {
  // Declared outside both blocks, so the folder outlives the first harness and the second finds
  // the settings it stored.
  TempDir data;
  BootOptions options;
  options.dataDir = data.File("data");
  {
    // The environment is set before the harness starts, and the block ends the first run
    // completely before the second begins.
    ScopedEnv all("LC_ALL", std::nullopt), lang("LANG", "ru_RU.UTF-8");
    Harness h(options);
    auto& l10n = LocalizationManager::Get();
    EXPECT_EQ(l10n.CurrentLanguage(), "Russian");
    EXPECT_FALSE(SettingsStore::Current()->HasKey("language"));  // the default is not written
    std::vector<std::string> changes;
    l10n.onLanguageChanged.AddListener([&](const std::string& name) { changes.push_back(name); });
    l10n.SetCurrentLanguage("English");
    l10n.SetCurrentLanguage("English");  // no change, no notification
    EXPECT_EQ(changes, std::vector<std::string>{"English"});
    EXPECT_EQ(SettingsStore::Current()->GetString("language"), "English");
    l10n.SetCurrentLanguage("");
    EXPECT_TRUE(h.Log().Contains("LocalizationManager: an empty language name is not a language"));
    EXPECT_EQ(l10n.CurrentLanguage(), "English");
  }
  {
    // The locale says Russian again, against the stored English, so the result below can only come
    // from the store.
    ScopedEnv all("LC_ALL", "ru_RU.UTF-8");
    Harness h(options);  // a later run on the same data folder
    EXPECT_EQ(LocalizationManager::Get().CurrentLanguage(), "English");
  }
}

// Runs the widgets on an engine whose assets root is a temporary folder the tests fill themselves;
// the paths in the tables are relative to it.
class LocalizedWidgetTest : public UITest {
 protected:
  static BootOptions Assets(const TempDir& dir) {
    BootOptions o;
    o.assetsRoot = dir.Path();
    return o;
  }
  // The base class has already built the engine when the body runs, so the manager can be used.
  // Setting English keeps the machine's locale from deciding the starting language.
  LocalizedWidgetTest() : UITest(Assets(assets)) { LocalizationManager::Get().SetCurrentLanguage("English"); }
  // Static because the base class constructor needs the folder before any ordinary member of this
  // class exists. The tests share it, so files written by one stay for the next: use different
  // names.
  static inline TempDir assets;
};

TEST_F(LocalizedWidgetTest, LabelsAndPicturesFollowTheLanguage) {
  assets.Write("l10n/Strings.json", R"({"type": "StringTable", "fields": {"texts": {
      "title": {"English": "Ask a grown-up", "Russian": "Попросите взрослого"},
      "onlyEnglish": {"English": "Not now"}}}})");
  // The pictures differ in size, so a width of 40 or 60 tells which one is shown.
  ASSERT_TRUE(WritePicture(assets.File("l10n/en.png"), 40, 20, kRed));
  ASSERT_TRUE(WritePicture(assets.File("l10n/ru.png"), 60, 30, kBlue));
  assets.Write("l10n/Pictures.json", R"({"type": "PictureTable", "fields": {"pictures": {
      "flag": {"English": "l10n/en.png", "Russian": "l10n/ru.png"}}}})");
  ASSERT_TRUE(h.BuildScene(R"({"name": "T", "objects": [
      {"name": "Title", "transform": {"type": "RectTransform"}, "components": [
        {"type": "Text"}, {"type": "LocalizedText", "table": "l10n/Strings.json", "key": "title"}]},
      {"name": "Later", "transform": {"type": "RectTransform"}, "components": [
        {"type": "Text"}, {"type": "LocalizedText", "table": "l10n/Strings.json", "key": "onlyEnglish"}]},
      {"name": "Flag", "transform": {"type": "RectTransform"}, "components": [
        {"type": "Image"}, {"type": "LocalizedImage", "table": "l10n/Pictures.json", "key": "flag",
                            "isSettingNativeSize": true}]}]})"));
  auto* title = h.Find("Title")->GetComponent<Text>();
  auto* later = h.Find("Later")->GetComponent<Text>();
  auto* flag = h.Find("Flag")->GetComponent<Image>();
  EXPECT_EQ(title->GetText(), "Ask a grown-up");
  ASSERT_NE(flag->GetSprite(), nullptr);
  EXPECT_EQ(flag->GetSprite()->Width(), 40);
  LocalizationManager::Get().SetCurrentLanguage("Russian");
  EXPECT_EQ(title->GetText(), "Попросите взрослого");
  EXPECT_EQ(flag->GetSprite()->Width(), 60);
  // With isSettingNativeSize the rectangle must take the size of the new picture too, not only
  // swap the sprite.
  EXPECT_EQ(static_cast<RectTransform&>(flag->GetObject().GetTransform()).sizeDelta, (Vec2{60, 30}));
  // A key without this language's text falls back to English, reported once.
  EXPECT_EQ(later->GetText(), "Not now");
  EXPECT_EQ(h.Log().Count("Localized table 'l10n/Strings.json' has no Russian entry for key 'onlyEnglish'"), 1);
  // Inactive widgets do not follow, and catch up when enabled again.
  h.Find("Title")->SetActive(false);
  // The title is inactive during this change, so it still shows Russian until it is enabled and
  // reads the current language.
  LocalizationManager::Get().SetCurrentLanguage("English");
  EXPECT_EQ(title->GetText(), "Попросите взрослого");
  h.Find("Title")->SetActive(true);
  EXPECT_EQ(title->GetText(), "Ask a grown-up");
  // Another key, and an unknown one (the label shows the key, the error names it).
  h.Find("Title")->GetComponent<LocalizedText>()->SetKey("nothing");
  EXPECT_EQ(title->GetText(), "nothing");
  EXPECT_TRUE(h.Log().Contains("Localized table 'l10n/Strings.json' has no key 'nothing'"));
}

// A mono 16-bit WAV of the given number of silent samples at 8 kHz.
std::string SilentWav(uint32_t samples) {
  // Writes the number with its lowest byte first, as WAV wants it: 8000 is 0x1F40 and becomes 40
  // 1F 00 00. The brace list keeps zero bytes, where a C string would end at the first.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // Each sample takes two bytes, so 800 samples make 1600 bytes of data and a RIFF size of 1636.
  const uint32_t bytes = samples * 2;
  // The 36 counts the header bytes after the RIFF size field: 8 for "WAVEfmt ", 4 for the chunk
  // size, 16 for the format and 8 for the data chunk's name and size. The format itself is PCM,
  // one channel, 8000 samples and 16000 bytes a second, 2 bytes a frame, 16 bits a sample.
  return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16) +
         "data" + u32(bytes) + std::string(bytes, '\0');
}

TEST_F(LocalizedWidgetTest, SpokenWordsFollowTheLanguage) {
  assets.Write("l10n/red-en.wav", SilentWav(800));
  assets.Write("l10n/red-ru.wav", SilentWav(1600));
  assets.Write("l10n/blue-en.wav", SilentWav(400));
  assets.Write("l10n/Words.json", R"({"type": "SoundTable", "fields": {"clips": {
      "red": {"English": "l10n/red-en.wav", "Russian": "l10n/red-ru.wav"},
      "blue": {"English": "l10n/blue-en.wav"}}}})");
  ASSERT_TRUE(h.BuildScene(R"({"name": "T", "objects": [{"name": "Voice", "components": [
      {"type": "AudioSource"}, {"type": "LocalizedAudioClip", "table": "l10n/Words.json", "key": "red"}]}]})"));
  auto* source = h.Find("Voice")->GetComponent<AudioSource>();
  // Reads the source afresh at each call, so it follows every change, and gives "none" when no
  // clip is set.
  auto clip = [&] { return source->clip.Get() ? source->clip.Get()->path : std::string("none"); };
  EXPECT_EQ(clip(), "l10n/red-en.wav");
  LocalizationManager::Get().SetCurrentLanguage("Russian");
  EXPECT_EQ(clip(), "l10n/red-ru.wav");
  // Another key (wired from a scene as SetKey); without a Russian word it falls back to English.
  h.Find("Voice")->GetComponent<LocalizedAudioClip>()->SetKey("blue");
  EXPECT_EQ(clip(), "l10n/blue-en.wav");
  EXPECT_EQ(h.Log().Count("Localized table 'l10n/Words.json' has no Russian entry for key 'blue'"), 1);
  // An unknown key leaves the clip as it was, and is reported.
  h.Find("Voice")->GetComponent<LocalizedAudioClip>()->SetKey("green");
  // Unlike a label, which shows an unknown key as its text, the audio source keeps its last clip.
  EXPECT_EQ(clip(), "l10n/blue-en.wav");
  EXPECT_TRUE(h.Log().Contains("Localized table 'l10n/Words.json' has no key 'green'"));
  LocalizationManager::Get().SetCurrentLanguage("English");
}

// Covers wrong shapes at each level of a table, from the whole list of keys down to a single
// entry, and entries that name a file which does not exist.
TEST_F(LocalizedWidgetTest, MalformedTablesAreRejectedNamingTheEntry) {
  struct Case {
    const char* json;
    const char* message;  // part of the error
  };
  const Case cases[] = {
      {R"({"type": "StringTable", "fields": {"texts": {"a": {"English": 5}}}})", "texts.a.English"},
      {R"({"type": "StringTable", "fields": {"texts": {"a": "plain"}}})", "expected an object of languages"},
      {R"({"type": "StringTable", "fields": {"texts": ["a"]}})", "expected an object of keys"},
      {R"({"type": "PictureTable", "fields": {"pictures": {"a": {"English": "missing.png"}}}})", "missing.png"},
      {R"({"type": "SoundTable", "fields": {"clips": {"a": {"English": "missing.wav"}}}})", "missing.wav"},
      {R"({"type": "SoundTable", "fields": {"clips": {"a": {"Russian": 3}}}})", "clips.a.Russian"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a file name of its own, bad0.json to bad5.json, so no load can meet the
    // result of an earlier one.
    std::string file = "bad" + std::to_string(n++) + ".json";
    assets.Write(file, c.json);
    std::string error;
    Asset* a = h.GetEngine().Assets().Load(file, nullptr, error);
    // A bad table must give no asset at all, and the error has to name both the fault and the file
    // it is in.
    EXPECT_EQ(a, nullptr) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(file), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kp::test
