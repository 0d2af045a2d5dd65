// A small panel of text above everything, for tools (reload errors, the scene inspector): a bold
// title over lines of text, in the frame statistics overlay's look, at the top or bottom left of
// the screen, at most a share of the screen's size; longer text scrolls by whole lines. Only the
// lines in view are drawn into pictures, and only when the text, the scroll or the screen changes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace kp {

class Painter;

class TextPanel {
 public:
  enum class Place { TopLeft, BottomLeft };
  TextPanel(int passOrder, Place place, float widthShare, float heightShare);
  ~TextPanel();
  TextPanel(const TextPanel&) = delete;
  TextPanel& operator=(const TextPanel&) = delete;

  void SetText(std::string title, const std::vector<std::string>& lines);
  void SetShown(bool isShown);
  bool IsShown() const { return passId != 0; }
  // Moves the view by lines (negative: up), kept within the text.
  void Scroll(int lines);
  int FirstLine() const { return firstLine; }
  int LinesInView() const { return linesInView; }
  size_t LineCount() const { return lines.size(); }
  // Where the panel was last drawn, in screen pixels (empty before its first draw).
  Rect PanelRect() const;

 private:
  struct Look;
  void Draw(Painter& painter);
  bool MakeLook();
  void MakeBody();

  int passOrder;
  Place place;
  float widthShare, heightShare;
  int passId = 0;
  std::string title;
  std::vector<std::string> lines;
  int firstLine = 0, linesInView = 1;
  bool isTextChanged = true, isErrorLogged = false;
  std::unique_ptr<Look> look;
};

}  // namespace kp
