/*
 * Prepares a packed content catalogue and a wired home scene, then steps the engine until the
 * scene has loaded them. The constructor writes and packs the content before it boots the harness,
 * because the boot options need the packed content's URL. Build calls BuildScene, which fills the
 * component pointers, and then waits on a counter that a listener raises. CardAt and Url serve the
 * checks that follow; CardAt needs a built scene, since it reads the list pointer.
 */
#include "tests/support/HomeTestSupport.h"

#include <filesystem>

#include "engine/tween/TweenSystem.h"

namespace kp::test {

namespace {
// Gives a JSON array as text, ready to splice into the catalogue: ("English", 2) gives
// ["previews/English/1.png", "previews/English/2.png"], and a count of 0 gives [].
std::string Previews(const std::string& language, int count) {
  std::string list;
  for (int i = 1; i <= count; ++i)
    list += std::string(i > 1 ? ", " : "") + "\"previews/" + language + "/" + std::to_string(i) + ".png\"";
  return "[" + list + "]";
}
}  // namespace

HomeTest::HomeTest() {
  // A real picture for every preview and language button; a language's selected button (128 x 128) is
  // larger than its other one (48 x 48), so the buttons' sizes show which picture they took.
  const std::string png = ReadFile(std::string(KP_SOURCE_DIR) + "/assets/demo/knob.png");
  const std::string large = ReadFile(std::string(KP_SOURCE_DIR) + "/assets/demo/kite.png");
  // The folder and file names written here are repeated in the catalogue below, so a change to one
  // needs the same change in the other. Both languages get ten pictures, though the Russian list
  // names only the first eight.
  for (const char* language : {"English", "Russian"}) {
    for (int i = 1; i <= 10; ++i)
      content.Write("previews/" + std::string(language) + "/" + std::to_string(i) + ".png", png);
    content.Write("previews/" + std::string(language) + "-on.png", large);
    content.Write("previews/" + std::string(language) + "-off.png", png);
  }
  // The video addresses point into a folder that is not meant to exist, so tests can compare
  // addresses without shipping videos. Url builds the same addresses and must follow any change to
  // videoURL or videoExtension.
  content.Write("settings/ContentPrefs.json", R"({"type": "ContentPrefs", "fields": {"videoExtension": ".mp4",
    "contentDataList": [
      {"name": "English", "previewImageList": )" + Previews("English", 10) +
                                                  R"(, "videoURL": "file:///no/such/en/",
       "videosCount": 6, "selectionButtonSprites": ["previews/English-on.png", "previews/English-off.png"]},
      {"name": "Russian", "previewImageList": )" + Previews("Russian", 8) +
                                                  R"(, "videoURL": "file:///no/such/ru/",
       "videosCount": 8, "selectionButtonSprites": ["previews/Russian-on.png", "previews/Russian-off.png"]}]}})");
  content.Write("settings/Levels.json", R"({"type": "LevelsPrefs", "fields": {}})");
  // The Settings key lists both bundles because its asset lies in one and the pictures it names
  // lie in the other. The Levels key needs only the settings bundle.
  content.Write("content.json", R"({"bundles": {"settings": {"folder": "settings"}, "previews": {"folder": "previews"}},
    "keys": {"Settings": {"bundles": ["settings", "previews"], "asset": "settings/ContentPrefs.json"},
             "Levels": {"bundles": ["settings"], "asset": "settings/Levels.json"}}})");
  content.Write("alpha/Data.json", "{}");
  // Packing comes after the last Write and before FileUrl is passed on, so the engine boots with
  // the complete content.
  content.Pack();
  BootOptions options = ContentOptions(content.FileUrl());
  options.assetsRoot = std::string(KP_SOURCE_DIR) + "/assets";
  h = std::make_unique<Harness>(options);
  InstallTweens(h->GetEngine());
  // The scene data refers to app components by type name, so the types are registered before any
  // test can call BuildScene.
  app::RegisterAppTypes(Registry::Get());
  // Sets the starting language explicitly, so a test does not depend on what an earlier one
  // selected.
  LocalizationManager::Get().SetCurrentLanguage("English");
}

// The factory is set through a static call and would outlive the fixture, so it is cleared here to
// keep one test's client out of the next. This body runs before the members go; the harness is
// then destroyed before the content, in reverse order of declaration.
HomeTest::~HomeTest() { ReviewClient::SetFactory(nullptr); }

std::string HomeTest::Url(const std::string& language, int number) const {
  return std::string("file:///no/such/") + (language == "English" ? "en/" : "ru/") + std::to_string(number) + ".mp4";
}

void HomeTest::BuildScene(const std::string& catalogueKey) {
  // The card template must be on disk before the scene is built, because the list's itemTemplate
  // holds its path. A click is wired in two hops: the Button calls LevelButton's OnClick, and
  // LevelButton's onVideoSelected calls Play on the relay. Object paths inside the template start
  // at its own root, Card.
  h->Temp().Write("Card.prefab.json",
                  R"({"name": "Card", "transform": {"type": "RectTransform", "sizeDelta": [880, 660]},
    "components": [{"type": "Image"}, {"type": "Button", "disabledColor": [1, 1, 1, 0.45],
                                       "onClick": [{"target": "Card", "component": "LevelButton", "operation": "OnClick"}]},
                   {"type": "LevelButton", "onVideoSelected": [{"target": "Card", "component": "VideoRequestRelay", "operation": "Play"}],
                    "numberLabel": "Card/Badge/Number", "numberBadge": "Card/Badge", "shadow": "Card/Shadow",
                    "lockBadge": "Card/Lock"},
                   {"type": "VideoRequestRelay"}],
    "children": [{"name": "Shadow", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "isRaycastTarget": false}]},
                 {"name": "Highlight", "transform": {"type": "RectTransform"}, "components": [{"type": "UIGroup", "alpha": 0}]},
                 {"name": "Badge", "transform": {"type": "RectTransform"}, "components": [{"type": "UIGroup"}],
                  "children": [{"name": "Number", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]},
                 {"name": "Lock", "active": false, "transform": {"type": "RectTransform"}}]})");
  // The catalogue key and the template path are pasted into the JSON as they are, so neither may
  // contain quotes or backslashes. With cards of 880, gaps of 64 and 160 of padding at each end,
  // the ten English cards need 8800 + 576 + 320 = 9696 units against a reference width of 2732, so
  // they cannot all be in view at once.
  std::string json = R"({"name": "Home", "objects": [
    {"name": "Canvas", "transform": {"type": "RectTransform"},
     "components": [{"type": "Canvas", "referenceResolution": [2732, 2048], "matchWidthOrHeight": 0.5}, {"type": "UIRaycaster"}],
     "children": [
       {"name": "Home", "transform": {"type": "RectTransform"},
        "components": [{"type": "HomeScreen", "levelsListAdapter": {"object": "Canvas/List", "component": "LevelsListAdapter"},
                        "contentPrefsReference": {"key": ")" +
                     catalogueKey + R"("},
                        "reviewPrompt": {"object": "Canvas/Home", "component": "ReviewPrompt"}},
                       {"type": "UserData"}, {"type": "InAppReviewController"}, {"type": "ReviewPrompt"}]},
       {"name": "List", "transform": {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [0, 760]},
        "components": [{"type": "Image"}, {"type": "RectMask"},
                       {"type": "LevelsListAdapter", "parameters": {"content": "Canvas/List/Content", "itemTemplate": ")" +
                     h->Temp().File("Card.prefab.json") + R"(", "orientation": "Horizontal", "spacing": 64,
                        "padding": {"left": 160, "right": 160}, "itemSize": 880},
                        "onFocusChanged": [{"target": "Canvas/Home", "component": "HomeScreen", "operation": "OnScrollViewFocusChanged"}]}],
        "children": [{"name": "Content", "transform": {"type": "RectTransform"}}]},
       {"name": "Banner", "transform": {"type": "RectTransform"},
        "components": [{"type": "VKBanner", "vkLink": "https://vk.example.com/page", "buttonRoot": "Canvas/Banner/Button",
                        "showLabelAnimation": {"object": "Canvas/Banner/Label", "component": "MoveToPointAnimation"}}],
        "children": [{"name": "Button", "transform": {"type": "RectTransform"}},
                     {"name": "Spot", "transform": {"type": "RectTransform", "anchoredPosition": [100, 0]}},
                     {"name": "Label", "transform": {"type": "RectTransform"},
                      "components": [{"type": "MoveToPointAnimation", "point": "Canvas/Banner/Spot", "moveTime": 0.5, "moveLocal": true,
                                      "onComplete": [{"target": "Canvas/Banner", "component": "VKBanner", "operation": "OnLabelHide"}]}]}]},
       {"name": "Popup", "transform": {"type": "RectTransform"},
        "components": [{"type": "UIGroup", "alpha": 1, "isBlockingInput": true},
                       {"type": "LanguagePopup", "canvasGroup": "Canvas/Popup", "popupWindow": "Canvas/Popup/Window",
                        "semitransparentBackground": "Canvas/Popup/Backdrop", "homeScreen": "Canvas/Home",
                        "buttons": ["Canvas/Popup/Window/English", "Canvas/Popup/Window/Russian"]}],
        "children": [{"name": "Backdrop", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]},
                     {"name": "Window", "transform": {"type": "RectTransform"}, "children": [
                       {"name": "English", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}, {"type": "Button"}]},
                       {"name": "Russian", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
       {"name": "Player", "transform": {"type": "RectTransform"},
        "components": [{"type": "UIGroup", "alpha": 0}, {"type": "MediaPlayer"}, {"type": "MediaDisplay", "source": {"object": "Canvas/Player", "component": "MediaPlayer"}}]}]},
    {"name": "Video", "components": [{"type": "VideoPlayerController", "mediaPlayer": {"object": "Canvas/Player", "component": "MediaPlayer"},
                                      "display": "Canvas/Player", "playerUIGroup": "Canvas/Player"}]}]})";
  std::vector<std::string> errors;
  // A failed assertion leaves only this function, with the pointers below still unset.
  ASSERT_TRUE(h->BuildScene(json, &errors)) << testing::PrintToString(errors);
  // These lookups use the result of Find unchecked, so the paths must match the object names in
  // the JSON above.
  home = h->Find("Canvas/Home")->GetComponent<app::HomeScreen>();
  list = h->Find("Canvas/List")->GetComponent<app::LevelsListAdapter>();
  player = h->Find("Video")->GetComponent<app::VideoPlayerController>();
  popup = h->Find("Canvas/Popup")->GetComponent<app::LanguagePopup>();
  banner = h->Find("Canvas/Banner")->GetComponent<app::VKBanner>();
  // Attached before BuildScene's caller steps a frame. The counter is never reset, so it covers
  // the whole test.
  home->onContentPrefsLoaded.AddListener([this] { ++loadedEvents; });
}

void HomeTest::Build(const std::string& catalogueKey, bool waitForList) {
  BuildScene(catalogueKey);
  // Stops here after a failed BuildScene, because the wait below would dereference a null list.
  if (HasFatalFailure()) return;
  // Pass false for a key that yields no catalogue; the list would never be initialised and the
  // wait would use up its frames and fail.
  if (waitForList) {
    ASSERT_TRUE(StepUntil(*h, [this] { return loadedEvents > 0 && list->IsInitialized(); }))
        << testing::PrintToString(h->Log().Texts());
  }
  h->Step(2);
}

// An item without a view gives a null holder, and dynamic_cast turns null, or a holder of another
// type, into null, so both cases return null.
app::LevelButton* HomeTest::CardAt(int index) const {
  BaseItemViewsHolder* holder = list->GetItemViewsHolderIfVisible(index);
  auto* card = dynamic_cast<app::ScrollViewItemHolder*>(holder);
  return card ? card->levelButton.Get() : nullptr;
}

}  // namespace kp::test
