// rivva-assets: the command over the assets library; each subcommand writes one file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/ArchiveWriter.h"
#include "assets/HitRectWriter.h"
#include "assets/DemoSite.h"
#include "assets/DemoSongs.h"
#include "assets/HostFile.h"
#include "assets/Installation.h"
#include "assets/SoundAssets.h"
#include "assets/WordListWriter.h"

namespace {

// Returns the exit status, so that a command can end with "return Usage()"; 2 marks a wrong
// command line, 1 a failed write.
int Usage() {
  std::fprintf(stderr,
               "usage:\n"
               "  rivva-assets archive OUT --table NAME=FILE [--file NAME=FILE]... [--free RESERVED]...\n"
               "  rivva-assets hitrects OUT LEFT,TOP,RIGHT,BOTTOM...\n"
               "  rivva-assets wordlist OUT WORD...   (words in UTF-8)\n"
               "  rivva-assets demo FOLDER            (the demo installation, its web site in FOLDER/site)\n");
  return 2;
}

// NAME=FILE: the entry name and the host file whose bytes it holds.
bool SplitPair(const char* arg, std::string& name, assets::Bytes& data) {
  // The split is at the first '=', so the file's path may hold more of them but the name cannot:
  // "a=b=c" gives the name "a" and the file "b=c". An empty name is refused.
  const char* eq = std::strchr(arg, '=');
  if (eq == nullptr || eq == arg) return false;
  name.assign(arg, eq);
  auto bytes = assets::ReadHostFile(eq + 1);
  if (!bytes) {
    std::fprintf(stderr, "rivva-assets: cannot read %s\n", eq + 1);
    return false;
  }
  data = std::move(*bytes);
  return true;
}

// The arguments start after the command's name, so argv[0] is OUT and the options begin at 1.
int Archive(int argc, char** argv) {
  if (argc < 1) return Usage();
  const char* out = argv[0];
  assets::ArchiveWriter writer;
  bool table = false;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    // Every option here takes a value, so a missing one can be refused before the option is known.
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    std::string name;
    assets::Bytes data;
    if (option == "--table" || option == "--file") {
      if (!SplitPair(value, name, data)) return Usage();
      if (option == "--table") {
        writer.SetTable(name, std::move(data));
        table = true;
      } else {
        writer.AddFile(name, std::move(data));
      }
    } else if (option == "--free") {
      // Base 0 lets the number's prefix choose its base: "0x10" is 16, "010" is 8 and "10" is ten.
      writer.AddFreeSlot(static_cast<uint32_t>(std::strtoul(value, nullptr, 0)));
    } else {
      return Usage();
    }
  }
  // The writer only gathers entries until here, so a usage error leaves OUT untouched.
  if (!table) return Usage();
  if (!writer.WriteTo(out)) {
    std::fprintf(stderr, "rivva-assets: cannot write %s\n", out);
    return 1;
  }
  return 0;
}

int HitRects(int argc, char** argv) {
  if (argc < 1) return Usage();
  std::vector<Rect> rects;
  for (int i = 1; i < argc; ++i) {
    Rect r{};
    // Spaces around the commas would split the argument in the shell, so a rectangle is written as
    // one word, such as 10,20,110,60.
    if (std::sscanf(argv[i], "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom) != 4) return Usage();
    rects.push_back(r);
  }
  // 65535 rectangles still pass. The check comes before the write, so a refused list creates no
  // file.
  if (rects.size() > 0xFFFF) return Usage();
  return assets::WriteHostFile(argv[0], assets::WriteHitRects(rects)) ? 0 : 1;
}

int WordList(int argc, char** argv) {
  if (argc < 1) return Usage();
  // With OUT alone the list is empty, and the file is written with no bytes.
  std::vector<std::string> words(argv + 1, argv + argc);
  return assets::WriteHostFile(argv[0], assets::WriteWordList(words)) ? 0 : 1;
}

// The demo installation: archives with every layout, the effect and music files, the songs and
// the web site that the loopback server serves.
int Demo(int argc, char** argv) {
  if (argc != 1) return Usage();
  // The writers run in this order and the first failure skips the rest; what was written before it
  // stays in the folder.
  if (!assets::WriteInstallation(argv[0]) || !assets::WriteDemoSoundFiles(argv[0]) ||
      !assets::WriteDemoSongs(argv[0]) || !assets::WriteDemoSite(std::string(argv[0]) + "/site")) {
    std::fprintf(stderr, "rivva-assets: cannot write the installation in %s\n", argv[0]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  if (command == "archive") return Archive(argc - 2, argv + 2);
  if (command == "hitrects") return HitRects(argc - 2, argv + 2);
  if (command == "wordlist") return WordList(argc - 2, argv + 2);
  if (command == "demo") return Demo(argc - 2, argv + 2);
  return Usage();
}
