// PlayerInfo: the record of one player (identity, room state, owned songs, equipped items, the
// counts of the game being played); the local player's record and the eight room-slot records.
#pragma once

#include <cstdint>
#include <vector>

class Packet;

constexpr int PLAYER_SONGS_MAX = 1024;  // owned songs kept per record
constexpr int EQUIP_CATEGORIES = 25;
constexpr int EQUIP_LIST_IDS = 15;  // item ids of an equipment list after the active item

// The equipment categories of an equipment list's 15 ids, in wire order.
extern const uint8_t kEquipListCategories[EQUIP_LIST_IDS];

// What the records need to know of the item catalogue: an item's category, -1 for an id the
// catalogue does not know. The item manager installs itself; without one no item is known.
class ItemCatalogue {
 public:
  virtual ~ItemCatalogue() = default;
  virtual int GetItemCategory(uint32_t id) const = 0;
};
void SetItemCatalogue(const ItemCatalogue* catalogue);
const ItemCatalogue* GetItemCatalogue();

// An equipment list as it travels: the active item id, then one id per category of
// kEquipListCategories.
struct EquipmentList {
  uint32_t m_nActive = 0;
  uint32_t m_aIds[EQUIP_LIST_IDS] = {};
};

// A player's counts of one game as the result messages carry them.
struct PlayerResult {
  uint16_t m_wCool = 0, m_wGood = 0, m_wBad = 0, m_wMiss = 0, m_wMaxCombo = 0;
  uint16_t m_wJam = 0;  // JAM value
  uint32_t m_nScore = 0;
  uint16_t m_wGemsEarned = 0;
  uint32_t m_nLevel = 0;
  uint32_t m_nExp = 0;
  uint8_t m_byResultFlag = 0;
};

// A song list as it travels: the count sent, and the packed songs kept (at most 1024).
struct PackedSongList {
  uint32_t m_nCount = 0;           // as sent
  std::vector<uint16_t> m_vSongs;  // id | flags << 12
};

// Readers of the shared payload pieces; false when the message ended inside the piece.
bool ReadEquipmentList(Packet& packet, EquipmentList& out);
bool ReadPlayerResult(Packet& packet, PlayerResult& out);
// The surplus beyond 1024 songs is read and dropped; reading stops at the message's end.
bool ReadPackedSongList(Packet& packet, PackedSongList& out);

// An item id with its extra value.
struct ItemPair {
  uint32_t m_nId = 0;
  uint32_t m_nExtra = 0;
  bool IsEmpty() const { return m_nId == 0 && m_nExtra == 0; }
};

class PlayerInfo {
 public:
  PlayerInfo() { Clear(); }
  virtual ~PlayerInfo() = default;

  // Simple setters.
  void SetSlot(uint8_t slot) { m_bySlot = slot; }
  void SetMaster(uint8_t master) { m_byMaster = master; }
  void SetTeam(uint8_t team) { m_byTeam = team; }
  void SetReady(uint8_t ready) { m_byReady = ready; }
  void SetPlayState(uint8_t state) { m_byPlayState = state; }
  // Bounded to the song arrays' 1024 places.
  void SetSongCount(int32_t count);
  void SetActiveItem(uint32_t id) { m_nActiveItem.m_nId = id; }
  void SetComboCount(uint16_t n) { m_wCombo = n; }
  void SetJamGauge(uint16_t n) { m_wJamGauge = n; }
  void SetJamCount(uint16_t n) { m_wJamCount = n; }
  void SetLife(uint16_t n) { m_wLife = n; }
  void SetMaxCombo(uint16_t n) { m_wMaxCombo = n; }
  void SetJamCombo(uint16_t n) { m_wMaxJamCombo = n; }
  void SetScore(uint32_t n) { m_nScore = n; }
  void SetCoolStreak(uint32_t n) { m_nCoolStreak = n; }
  void SetSongUnavailable(uint8_t value) { m_bySongUnavailable = value; }
  void SetRank(uint8_t rank) { m_byRank = rank; }
  void SetSyncCount(uint32_t n) { m_nSyncCount = n; }

  // Simple adders, wrapping at the field's width.
  void AddJamTotal(int n) { m_wJamTotal = uint16_t(m_wJamTotal + n); }
  void AddCool(int n) { m_wCool = uint16_t(m_wCool + n); }
  void AddGood(int n) { m_wGood = uint16_t(m_wGood + n); }
  void AddBad(int n) { m_wBad = uint16_t(m_wBad + n); }
  void AddMiss(int n) { m_wMiss = uint16_t(m_wMiss + n); }
  void AddCombo(int n) { m_wCombo = uint16_t(m_wCombo + n); }
  void AddJamGauge(int n) { m_wJamGauge = uint16_t(m_wJamGauge + n); }
  void AddJamCount(int n) { m_wJamCount = uint16_t(m_wJamCount + n); }
  void AddScore(int32_t n) { m_nScore = m_nScore + static_cast<uint32_t>(n); }
  void AddStreakBonus(int32_t n) { m_nStreakBonus = m_nStreakBonus + static_cast<uint32_t>(n); }
  void AddCoolStreak(int32_t n) { m_nCoolStreak = m_nCoolStreak + static_cast<uint32_t>(n); }
  void IncSyncCount() { ++m_nSyncCount; }
  // Life stays within 0 to 1000: a gain beyond 1000 stops at 1000, a loss below 0 at 0.
  void AddLife(int n);

  // Song index := packed's low 12 bits, its flag := bits 12-15; returns the flag (0 for an index
  // outside the arrays, which changes nothing).
  uint32_t SetSong(int index, uint16_t packed);
  // Removes the first occurrence of the id; later songs move down one place.
  void RemoveSong(uint32_t id);
  bool HasSong(uint32_t id) const;

  // Model kind, and the body that goes with it (35 for a non-zero kind, else 36).
  void SetModelKind(uint8_t kind);
  // Wears an item ({0, 0} takes the active item off); 0 when the catalogue does not know the id.
  int EquipItem(uint32_t id, uint32_t extra);
  // Sets a category's pair; a body also sets the matching defaults of categories 0 to 3.
  void SetEquip(int category, uint32_t id, uint32_t extra);
  // As SetEquip, the id only (its special bodies are 548 and 549).
  void SetEquipId(int category, uint32_t id);
  const ItemPair& GetEquip(int category) const;

  void Reset();
  void Clear();
  void ResetScore(bool resetLife);
  void CopyScore(const PlayerInfo& other);

  // Readers of a received packet's fields.
  void ReadSlot(Packet& packet);
  void ReadName(Packet& packet);
  void ReadLevel(Packet& packet);
  void ReadModelKind(Packet& packet);
  void ReadMaster(Packet& packet);
  void ReadTeam(Packet& packet);
  void ReadReady(Packet& packet);
  void ReadSongUnavailable(Packet& packet);
  void ReadJamCount(Packet& packet);
  void ReadLife(Packet& packet);
  void ReadPlaySeed(Packet& packet);
  // Count (the surplus beyond 1024 is read and dropped), then the packed songs.
  void ReadSongList(Packet& packet);
  // 1 when the body item is valid; otherwise the body follows the model kind and 0 is returned.
  int ReadEquipment(Packet& packet);
  void ReadResult(Packet& packet);

  // The same, from a message's values already read.
  void ApplySongList(const PackedSongList& list);
  int ApplyEquipment(const EquipmentList& list);
  // The score is kept only outside single-player rooms.
  void ApplyResult(const PlayerResult& result);

  uint8_t m_bySlot = 0;    // room slot 0 to 7
  char m_szName[24] = {};  // nickname
  uint32_t m_nLevel = 0;
  uint32_t m_nExp = 0;  // as last reported in a game result
  uint8_t m_byModelKind = 0;
  uint8_t m_byMaster = 0;  // 1 for the room's host
  uint8_t m_byTeam = 0;    // 0 none, otherwise the wire value + 1
  uint8_t m_byReady = 0;
  uint8_t m_byPlayState = 0;  // 0 in the room, 1 game started, 4 loaded, 8 left during a game
  int32_t m_nSongCount = 0;   // entries used in the song arrays
  uint32_t m_aSongId[PLAYER_SONGS_MAX] = {};
  uint32_t m_aSongFlag[PLAYER_SONGS_MAX] = {};
  ItemPair m_nActiveItem;               // the item last equipped or announced
  ItemPair m_aEquip[EQUIP_CATEGORIES];  // by equipment category
  uint16_t m_wJamTotal = 0, m_wCool = 0, m_wGood = 0, m_wBad = 0, m_wMiss = 0, m_wCombo = 0;
  uint16_t m_wJamGauge = 0, m_wJamCount = 0;
  uint16_t m_wLife = 0;  // 0 to 1000
  uint16_t m_wMaxCombo = 0, m_wMaxJamCombo = 0;
  uint32_t m_nScore = 0;
  uint16_t m_wGemsEarned = 0;  // gems won in the last game
  uint8_t m_byResultFlag = 0;
  uint32_t m_nStreakBonus = 0;  // the play engine's buffer count
  uint32_t m_nCoolStreak = 0;
  uint32_t m_nPlaySeed = 0;         // lane shuffle seed of the next game
  uint8_t m_bySongUnavailable = 0;  // 0 playable, 1 song or files missing, 2 too few gems
  uint8_t m_byRank = 255;           // live ranking 0 to 7, 255 none
  uint32_t m_nSyncCount = 0;        // sequence number of in-game sync messages
};

extern PlayerInfo g_MyInfo;          // the local player
extern PlayerInfo g_RoomPlayers[8];  // the room's slots 0 to 7
