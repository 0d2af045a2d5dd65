// Inside of the ui folder: a text drawn once into a picture of white glyphs (the colour applies
// when the picture is drawn), as text labels and the frame statistics overlay make them.
#pragma once
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace kp {

class Texture;

// horizontalAlign: 0 left, 1 centre, 2 right, for the lines of a text broken by '\n' or wrapped at
// wrapWidth pixels (0: only at '\n'). Null, with error set, when the font cannot draw it.
std::unique_ptr<Texture> RenderTextPicture(TTF_Font* font, const char* utf8, int wrapWidth, int horizontalAlign,
                                           std::string& error);

}  // namespace kp
