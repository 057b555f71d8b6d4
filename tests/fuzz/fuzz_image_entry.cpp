// Fuzz target: the image and sprite readers over an archive entry read through its file. The input's
// first six bytes choose the entry size the directory claims (possibly far beyond the file, up to
// 4 GiB), the frames a sprite load asks for and what the entry holds: the rest of the input, or a
// real image or sprite file with the rest of the input laid over it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Display/ImageFile.h"
#include "FuzzQuiet.h"
#include "ByteStream/ByteStream.h"
#include "Utility/File.h"
#include "Utility/PackFormat.h"
#include "assets/ArchiveWriter.h"
#include "assets/ImageWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7 || size > 0x200000) return 0;
  fuzzquiet::InstallQuiet();
  static const assets::Bytes kReal[2] = {
      assets::WriteImage({assets::SolidFrame(6, 4, 0x1234, 0x7FFF), assets::SolidFrame(3, 2, 1, 2)}, {true, 0x1234}),
      assets::WriteSprite({assets::SpriteFrameFromImage(assets::SolidFrame(5, 3, 7, 9), 9),
                           assets::SpriteFrameFromImage(assets::SolidFrame(4, 4, 3, 3), 3)},
                          {true})};
  ByteReader choice(data, 6);
  const uint32_t claimed = choice.U32();
  const uint8_t frames = choice.U8();
  const uint8_t kind = choice.U8();
  assets::Bytes stored(data + 6, data + size);
  if (kind & 1) {
    stored = kReal[(kind >> 1) & 1];
    // A byte of 0 keeps the real byte; beyond the real file the input's bytes follow it.
    for (size_t i = 6; i < size; ++i) {
      if (i - 6 >= stored.size())
        stored.push_back(data[i]);
      else if (data[i] != 0)
        stored[i - 6] = data[i];
    }
  }
  const std::string path = (fuzzquiet::RunFolder("image-entry") / "Interface1.vqi").string();

  assets::ArchiveWriter writer;
  writer.AddFile("image.kxs", stored);
  writer.SetTable("layout.txt", std::string("-"));
  assets::Bytes archive = writer.Build();
  // The entry's size as the directory claims it: the input's own length or the chosen word.
  if (claimed & 1) ByteWriter(archive).U32At(archive.size() - 2 * pack::kEntrySize + pack::OFS_ENTRY_SIZE, claimed);
  fuzzquiet::WriteBytes(path, archive.data(), archive.size());

  PackingFile pack;
  pack.SetPath(path.c_str());
  pack.Open();
  PackEntry entry;
  if (pack.FindEntry("image.kxs", &entry)) {
    for (int kind = 0; kind < 3; ++kind) {
      File file;
      pack.SeekEntry(file, entry.offset);
      EntryReader in(file, entry.size);
      ImageFileData image;
      if (kind == 0) ReadRawImage(in, image, false);
      if (kind == 1) ReadRawImage(in, image, true);
      if (kind == 2) ReadSpriteImage(in, frames & 15, (frames >> 4) - 1, frames & 1, image);
      if (in.Remaining() > entry.size) std::abort();
    }
  }
  pack.Close();
  return 0;
}
