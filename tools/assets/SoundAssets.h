// The demo installation's effect and music files: the six .kxm files of the effect table under
// Music/, with distinct short jingles for the effect slots and looping music tracks.
#pragma once

#include <string>

namespace assets {

// Writes Music/BGEffect.kxm, RvPlanetNPC.kxm, BG2006.kxm, Event.kxm, Planet.kxm and BGMWinter.kxm
// under the installation folder (host path; the Music folder is created). False when a write fails.
bool WriteDemoSoundFiles(const std::string& installFolder);

}  // namespace assets
