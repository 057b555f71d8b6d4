// The player records' operations: setters and adders, songs, equipment with its default and
// special items, resets, and the readers of the record's packet fields.
#include "Network/PlayerInfo.h"

#include <algorithm>
#include <cstring>

#include "Network/GameData.h"
#include "Network/Packet.h"

// Keeps the state of the local player and of eight room players, and fills it from packets. Larger
// packet parts are first read into plain structs by the free Read functions, then put into a
// record by the Apply methods; single fields go straight in. Equipment is stored by category, and
// the body in category 5 decides which items stand in categories 0 to 3. Categories for item ids
// come from a shared catalogue, which must be set before equipment is applied or worn.
PlayerInfo g_MyInfo;
PlayerInfo g_RoomPlayers[8];

// Maps the position of an id in the packet's list to its category: the first id goes to 6, the
// eleventh to the body, 5. Categories 0 to 4 are absent because ApplyEquipment fills them itself.
const uint8_t kEquipListCategories[EQUIP_LIST_IDS] = {6, 11, 12, 9, 19, 13, 7, 8, 10, 14, 5, 20, 21, 22, 23};

namespace {

constexpr int BODY = 5;
constexpr uint32_t kDefaultItems[5] = {30, 31, 33, 32, 34};  // categories 0 to 4
constexpr uint32_t kSpecialItems[4] = {544, 545, 547, 546};  // categories 0 to 3 with a special body

// Null until SetItemCatalogue is called; only the pointer is kept, so the catalogue must outlive
// its use here.
const ItemCatalogue* g_pItemCatalogue = nullptr;

// The item's category, or -1 when no catalogue knows it or its category is no equipment place.
int CategoryOf(uint32_t id) {
  if (g_pItemCatalogue == nullptr || id == 0) return -1;
  int category = g_pItemCatalogue->GetItemCategory(id);
  return category >= 0 && category < EQUIP_CATEGORIES ? category : -1;
}

}  // namespace

void SetItemCatalogue(const ItemCatalogue* catalogue) { g_pItemCatalogue = catalogue; }
const ItemCatalogue* GetItemCatalogue() { return g_pItemCatalogue; }

bool ReadEquipmentList(Packet& packet, EquipmentList& out) {
  out.m_nActive = packet.ReadU32();
  for (uint32_t& id : out.m_aIds) id = packet.ReadU32();
  // The short mark stays set on the packet, so this is also false when an earlier read had already
  // run past the end.
  return !packet.IsReadShort();
}

bool ReadPlayerResult(Packet& packet, PlayerResult& out) {
  out.m_wCool = packet.ReadU16();
  out.m_wGood = packet.ReadU16();
  out.m_wBad = packet.ReadU16();
  out.m_wMiss = packet.ReadU16();
  out.m_wMaxCombo = packet.ReadU16();
  out.m_wJam = packet.ReadU16();
  out.m_nScore = packet.ReadU32();
  out.m_wGemsEarned = packet.ReadU16();
  out.m_nLevel = packet.ReadU32();
  out.m_nExp = packet.ReadU32();
  out.m_byResultFlag = packet.ReadU8();
  return !packet.IsReadShort();
}

bool ReadPackedSongList(Packet& packet, PackedSongList& out) {
  out.m_nCount = packet.ReadU32();
  out.m_vSongs.clear();
  // The count comes from the packet, so the loop also ends when the data does; a huge count cannot
  // keep it running.
  for (uint32_t i = 0; i < out.m_nCount && !packet.IsReadShort(); ++i) {
    uint16_t packed = packet.ReadU16();
    if (packet.IsReadShort()) break;  // only songs that arrived whole
    // Songs beyond the limit are still read, which leaves the cursor at the field after the list.
    if (out.m_vSongs.size() < PLAYER_SONGS_MAX) out.m_vSongs.push_back(packed);
  }
  return !packet.IsReadShort();
}

void PlayerInfo::SetSongCount(int32_t count) { m_nSongCount = std::clamp(count, 0, PLAYER_SONGS_MAX); }

void PlayerInfo::AddLife(int n) {
  // The sum is stored in 16 bits, so falling below zero wraps to a large value that the last check
  // turns into 0: 10 - 30 becomes 65516, then 0. A gain is capped at 1000 instead.
  m_wLife = uint16_t(m_wLife + n);
  if (n > 0 && m_wLife > 1000) m_wLife = 1000;
  if (n < 0 && m_wLife > 1000) m_wLife = 0;
}

uint32_t PlayerInfo::SetSong(int index, uint16_t packed) {
  if (index < 0 || index >= PLAYER_SONGS_MAX) return 0;
  // The low 12 bits are the id and the top 4 the flag: 0x3005 gives song 5 with flag 3.
  m_aSongId[index] = packed & 0xFFF;
  m_aSongFlag[index] = (packed >> 12) & 0xF;
  return m_aSongFlag[index];
}

void PlayerInfo::RemoveSong(uint32_t id) {
  int count = std::clamp(m_nSongCount, 0, PLAYER_SONGS_MAX);
  for (int i = 0; i < count; ++i) {
    if (m_aSongId[i] != id) continue;
    // Closes the gap so the list stays dense and in order: 7, 8, 9 without 8 becomes 7, 9, 0 with
    // a count of 2. Ids and flags must move together, as they share an index.
    for (int j = i; j + 1 < count; ++j) {
      m_aSongId[j] = m_aSongId[j + 1];
      m_aSongFlag[j] = m_aSongFlag[j + 1];
    }
    m_aSongId[count - 1] = 0;
    m_aSongFlag[count - 1] = 0;
    m_nSongCount = count - 1;
    return;
  }
}

bool PlayerInfo::HasSong(uint32_t id) const {
  int count = std::clamp(m_nSongCount, 0, PLAYER_SONGS_MAX);
  return std::find(m_aSongId, m_aSongId + count, id) != m_aSongId + count;
}

void PlayerInfo::SetModelKind(uint8_t kind) {
  m_byModelKind = kind;
  m_aEquip[BODY].m_nId = kind != 0 ? 35 : 36;
}

int PlayerInfo::EquipItem(uint32_t id, uint32_t extra) {
  int category = -1;
  if (id != 0) {
    // Looked up before anything is taken off, so a refused item leaves the record unchanged.
    category = CategoryOf(id);
    if (category < 0) return 0;  // an item the catalogue does not know is not worn
  }
  if (!m_nActiveItem.IsEmpty()) {
    int current = CategoryOf(m_nActiveItem.m_nId);
    // The previous active item leaves its category first; with id and extra both 0 the call ends
    // there and only undresses.
    if (current >= 0) m_aEquip[current] = ItemPair{};
    m_nActiveItem.m_nId = 0;
  }
  if (id != 0 || extra != 0) {
    if (category >= 0) m_aEquip[category] = ItemPair{id, extra};
    m_nActiveItem.m_nId = id;
    g_MyInfo.m_nActiveItem.m_nId = id;
  }
  return 1;
}

void PlayerInfo::SetEquip(int category, uint32_t id, uint32_t extra) {
  if (category < 0 || category >= EQUIP_CATEGORIES) return;
  m_aEquip[category] = ItemPair{id, extra};
  // Setting the body replaces the ids in categories 0 to 3, so a caller wanting other items there
  // must set them afterwards. Their extra values stay.
  if (category != BODY) return;
  const uint32_t* items = id == 548 || id == 579 ? kSpecialItems : kDefaultItems;
  for (int i = 0; i < 4; ++i) m_aEquip[i].m_nId = items[i];
}

void PlayerInfo::SetEquipId(int category, uint32_t id) {
  if (category < 0 || category >= EQUIP_CATEGORIES) return;
  m_aEquip[category].m_nId = id;
  if (category != BODY) return;
  const uint32_t* items = id == 548 || id == 549 ? kSpecialItems : kDefaultItems;
  for (int i = 0; i < 4; ++i) m_aEquip[i].m_nId = items[i];
}

const ItemPair& PlayerInfo::GetEquip(int category) const {
  // Static, so the reference returned for a bad category stays valid after the call.
  static const ItemPair kNone;
  return category >= 0 && category < EQUIP_CATEGORIES ? m_aEquip[category] : kNone;
}

void PlayerInfo::Reset() {
  m_bySlot = 0;
  m_nLevel = m_nExp = 0;
  m_byMaster = m_byTeam = m_byReady = m_byPlayState = m_byResultFlag = 0;
  m_wCool = m_wGood = m_wBad = m_wMiss = m_wCombo = m_wJamGauge = m_wJamCount = 0;
  m_wMaxCombo = m_wMaxJamCombo = 0;
  m_wLife = 1000;
  m_nScore = 0;
  m_wGemsEarned = 0;
  m_nActiveItem = ItemPair{};
  std::memset(m_szName, 0, sizeof m_szName);
  for (ItemPair& pair : m_aEquip) pair = ItemPair{};
  // Must follow the clearing loop, which zeroes every category; SetModelKind then adds body 36.
  for (int i = 0; i < 5; ++i) m_aEquip[i].m_nId = kDefaultItems[i];
  SetModelKind(0);
  m_nStreakBonus = m_nCoolStreak = m_nPlaySeed = 0;
  m_bySongUnavailable = 0;
  m_byRank = 255;
}

void PlayerInfo::Clear() {
  // Song entries stay in the arrays, but a count of 0 hides them from HasSong and RemoveSong.
  m_nSongCount = 0;
  Reset();
  m_byReady = 0;
}

void PlayerInfo::ResetScore(bool resetLife) {
  m_wJamTotal = m_wCool = m_wGood = m_wBad = m_wMiss = m_wCombo = m_wJamGauge = m_wJamCount = 0;
  m_wMaxCombo = m_wMaxJamCombo = 0;
  m_nScore = 0;
  m_wGemsEarned = 0;
  m_byResultFlag = 0;
  m_nStreakBonus = m_nCoolStreak = 0;
  // Life is kept unless asked for, so a score can restart while the life carries on.
  if (resetLife) m_wLife = 1000;
}

void PlayerInfo::CopyScore(const PlayerInfo& other) {
  m_wJamTotal = other.m_wJamTotal;
  m_wCool = other.m_wCool;
  m_wGood = other.m_wGood;
  m_wBad = other.m_wBad;
  m_wMiss = other.m_wMiss;
  m_wCombo = other.m_wCombo;
  m_wJamGauge = other.m_wJamGauge;
  m_wJamCount = other.m_wJamCount;
  m_wLife = other.m_wLife;
  m_wMaxCombo = other.m_wMaxCombo;
  m_wMaxJamCombo = other.m_wMaxJamCombo;
  m_nScore = other.m_nScore;
}

void PlayerInfo::ReadSlot(Packet& packet) { m_bySlot = packet.ReadU8(); }
void PlayerInfo::ReadName(Packet& packet) { packet.ReadString(m_szName, sizeof m_szName); }
void PlayerInfo::ReadLevel(Packet& packet) { m_nLevel = packet.ReadU32(); }
void PlayerInfo::ReadModelKind(Packet& packet) { SetModelKind(packet.ReadU8()); }
void PlayerInfo::ReadMaster(Packet& packet) { m_byMaster = packet.ReadU8(); }
// Stored one higher than sent: 0 in the packet becomes team 1.
void PlayerInfo::ReadTeam(Packet& packet) { m_byTeam = uint8_t(packet.ReadU8() + 1); }
void PlayerInfo::ReadReady(Packet& packet) { m_byReady = packet.ReadU8(); }
void PlayerInfo::ReadSongUnavailable(Packet& packet) { m_bySongUnavailable = packet.ReadU8(); }
void PlayerInfo::ReadJamCount(Packet& packet) { m_wJamCount = packet.ReadU16(); }
void PlayerInfo::ReadLife(Packet& packet) { m_wLife = packet.ReadU16(); }
void PlayerInfo::ReadPlaySeed(Packet& packet) { m_nPlaySeed = packet.ReadU32(); }

void PlayerInfo::ReadSongList(Packet& packet) {
  PackedSongList list;
  ReadPackedSongList(packet, list);
  ApplySongList(list);
}

void PlayerInfo::ApplySongList(const PackedSongList& list) {
  int n = static_cast<int>(std::min<size_t>(list.m_vSongs.size(), PLAYER_SONGS_MAX));
  // The count becomes the number of songs that really arrived, not the one the packet announced;
  // older entries past it are no longer looked at.
  m_nSongCount = n;
  for (int i = 0; i < n; ++i) SetSong(i, list.m_vSongs[i]);
}

int PlayerInfo::ReadEquipment(Packet& packet) {
  EquipmentList list;
  ReadEquipmentList(packet, list);
  return ApplyEquipment(list);
}

int PlayerInfo::ApplyEquipment(const EquipmentList& list) {
  // Only ids are written here, and later steps win: the active item goes in first, the list may
  // replace it, and categories 0 to 4 are then set from the body.
  m_nActiveItem.m_nId = list.m_nActive;
  if (list.m_nActive != 0) {
    int category = CategoryOf(list.m_nActive);
    if (category >= 0) m_aEquip[category].m_nId = list.m_nActive;
  }
  for (int i = 0; i < EQUIP_LIST_IDS; ++i) m_aEquip[kEquipListCategories[i]].m_nId = list.m_aIds[i];
  uint32_t body = m_aEquip[BODY].m_nId;
  const uint32_t* items = body == 548 || body == 549 ? kSpecialItems : kDefaultItems;
  for (int i = 0; i < 4; ++i) m_aEquip[i].m_nId = items[i];
  m_aEquip[4].m_nId = 34;
  // The body is kept only if the catalogue places it in category 5; with no catalogue set, this
  // fails and the model's default body is used. The result is 1 for a kept body, 0 for a replaced
  // one.
  if (body >= 35 && CategoryOf(body) == BODY) return 1;
  if (m_byModelKind == 1) {
    m_aEquip[BODY].m_nId = 35;
  } else {
    // Any kind other than 1 is brought to 0 so that it agrees with body 36.
    m_byModelKind = 0;
    m_aEquip[BODY].m_nId = 36;
  }
  return 0;
}

void PlayerInfo::ReadResult(Packet& packet) {
  PlayerResult result;
  ReadPlayerResult(packet, result);
  ApplyResult(result);
}

void PlayerInfo::ApplyResult(const PlayerResult& result) {
  m_wCool = result.m_wCool;
  m_wGood = result.m_wGood;
  m_wBad = result.m_wBad;
  m_wMiss = result.m_wMiss;
  m_wMaxCombo = result.m_wMaxCombo;
  m_wJamGauge = result.m_wJam;
  // In mode 0 the score already in the record stands and the sent one is ignored, so the room's
  // mode must be current before a result is applied.
  if (g_GameData.m_Room.m_byMode != 0) m_nScore = result.m_nScore;
  m_wGemsEarned = result.m_wGemsEarned;
  m_nLevel = result.m_nLevel;
  m_nExp = result.m_nExp;
  m_byResultFlag = result.m_byResultFlag;
}
