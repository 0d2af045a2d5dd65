/*
 * Decodes a PNG or JPEG file into a newly made BGRA32 surface. DecodePicture opens the file and
 * picks the decoder by the kind in a header read earlier. The surface takes its size from that
 * header, so both decoders compare it with the size the library finds before writing pixels. A
 * surface filled only in part is dropped on failure. libpng reports errors by return value;
 * libjpeg calls a handler, which jumps back into RunJpeg.
 */
#include "engine/render/PictureDecode.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace kp {

namespace {

struct FileClose {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileClose>;

struct PngImageFree {
  void operator()(png_image* image) const { png_image_free(image); }
};

// A BGRA32 surface of the size; its rows are exactly width * 4 bytes apart (32-bit pixels).
SurfacePtr NewSurface(int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_BGRA32));
}

bool DecodePng(FILE* file, const PictureHeader& header, SurfacePtr& out, bool& hasAlpha, std::string& why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::unique_ptr<png_image, PngImageFree> owner(&image);
  if (!png_image_begin_read_from_stdio(&image, file)) {
    why = std::string("broken PNG (") + image.message + ")";
    return false;
  }
  if (static_cast<int>(image.width) != header.width || static_cast<int>(image.height) != header.height) {
    why = "its PNG header changed while it was read";
    return false;
  }
  // Taken before the next line overwrites format: until then it tells what the file holds,
  // afterwards the layout we ask for.
  hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;
  out = NewSurface(header.width, header.height);
  if (!out) {
    why = std::string("no memory for its pixels (") + SDL_GetError() + ")";
    return false;
  }
  // libpng counts the stride in components, which are single bytes in this format, so the
  // surface's pitch in bytes fits.
  if (!png_image_finish_read(&image, nullptr, out->pixels, out->pitch, nullptr)) {
    out.reset();
    why = std::string("broken PNG (") + image.message + ")";
    return false;
  }
  return true;
}

struct JpegErrors {
  // Must stay the first member: libjpeg keeps a pointer to the manager, and the handlers cast it
  // back to JpegErrors.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The message is formatted before the jump,
// because RunJpeg reads it after landing.
[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}
void OnJpegMessage(j_common_ptr, int) {}  // warnings of damaged data: the picture still decodes

// libjpeg calls this while it works through the input, so a file with too many scans is stopped
// midway: scan 256 passes, scan 257 jumps out as an error does.
void OnJpegProgress(j_common_ptr info) {
  auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
  if (decoder->input_scan_number > kMaxJpegScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(errors->jump, 1);
  }
}

struct JpegDecoder {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};
  bool isCreated = false;
  ~JpegDecoder() {
    if (isCreated) jpeg_destroy_decompress(&info);
  }
};

// Adobe's CMYK JPEGs store the inks inverted: each channel is its ink times the black, over 255.
void CmykRowToBgra(const uint8_t* cmyk, uint8_t* bgra, int width) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgra += 4) {
    const int k = cmyk[3];
    // With stored channels 255, 128, 0 and black 128: blue is 0 * 128 / 255 = 0, green 128 * 128 /
    // 255 = 64, red 255 * 128 / 255 = 128.
    bgra[0] = static_cast<uint8_t>(cmyk[2] * k / 255);
    bgra[1] = static_cast<uint8_t>(cmyk[1] * k / 255);
    bgra[2] = static_cast<uint8_t>(cmyk[0] * k / 255);
    bgra[3] = 255;
  }
}

// Everything that has a destructor lives outside this function: the error jump skips its frame.
bool RunJpeg(JpegDecoder& d, FILE* file, const PictureHeader& header, SDL_Surface*& surface, std::vector<uint8_t>& row,
             std::string& why) {
  d.info.err = jpeg_std_error(&d.errors.manager);
  d.errors.manager.error_exit = OnJpegError;
  d.errors.manager.emit_message = OnJpegMessage;
  // Gives 0 now and 1 when a handler jumps back. It comes before jpeg_create_decompress, which can
  // itself fail through error_exit.
  if (setjmp(d.errors.jump)) {
    why = std::string("broken JPEG (") + d.errors.message + ")";
    return false;
  }
  jpeg_create_decompress(&d.info);
  d.isCreated = true;
  // Set only after creating: jpeg_create_decompress clears most of the struct and would wipe the
  // progress pointer.
  d.progress.progress_monitor = OnJpegProgress;
  d.info.progress = &d.progress;
  jpeg_stdio_src(&d.info, file);
  jpeg_read_header(&d.info, TRUE);
  if (static_cast<int>(d.info.image_width) != header.width || static_cast<int>(d.info.image_height) != header.height) {
    why = "its JPEG header changed while it was read";
    return false;
  }
  // libjpeg converts YCCK to CMYK but neither to BGRA, so these pictures pass through row and are
  // converted line by line.
  const bool isCmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = isCmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&d.info);
  if (isCmyk) row.resize(static_cast<size_t>(header.width) * 4);
  while (d.info.output_scanline < d.info.output_height) {
    auto* target =
        static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(d.info.output_scanline) * surface->pitch;
    JSAMPROW rows[1] = {isCmyk ? row.data() : target};
    jpeg_read_scanlines(&d.info, rows, 1);
    if (isCmyk) CmykRowToBgra(row.data(), target, header.width);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

bool DecodeJpeg(FILE* file, const PictureHeader& header, SurfacePtr& out, std::string& why) {
  out = NewSurface(header.width, header.height);
  if (!out) {
    why = std::string("no memory for its pixels (") + SDL_GetError() + ")";
    return false;
  }
  JpegDecoder decoder;
  std::vector<uint8_t> row;
  SDL_Surface* surface = out.get();
  if (RunJpeg(decoder, file, header, surface, row, why)) return true;
  out.reset();
  return false;
}

}  // namespace

bool DecodePicture(const std::string& path, const PictureHeader& header, SurfacePtr& out, bool& hasAlpha,
                   std::string& why) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    why = "the file cannot be opened";
    return false;
  }
  hasAlpha = false;
  return header.kind == PictureKind::Png ? DecodePng(file.get(), header, out, hasAlpha, why)
                                         : DecodeJpeg(file.get(), header, out, why);
}

}  // namespace kp
