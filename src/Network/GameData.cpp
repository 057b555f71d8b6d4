// The global data block and its clearing; the password never outlives the program.
#include "Network/GameData.h"

#include <cstring>
#include <new>

#include "Platform/Crypto.h"
#include "Platform/Text.h"

GameData g_GameData;

GameData::~GameData() { WipePassword(); }

void GameData::WipePassword() { plat::WipeMemory(m_szPassword, sizeof m_szPassword); }

void GameData::Clear() {
  WipePassword();
  // Assignment is deleted, so the object is rebuilt in place: its address stays valid, but
  // pointers into its old vectors do not.
  this->~GameData();
  new (this) GameData();
}

const std::vector<AlbumRecord>& GameData::AlbumsOf(int planet) const {
  // Static, so the returned reference outlives the call; PLANET_NONE (8) ends up here.
  static const std::vector<AlbumRecord> none;
  return planet >= 0 && planet < PLANET_COUNT ? m_vAlbums[planet] : none;
}

const AlbumRecord* GameData::FindAlbumIn(const std::vector<AlbumRecord>& albums, uint32_t albumId) {
  for (const AlbumRecord& album : albums)
    if (album.m_nAlbumId == albumId) return &album;
  return nullptr;
}

namespace {

// A name as the list keeps it.
WhisperName KeptName(const char* name) {
  WhisperName entry;
  const char* text = name != nullptr ? name : "";
  // At most 267 of the 268 zeroed bytes are filled, so the name stays terminated.
  std::memcpy(entry.m_szName, text, plat::CutAtCharBoundary(text, sizeof entry.m_szName - 1));
  return entry;
}

}  // namespace

int WhisperTargetList::Find(const char* name) const {
  // The key is cut like the stored names, so an overlong name still matches its own entry.
  const WhisperName entry = KeptName(name);
  for (size_t i = 0; i < m_vNames.size(); ++i)
    if (std::strcmp(m_vNames[i].m_szName, entry.m_szName) == 0) return static_cast<int>(i);
  return -1;
}

int WhisperTargetList::Add(const char* name, bool makeCurrent) {
  int index = Find(name);
  if (index < 0) {
    // With 65535 names at most, the last index is 65534 and fits the 16-bit m_wPos; a refused name
    // leaves the position unchanged.
    if (m_vNames.size() >= kMaxNames) return -1;
    m_vNames.push_back(KeptName(name));
    index = static_cast<int>(m_vNames.size() - 1);
  }
  if (makeCurrent) m_wPos = static_cast<uint16_t>(index);
  return index;
}
