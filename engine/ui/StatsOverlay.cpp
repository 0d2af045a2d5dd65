/*
 * Draws a panel of frame timings, toggled by a key, from pictures that are made ahead of drawing.
 * Frame runs in the input phase and calls Refresh when the recorder has a new mark or the screen
 * size changed; Refresh formats the figures and renders them to textures, and Draw only places
 * those textures. A nonzero passId is what counts as shown, and the Look holds the fonts, layout
 * and pictures for one screen size.
 */
#include "engine/ui/StatsOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include <SDL_ttf.h>

#include "engine/core/Engine.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/Log.h"
#include "engine/core/ModuleContext.h"
#include "engine/input/Input.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextPicture.h"
#include "engine/ui/ToolPanel.h"

namespace kp {
namespace {

StatsOverlay* currentOverlay = nullptr;

constexpr const char* kTitle = "Frame statistics";
constexpr const char* kRecentHeader = "last 5 s";
constexpr const char* kSinceHeader = "since start";
// Seven lines, in the order of the values that Refresh formats. A new row must be added here, in
// that format string and in the line count that Make uses for footerY.
constexpr const char* kLabels = "frames\np50 (ms)\np90 (ms)\np99 (ms)\nmax (ms)\nCPU (%)\nallocations / frame";
// The widest values a column is laid out for, so that the panel keeps its size as figures change.
constexpr const char* kWidestValues[] = {"00000000", "00000.00", "0000.0"};
constexpr const char* kWidestFooter = "memory 00000.0 MB, peak 00000.0 MB";

using namespace toolpanel;

int TextWidth(TTF_Font* font, const char* text) {
  int w = 0, h = 0;
  // TTF_SizeUTF8 returns 0 on success; a text that cannot be measured counts as width 0.
  return TTF_SizeUTF8(font, text, &w, &h) == 0 ? w : 0;
}

int WidestLine(TTF_Font* font, const char* text) {
  int widest = 0;
  char line[128];
  const char* start = text;
  for (;;) {
    const char* end = start;
    while (*end && *end != '\n') ++end;
    // The measuring call needs a terminated string, so each line is copied out; a line above 127
    // bytes is measured by its first 127.
    size_t n = std::min<size_t>(static_cast<size_t>(end - start), sizeof line - 1);
    std::copy(start, start + n, line);
    line[n] = 0;
    widest = std::max(widest, TextWidth(font, line));
    // Tested after measuring, so the last line counts although no newline follows it.
    if (!*end) return widest;
    start = end + 1;
  }
}

// Right-aligned at a column's right edge.
void DrawPictureRight(Painter& painter, const Texture* picture, float right, float y, Color color) {
  if (picture) DrawPicture(painter, picture, right - static_cast<float>(picture->Width()), y, color);
}

}  // namespace

struct StatsOverlay::Look {
  int screenWidth = 0, screenHeight = 0;
  TTF_Font* font = nullptr;
  TTF_Font* bold = nullptr;
  Rect panel;
  float radius = 0, labelX = 0, recentRight = 0, sinceRight = 0, titleY = 0, headerY = 0, bodyY = 0, footerY = 0;
  std::unique_ptr<Texture> corner, title, recentHeader, sinceHeader, labels, recentValues, sinceValues, footer;

  // Fonts, places and the pictures that never change, for this screen size. False when the fonts
  // cannot be opened (logged once by the caller).
  bool Make(int width, int height, std::string& error) {
    screenWidth = width;
    screenHeight = height;
    FontCache* fonts = FontCache::Current();
    if (!fonts) {
      error = "the user interface is not installed";
      return false;
    }
    int size = PixelSizeFor(width);
    font = fonts->Get(Text::kDefaultFont, size, error);
    if (!font) return false;
    // The bold font is optional: its failure goes to a separate string and the regular font takes
    // its place, so error stays free for failures that matter.
    std::string boldError;
    bold = fonts->Get(kBoldFont, size, boldError);
    if (!bold) bold = font;
    int lineSkip = TTF_FontLineSkip(font);
    int labelWidth = WidestLine(font, kLabels);
    int valueWidth = std::max(TextWidth(font, kRecentHeader), TextWidth(font, kSinceHeader));
    for (const char* v : kWidestValues) valueWidth = std::max(valueWidth, TextWidth(font, v));
    int gap = size;
    int padding = static_cast<int>(std::lround(0.75 * size));
    int tableWidth = labelWidth + 2 * (gap + valueWidth);
    // The footer or the title may be wider than the table. The value columns hang from the right
    // edge, so spare width falls between the labels and the first column.
    int contentWidth = std::max({tableWidth, TextWidth(font, kWidestFooter), TextWidth(bold, kTitle)});
    int margin = static_cast<int>(std::lround(0.5 * size));
    int spacing = static_cast<int>(std::lround(0.35 * size));
    float x = static_cast<float>(margin), y = static_cast<float>(margin);
    labelX = x + static_cast<float>(padding);
    sinceRight = labelX + static_cast<float>(contentWidth);
    recentRight = sinceRight - static_cast<float>(gap + valueWidth);
    titleY = y + static_cast<float>(padding);
    headerY = titleY + static_cast<float>(lineSkip + spacing);
    bodyY = headerY + static_cast<float>(lineSkip);
    // Places add up downwards from the margin. With size 16 and a line skip of 19, padding is 12,
    // margin 8 and spacing 6, so titleY is 20, headerY 45, bodyY 64 and footerY 64 + 7 * 19 + 6 =
    // 203. The panel is then 203 + 19 + 12 - 8 = 226 high.
    footerY = bodyY + static_cast<float>(7 * lineSkip + spacing);
    panel = {x, y, static_cast<float>(contentWidth + 2 * padding),
             footerY + static_cast<float>(lineSkip + padding) - y};
    radius = std::round(0.6f * static_cast<float>(size));
    corner = MakeDisc(static_cast<int>(radius));
    // A wrap width of 0 breaks lines at newlines only. The last number aligns the lines within the
    // picture: 0 left, 2 right.
    title = RenderTextPicture(bold, kTitle, 0, 0, error);
    recentHeader = RenderTextPicture(font, kRecentHeader, 0, 2, error);
    sinceHeader = RenderTextPicture(font, kSinceHeader, 0, 2, error);
    labels = RenderTextPicture(font, kLabels, 0, 0, error);
    return title && recentHeader && sinceHeader && labels;
  }
};

StatsOverlay::StatsOverlay(Engine& e, FrameStats& s) : engine(e), stats(s) {
  systemId = engine.AddSystem(FramePhase::Input, [this] { Frame(); });
  currentOverlay = this;
}

StatsOverlay::~StatsOverlay() {
  // Hiding removes the render pass and the next call removes the system; both callbacks hold this
  // object's address and must be gone before it is.
  SetShown(false);
  engine.RemoveSystem(systemId);
  if (currentOverlay == this) currentOverlay = nullptr;
}

StatsOverlay* StatsOverlay::Current() { return currentOverlay; }

// Index 0 returns the constant labels, so columns[0] is never filled; an index outside 0 to 2
// gives an empty string.
const char* StatsOverlay::Column(int index) const {
  if (index == 0) return kLabels;
  return index == 1 || index == 2 ? columns[index] : "";
}

Rect StatsOverlay::PanelRect() const { return look ? look->panel : Rect{}; }

void StatsOverlay::SetShown(bool isShown) {
  if (isShown == IsShown()) return;
  if (!isShown) {
    RemoveRenderPass(passId);
    passId = 0;
    look.reset();  // the pictures go with it: hidden, the overlay keeps nothing but its figures
    return;
  }
  // Refreshing before the pass is added gives the first draw its pictures. If the look cannot be
  // made, the overlay still counts as shown, Draw does nothing and Frame tries again on the next
  // frame.
  Refresh();
  passId = AddRenderPass(kPassOrder, [this](Painter& painter) { Draw(painter); });
}

void StatsOverlay::Frame() {
  if (Input::GetKeyDown(Key::F3)) Toggle();
  if (!IsShown()) return;
  if (stats.Marks() != shownMarks || !look || look->screenWidth != Screen::Width() ||
      look->screenHeight != Screen::Height())
    Refresh();
}

void StatsOverlay::Refresh() {
  // Read before any other work and compared at the end: if the counter goes from 1000 to 1040 in
  // between, those 40 allocations are reported to the recorder as the overlay's own.
  const uint64_t allocationsBefore = heap::Allocations();
  // One pair of clock readings serves both windows, so they end at the same instant.
  double wall = SteadyClockSeconds(), cpu = ProcessCpuSeconds();
  figures.recent = stats.Recent(wall, cpu, scratch);
  figures.sinceStart = stats.SinceStart(wall, cpu);
  figures.residentMb = ProcessResidentMb();
  figures.peakResidentMb = ProcessPeakResidentMb();
  figures.isHeapCounted = heap::IsCounted();
  shownMarks = stats.Marks();
  ++refreshes;

  for (int c = 1; c <= 2; ++c) {
    const FrameWindow& w = c == 1 ? figures.recent : figures.sinceStart;
    char allocations[32];
    if (figures.isHeapCounted)
      std::snprintf(allocations, sizeof allocations, "%.2f", w.allocationsPerFrame);
    else
      std::snprintf(allocations, sizeof allocations, "\u2013");  // not counted in this build
    // One value per line, matching the rows of kLabels. The allocations come as text because they
    // may be a dash instead of a number.
    std::snprintf(columns[c], sizeof columns[c], "%llu\n%.2f\n%.2f\n%.2f\n%.2f\n%.1f\n%s",
                  static_cast<unsigned long long>(w.frames), w.p50, w.p90, w.p99, w.max, w.CpuPercent(), allocations);
  }
  std::snprintf(footer, sizeof footer, "memory %.1f MB, peak %.1f MB", figures.residentMb, figures.peakResidentMb);

  int width = Screen::Width(), height = Screen::Height();
  std::string error;
  // The fixed pictures are rebuilt only for a new screen size; an ordinary refresh replaces just
  // the two value columns and the footer.
  if (!look || look->screenWidth != width || look->screenHeight != height) {
    look = std::make_unique<Look>();
    if (!look->Make(width, height, error)) {
      if (!isErrorLogged) Log::Error("The frame statistics overlay cannot draw its text: " + error);
      // Set on the first failure, so the attempts repeated on later frames do not fill the log.
      isErrorLogged = true;
      look.reset();
    }
  }
  if (look) {
    look->recentValues = RenderTextPicture(look->font, columns[1], 0, 2, error);
    look->sinceValues = RenderTextPicture(look->font, columns[2], 0, 2, error);
    look->footer = RenderTextPicture(look->font, footer, 0, 0, error);
  }
  stats.ExcludeAllocations(heap::Allocations() - allocationsBefore);
}

void StatsOverlay::Draw(Painter& painter) const {
  // Make does not count a missing corner picture as a failure, so it is checked here.
  if (!look || !look->corner) return;
  const Look& l = *look;
  // The panel goes first, so that the texts lie on top of it.
  DrawPanel(painter, l.corner.get(), l.panel, l.radius);

  DrawPicture(painter, l.title.get(), l.labelX, l.titleY, kTitleColor);
  DrawPictureRight(painter, l.recentHeader.get(), l.recentRight, l.headerY, kHeaderColor);
  DrawPictureRight(painter, l.sinceHeader.get(), l.sinceRight, l.headerY, kHeaderColor);
  DrawPicture(painter, l.labels.get(), l.labelX, l.bodyY, kLabelColor);
  DrawPictureRight(painter, l.recentValues.get(), l.recentRight, l.bodyY, kValueColor);
  DrawPictureRight(painter, l.sinceValues.get(), l.sinceRight, l.bodyY, kValueColor);
  DrawPicture(painter, l.footer.get(), l.labelX, l.footerY, kLabelColor);
}

void InstallStatsOverlay(ModuleContext& host) {
  // The overlay keeps a reference to the recorder, which must therefore outlive it. Without a
  // recorder no module is added.
  if (FrameStats* stats = CurrentFrameStats()) host.AddModule(std::make_unique<StatsOverlay>(host.GetEngine(), *stats));
}

}  // namespace kp
