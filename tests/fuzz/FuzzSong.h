// The sample file that the chart fuzz targets play with: four short silent PCM samples, two in
// each bank, written once per run into a folder.
#pragma once

#include <filesystem>
#include <vector>

#include "FuzzQuiet.h"
#include "assets/KxmWriter.h"

namespace fuzzquiet {

inline void WriteTinySampleFile(const std::filesystem::path& path) {
  assets::KxmSample key;
  key.codec = 0x10001;
  key.data = assets::PcmWithFormat(plat::WaveFormat::Pcm(1, 22050, 16), assets::Bytes(64, 0));
  std::vector<assets::KxmSample> samples;
  for (uint32_t i = 0; i < 4; ++i) {
    key.index = i;
    key.bank = i < 2 ? 0 : 0x80000000u;
    samples.push_back(key);
  }
  const assets::Bytes kxm = assets::BuildKxmM30(samples, 0);
  WriteBytes(path, kxm.data(), kxm.size());
}

}  // namespace fuzzquiet
