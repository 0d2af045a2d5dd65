// Shared set-up of the content manager tests: a content location whose two keys have bundles of
// exactly the sizes a test wants, and a manager whose events and progress are recorded.
#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/content/AssetBundleManager.h"
#include "app/content/ContentTypes.h"
#include "app/ui/UiTypes.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/catalog/Sha256.h"
#include "engine/core/RoutineScheduler.h"
#include "tests/support/CatalogTestSupport.h"

namespace kp::test {

// catalog.json with "ContentPreviews" -> bundle p (bundles/p.bin) and "Settings" -> bundle s
// (bundles/s.bin), and p too when isShared. The bundles are plain bytes: the manager only
// downloads them.
class SizedLocation {
 public:
  SizedLocation(int64_t previewBytes, int64_t settingsBytes, bool isShared = false) : isSettingsSharingP(isShared) {
    Bundle("p", previewBytes);
    Bundle("s", settingsBytes);
    WriteFile(dir.File("catalog.json"), CatalogText());
  }
  std::string CatalogText() const {
    return R"({"format": 1, "bundles": {"p": {"file": "bundles/p.bin", "size": )" + std::to_string(sizes.at("p")) +
           R"(, "sha256": ")" + hashes.at("p") + R"("}, "s": {"file": "bundles/s.bin", "size": )" +
           std::to_string(sizes.at("s")) + R"(, "sha256": ")" + hashes.at("s") +
           R"("}}, "keys": {"ContentPreviews": {"bundles": ["p"]}, "Settings": {"bundles": )" +
           (isSettingsSharingP ? R"(["s", "p"])" : R"(["s"])") + "}}}";
  }
  std::string Path() const { return dir.Path(); }
  std::string File(const std::string& name) const { return dir.File(name); }
  std::string FileUrl() const;

 private:
  void Bundle(const std::string& name, int64_t size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + name[0]);
    WriteFile(dir.File("bundles/" + name + ".bin"), bytes);
    sizes[name] = size;
    hashes[name] = Sha256::Of(bytes);
  }
  bool isSettingsSharingP;
  TempDir dir;
  std::map<std::string, int64_t> sizes;
  std::map<std::string, std::string> hashes;
};

class ManagerTest : public ::testing::Test {
 protected:
  void Boot(const std::string& url) {
    manager = nullptr;
    h.reset();
    h = std::make_unique<Harness>(ContentOptions(url, cache.Path()));
    app::RegisterUiTypes(Registry::Get());
    app::RegisterContentTypes(Registry::Get());
    events.clear();
    progress.clear();
  }
  // A manager with its events recorded; its first frame (which installs the hook) has run.
  app::AssetBundleManager* AddManager() {
    manager = h->Add<app::AssetBundleManager>("Launch");
    manager->OnBundlesUpdateStarted.AddListener([this] { events.push_back("started"); });
    manager->OnBundlesUpdateFailed.AddListener([this] { events.push_back("failed"); });
    manager->OnBundlesUpdateCompleted.AddListener([this] { events.push_back("completed"); });
    manager->onBundleDownloadProgressUpdated.AddListener([this](float p) { progress.push_back(p); });
    h->Step();
    return manager;
  }
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  bool Has(float value) const { return std::find(progress.begin(), progress.end(), value) != progress.end(); }
  // Runs an update until it completes, or until it failed and every routine has stopped.
  void Update() {
    const int completedBefore = Count("completed"), failedBefore = Count("failed");
    manager->UpdateBundlesIfNeeded();
    EXPECT_TRUE(StepUntil(*h, [&] {
      return Count("completed") > completedBefore ||
             (Count("failed") > failedBefore && h->GetEngine().Routines().Count() == 0);
    }));
  }
  // Log texts from the first line starting with prefix on (all when none).
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : h->Log().Lines())
      if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
    return out;
  }

  TempDir cache;
  std::unique_ptr<Harness> h;
  app::AssetBundleManager* manager = nullptr;
  std::vector<std::string> events;
  std::vector<float> progress;
};

}  // namespace kp::test
