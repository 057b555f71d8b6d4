// Fuzz target: the input is a .kxm sample file, opened for a chart version chosen by its last byte
// and walked sample by sample, each read decoded, read raw or skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzQuiet.h"
#include "Sound/KxmFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0x200000) return 0;
  static const float kVersions[] = {0.0f, 2.0f, 2.5f, 2.6f, 2.8f, 2.9f, 3.0f, 1.0f};
  const uint8_t choice = data[size - 1];
  const std::string path = (fuzzquiet::RunFolder("kxm") / "sample.kxm").string();
  fuzzquiet::WriteBytes(path, data, size - 1);
  KxmFile file;
  if (!file.Open(path.c_str(), kVersions[choice & 7])) return 0;
  int n = 0;
  for (const KxmSampleInfo* s = file.FirstSample(); s && n < 4096; s = file.NextSample(), ++n) {
    std::vector<uint8_t> out;
    plat::WaveFormat format;
    switch (((choice >> 3) + n) & 3) {
      case 0:
      case 1:
        file.ReadSample(out, format);
        break;
      case 2:
        file.ReadSampleRaw(out);
        break;
      default:
        file.SkipSample();
        break;
    }
  }
  file.Close();
  return 0;
}
