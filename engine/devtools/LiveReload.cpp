#include "engine/devtools/LiveReload.h"

#include <cmath>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Options.h"
#include "engine/core/SceneManager.h"
#include "engine/devtools/FileWatcher.h"
#include "engine/ui/TextPanel.h"

namespace kp {

namespace {
LiveReload* currentReload = nullptr;
constexpr int kPanelPassOrder = 1001;  // above the frame statistics overlay
}  // namespace

LiveReload::LiveReload(Engine& e, std::unique_ptr<FileWatcher> w) : engine(e), watcher(std::move(w)) {
  engine.Assets().SetLoadObserver([this](const std::string& path, const std::string& loadingPath) {
    if (!fileOf.count(path)) fileOf[path] = engine.Assets().ResolvePath(path);
    if (loadingPath.empty())
      loadedSinceLook.insert(path);
    else
      madeWith[loadingPath].insert(path);
    isWatchStale = true;
  });
  systemId = engine.AddSystem(FramePhase::Input, [this] { Frame(); });
  currentReload = this;
}

LiveReload::~LiveReload() {
  engine.RemoveSystem(systemId);
  engine.Assets().SetLoadObserver(nullptr);
  if (currentReload == this) currentReload = nullptr;
}

LiveReload* LiveReload::Current() { return currentReload; }

void LiveReload::Watch() {
  std::set<std::string> files;
  if (!scenePath.empty()) files.insert(engine.Assets().ResolvePath(scenePath));
  // The scene's assets and, through them, whatever their own loading asked for.
  std::vector<std::string> open(sceneAssets.begin(), sceneAssets.end());
  std::set<std::string> seen(open.begin(), open.end());
  while (!open.empty()) {
    std::string path = std::move(open.back());
    open.pop_back();
    // Downloaded content is the catalogue's to replace, not the designer's.
    if (auto f = fileOf.find(path); f != fileOf.end() && !engine.Assets().IsInMount(f->second)) files.insert(f->second);
    if (auto m = madeWith.find(path); m != madeWith.end())
      for (const std::string& p : m->second)
        if (seen.insert(p).second) open.push_back(p);
  }
  std::vector<std::string> list(files.begin(), files.end());
  if (list == watched) return;
  watched = std::move(list);
  watcher->Watch(watched);
}

void LiveReload::Frame() {
  // A scene that has just been switched to was built from what loaded since the last look.
  const Scene& active = engine.Scenes().ActiveScene();
  if (&active != scene || active.path != scenePath) {
    scene = &active;
    scenePath = active.path;
    sceneAssets = std::move(loadedSinceLook);
    changed.clear();  // saves of the scene left behind
    isWatchStale = true;
  } else {
    sceneAssets.insert(loadedSinceLook.begin(), loadedSinceLook.end());
  }
  loadedSinceLook.clear();
  // The watched list changes only with what loads and with the scene: most frames have neither.
  if (isWatchStale) Watch();
  isWatchStale = false;

  std::vector<std::string> now = watcher->Changed();
  if (!now.empty()) {
    changed.insert(now.begin(), now.end());
    lastChange = std::chrono::steady_clock::now();
  }
  if (changed.empty() || isReloadQueued || scenePath.empty()) return;
  std::chrono::duration<double> quiet = std::chrono::steady_clock::now() - lastChange;
  if (quiet.count() < kQuietSeconds) return;
  isReloadQueued = true;
  engine.AtEndOfFrame([this] { Reload(); });
}

void LiveReload::Reload() {
  isReloadQueued = false;
  auto& scenes = engine.Scenes();
  if (scenes.HasPendingLoad()) return;  // a scene change comes first; its files are watched next
  auto started = std::chrono::steady_clock::now();
  // Every asset read from a changed file, and each asset made with one of those, is read afresh;
  // the old ones stay alive until the new scene stands, and come back if it cannot be built.
  std::set<std::string> stale;
  for (const auto& [path, file] : fileOf)
    if (changed.count(file) && !engine.Assets().IsInMount(file)) stale.insert(path);
  for (bool isGrowing = true; isGrowing;) {
    isGrowing = false;
    for (const auto& [parent, children] : madeWith) {
      if (stale.count(parent)) continue;
      for (const std::string& child : children)
        if (stale.count(child)) {
          stale.insert(parent);
          isGrowing = true;
          break;
        }
    }
  }
  std::vector<AssetStore::Taken> taken;
  for (const std::string& path : stale) {
    taken.push_back(engine.Assets().Take(path));
    madeWith.erase(path);  // read afresh, it tells again what it loads
  }
  isWatchStale = true;
  changed.clear();

  std::vector<std::string> found;
  int sink = Log::AddSink([&found](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) found.emplace_back(text);
  });
  bool isBuilt = scenes.ReloadActive();
  Log::RemoveSink(sink);
  if (!isBuilt) {
    for (AssetStore::Taken& t : taken) engine.Assets().PutBack(std::move(t));
    ++refusals;
    errors = std::move(found);
    ShowErrors();
    return;
  }
  taken.clear();  // the old assets go, now that nothing of the old scene is left
  ++reloads;
  errors.clear();
  ShowErrors();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  Log::Info("Reloaded scene \"" + scenes.ActiveScene().name + "\" in " + std::to_string(std::lround(ms)) + " ms");
}

bool LiveReload::IsShowingErrors() const { return panel && panel->IsShown(); }

void LiveReload::ShowErrors() {
  if (errors.empty()) {
    panel.reset();
    return;
  }
  if (!panel) panel = std::make_unique<TextPanel>(kPanelPassOrder, TextPanel::Place::BottomLeft, 0.9f, 0.4f);
  // The last line says the scene was not loaded; the ones before say why.
  std::vector<std::string> lines(errors.begin(), errors.end());
  panel->SetText("Not reloaded: the running scene stays until the file is fixed", lines);
  panel->SetShown(true);
}

void InstallLiveReload(ModuleContext& host) {
  if (!host.GetOptions().Has("--watch")) return;
  std::unique_ptr<FileWatcher> watcher = MakeFileWatcher();
  if (!watcher) {
    host.Fail("--watch: this platform cannot watch files");
    return;
  }
  host.AddModule(std::make_unique<LiveReload>(host.GetEngine(), std::move(watcher)));
}

}  // namespace kp
