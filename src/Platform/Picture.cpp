// Pictures: JPEG through libjpeg's version-62 interface (errors come back through setjmp, so the
// functions that call the library hold no objects with destructors), and the bounded BMP reader.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "Platform/FileSystem.h"
#include "Platform/Picture.h"
#include "ByteStream/ByteStream.h"

namespace plat {

namespace {

// The library's error manager with a way back to the caller.
struct JpegError {
  // Must stay the first member: the library only knows a pointer to this part, and OnJpegError
  // casts it back to the whole struct.
  jpeg_error_mgr mgr;
  // Valid only while the function that called setjmp on it is still running, which is why Compress
  // and Decompress each keep their own JpegError.
  jmp_buf back;
};

// libjpeg requires that error_exit does not return. The jump makes setjmp in Compress or
// Decompress return 1, and they clean up there.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(err->back, 1);
}

// Warnings are silent, except that data ending early fails the decode instead of being padded.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  // Negative levels are warnings, the others trace messages. Without this a truncated file would
  // decode successfully with its missing part filled in.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnJpegError(cinfo);
}

// Replaces the default handler, which prints to standard error.
void OnJpegOutput(j_common_ptr) {}

// A progressive file can hold endless scans, each a full pass over the picture; a real one has a
// few dozen at most.
constexpr int kMaxScans = 300;
void OnJpegProgress(j_common_ptr cinfo) {
  // The cast is valid only for a decompressor, so that is tested first. Scan 301 ends the decode
  // through the error path.
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    OnJpegError(cinfo);
}

void SetupErrors(JpegError& err) {
  // Fills in every handler with its default, so the replacements have to come after it.
  jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.emit_message = OnJpegMessage;
  err.mgr.output_message = OnJpegOutput;
}

bool SizeAllowed(int64_t width, int64_t height) {
  // The sides are checked before the product, and 64-bit arguments let file values arrive without
  // being cut or changing sign.
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

// The compression itself; out gets a malloc'd buffer that the caller frees.
bool Compress(const uint8_t* rgb, int width, int height, int quality, unsigned char** out, unsigned long* outSize) {
  jpeg_compress_struct cinfo;
  JpegError err;
  SetupErrors(err);
  // The error manager and the jump target must be in place before the create call, which can
  // itself report an error.
  cinfo.err = &err.mgr;
  if (setjmp(err.back) != 0) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set before this call and the quality
  // after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  // The library advances next_scanline as it takes rows, so the loop needs no counter of its own.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Writes the end of the stream and stores the final buffer and length through out and outSize,
  // so it must run before the destroy call.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Reads the header, checks the size, sizes pixels and decodes into it.
bool Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int& width, int& height) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  jpeg_progress_mgr progress;
  SetupErrors(err);
  cinfo.err = &err.mgr;
  if (setjmp(err.back) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = OnJpegProgress;
  // Set after the create call, which clears the struct apart from the error manager.
  cinfo.progress = &progress;
  cinfo.mem->max_memory_to_use = 512L << 20;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Refused on the header alone, before the library allocates its working buffers for the picture.
  if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Reading the header chooses a default output colour space, so the override belongs between it
  // and the start. Greyscale files are expanded to three channels; a colour space the library
  // cannot convert to RGB, such as CMYK, ends in the error path.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3 || !SizeAllowed(cinfo.output_width, cinfo.output_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  width = static_cast<int>(cinfo.output_width);
  height = static_cast<int>(cinfo.output_height);
  // The vector belongs to the caller, so a jump back to setjmp skips no destructor in this
  // function.
  pixels.resize(static_cast<size_t>(width) * height * 3);
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + cinfo.output_scanline * rowBytes;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  // Splits a mask into shift and largest value: 0x03E0 gives shift 5 and max 31. False for an
  // empty mask, whose trailing zeros are undefined, and for one with gaps: binary 101 gives 5 & 6
  // = 4, not 0.
  bool Set(uint32_t m) {
    if (m == 0) return false;
    mask = m;
    shift = __builtin_ctz(m);
    max = m >> shift;
    return (max & (max + 1)) == 0;  // contiguous bits
  }
  uint8_t Of(uint32_t pixel) const {
    const uint64_t v = (pixel & mask) >> shift;
    // Rounds to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132. The product needs 64
    // bits for wide masks, and max is zero until Set has succeeded, so Of must not be called
    // before that.
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }
};

}  // namespace

bool JpegEncode(const uint8_t* rgb, int width, int height, int quality, std::vector<uint8_t>& jpeg) {
  jpeg.clear();
  if (rgb == nullptr || !SizeAllowed(width, height)) return false;
  quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
  unsigned char* buffer = nullptr;
  unsigned long bytes = 0;
  const bool ok = Compress(rgb, width, height, quality, &buffer, &bytes);
  if (ok && buffer != nullptr) jpeg.assign(buffer, buffer + bytes);
  // The library allocated this buffer with malloc, so free releases it once the bytes are copied.
  std::free(buffer);
  return ok && !jpeg.empty();
}

int JpegWriteFile(std::string_view gamePath, const uint8_t* rgb, int width, int height, int quality) {
  std::vector<uint8_t> jpeg;
  // Encoding comes before the file is opened, so a picture that cannot be encoded leaves an
  // existing file untouched.
  if (!JpegEncode(rgb, width, height, quality, jpeg)) return 0;
  const FileHandle file = OpenFile(gamePath, OpenMode::CreateAlways);
  if (file == kNoFile) return 0;
  // A short write counts as a failure too, and the partial file is then deleted after it has been
  // closed.
  const bool written = WriteFile(file, jpeg.data(), jpeg.size()) == static_cast<int64_t>(jpeg.size());
  CloseFile(file);
  if (!written) {
    DeleteFile(gamePath);
    return 0;
  }
  return 1;
}

bool JpegDecode(const uint8_t* data, size_t size, RgbImage& image) {
  // Cleared first so that a failed decode leaves an empty picture; data must therefore not point
  // into the pixels of image itself.
  image = RgbImage{};
  if (data == nullptr || size < 4 || size > (size_t{1} << 31) || data[0] != 0xFF || data[1] != 0xD8) return false;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  if (!Decompress(data, size, pixels, width, height)) return false;
  image.width = width;
  image.height = height;
  image.pixels = std::move(pixels);
  return true;
}

bool BmpDecode(const uint8_t* data, size_t size, RgbImage& image) {
  image = RgbImage{};
  constexpr size_t kFileHeader = 14, kInfoHeader = 40;
  // The 54 bytes demanded here cover all the fixed header reads below, the last of which ends at
  // byte 50.
  if (data == nullptr || size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M') return false;
  ByteReader bmp(data, size);
  const uint32_t pixelOffset = bmp.U32At(10);
  const uint32_t infoSize = bmp.U32At(14);
  if (infoSize < kInfoHeader || infoSize > size - kFileHeader) return false;
  // Both sides are signed in the file. Widening to 64 bits lets even the lowest 32-bit height be
  // negated; a negative width fails SizeAllowed.
  const int64_t width = static_cast<int32_t>(bmp.U32At(18));
  const int64_t rawHeight = static_cast<int32_t>(bmp.U32At(22));
  const uint16_t planes = bmp.U16At(26);
  const uint16_t bits = bmp.U16At(28);
  const uint32_t compression = bmp.U32At(30);
  const uint32_t coloursUsed = bmp.U32At(46);
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -rawHeight : rawHeight;
  if (planes != 1 || !SizeAllowed(width, height)) return false;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  constexpr uint32_t kRgb = 0, kBitFields = 3;
  if (compression != kRgb && !(compression == kBitFields && (bits == 16 || bits == 32))) return false;

  Channel red, green, blue;
  if (compression == kBitFields) {
    // The masks follow the 40-byte header (inside it for the longer headers).
    if (size < kFileHeader + kInfoHeader + 12) return false;
    if (!red.Set(bmp.U32At(54)) || !green.Set(bmp.U32At(58)) || !blue.Set(bmp.U32At(62))) return false;
  } else if (bits == 16) {
    red.Set(0x7C00), green.Set(0x03E0), blue.Set(0x001F);
  } else if (bits == 32) {
    red.Set(0xFF0000), green.Set(0xFF00), blue.Set(0xFF);
  }

  uint8_t palette[256][3] = {};
  uint32_t paletteCount = 0;
  if (bits == 8) {
    paletteCount = coloursUsed == 0 ? 256 : coloursUsed;
    // Keeps the entries within the palette array and the byte count below at no more than 1024.
    if (paletteCount > 256) return false;
    const size_t start = kFileHeader + infoSize;
    if (start > size || paletteCount * 4 > size - start) return false;
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const uint8_t* e = data + start + i * 4;  // blue, green, red, reserved
      palette[i][0] = e[2], palette[i][1] = e[1], palette[i][2] = e[0];
    }
  }

  // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
  // 3 words, so 12 bytes.
  const uint64_t rowBytes = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  // Checks the whole pixel area at once, which is what lets the loop read src without further
  // tests. The offset is compared first so that the subtraction cannot wrap.
  if (pixelOffset > size || rowBytes * static_cast<uint64_t>(height) > size - pixelOffset) return false;

  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<size_t>(width) * height * 3);
  for (int64_t y = 0; y < height; ++y) {
    // The output runs from the top down, while a positive height means the file starts with the
    // bottom row: with height 2, output row 0 comes from file row 1.
    const uint8_t* src = data + pixelOffset + (topDown ? y : height - 1 - y) * rowBytes;
    ByteReader row(src, rowBytes);
    uint8_t* dst = image.pixels.data() + static_cast<size_t>(y) * width * 3;
    for (int64_t x = 0; x < width; ++x, dst += 3) {
      switch (bits) {
        case 8: {
          const uint8_t index = src[x];
          if (index < paletteCount) std::memcpy(dst, palette[index], 3);  // others stay black
          break;
        }
        case 16: {
          const uint32_t p = row.U16At(x * 2);
          dst[0] = red.Of(p), dst[1] = green.Of(p), dst[2] = blue.Of(p);
          break;
        }
        case 24:
          // The file stores blue, green, red, so the first and third bytes change places.
          dst[0] = src[x * 3 + 2], dst[1] = src[x * 3 + 1], dst[2] = src[x * 3];
          break;
        case 32: {
          const uint32_t p = row.U32At(x * 4);
          dst[0] = red.Of(p), dst[1] = green.Of(p), dst[2] = blue.Of(p);
          break;
        }
      }
    }
  }
  return true;
}

bool DecodePicture(const uint8_t* data, size_t size, RgbImage& image) {
  // Two bytes are enough to choose the decoder. Everything else, null and short data included,
  // goes to BmpDecode, which does its own checks.
  if (data != nullptr && size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return JpegDecode(data, size, image);
  return BmpDecode(data, size, image);
}

}  // namespace plat
