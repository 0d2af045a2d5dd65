#include "engine/media/PictureConverter.h"

namespace kp {

// In a browser the pictures stay in the page's <video> elements (PictureFormat::Element) and the
// renderer copies them from there: no decoded planes reach a converter.
struct PictureConverter::Impl {};

PictureConverter::PictureConverter() : impl(std::make_unique<Impl>()) {}
PictureConverter::~PictureConverter() = default;

bool PictureConverter::ToBgra(const VideoFrame&, uint8_t*, int) { return false; }

}  // namespace kp
