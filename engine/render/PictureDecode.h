// Inside of the render folder: PNG (libpng) and JPEG (libjpeg) files decoded straight into the
// renderer's BGRA32 pixels, once their header has passed the checks of PictureHeader.h. Errors of a
// broken file (cut short, bad data) come back as text; reading past the end never repeats data.
#pragma once
#include <string>

#include "engine/render/PictureHeader.h"
#include "engine/render/RenderInternal.h"

namespace kp {

// JPEG scans a decoder goes through before it refuses the file: each progressive scan passes over
// the whole picture again, so a small file of thousands of scans would take minutes.
inline constexpr int kMaxJpegScans = 256;

// False with the reason (not naming the file; the caller does) when the file cannot be decoded.
// hasAlpha: the file has an alpha channel or a transparent colour (its pixels may still be opaque).
bool DecodePicture(const std::string& path, const PictureHeader& header, SurfacePtr& out, bool& hasAlpha,
                   std::string& why);

}  // namespace kp
