// Fuzz target: runs of server messages through the handler table, over the global records, a small
// item catalogue and a host that checks what reaches the screens. Each input is a sequence of
// {handler index, screen, host flag, 16-bit length, payload}, so that state built by one message
// (a joined room, owned items, a catalogue) meets the next.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "FuzzQuiet.h"
#include "Handlers/HandlerContext.h"
#include "Handlers/Handlers.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/SongEntry.h"
#include "Vocabulary/StateIds.h"
#include "assets/ItemTableWriter.h"

namespace {

// What the screens would be handed, checked as it is handed.
class CheckingHost : public HandlerHost {
 public:
  // Checks the arguments while the handler that posted them is still on the call stack, so a trap
  // points straight at it. What b and c mean depends on kind and a: for MSG_OPEN_POPUP b is a text
  // pointer, for the packet events below it is a number.
  void PostMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) override {
    if (kind == MSG_OPEN_POPUP) CheckText(reinterpret_cast<const char*>(b), 1024);
    if (kind != MSG_PACKET) return;
    // With these values of a, b must be a slot index from 0 to ROOM_SLOTS - 1.
    const bool bySlot = a == EVT_PLAYER_JOINED || a == EVT_PLAYER_LEFT || a == EVT_SLOT_CHANGED ||
                        a == EVT_PLAYER_TEAM || a == EVT_PLAYER_ITEM || a == EVT_PLAYER_READY ||
                        a == EVT_PLAYER_LOADED || a == EVT_PLAYER_OUT || a == EVT_BACK_TO_ROOM ||
                        a == EVT_PLAYER_SONG_UNAVAILABLE || a == EVT_PLAYER_SONGS || a == 0 || a == 1;
    if (bySlot && (b < 0 || b >= ROOM_SLOTS)) __builtin_trap();
    // Only the low 16 bits of b are the slot here, so 0x00030002 is checked as slot 2 and the
    // upper half is not looked at.
    if ((a == EVT_ROOM_CHAT || a == EVT_ROOM_CHAT2) && (b & 0xFFFF) >= ROOM_SLOTS) __builtin_trap();
    if (a == ACK_ITEM_WEAR && (b < 0 || b >= 16 || c < 0 || c >= INVENTORY_SLOT_COUNT)) __builtin_trap();
  }
  void PushTextLine(const char* text, uint32_t, uint32_t) override { CheckText(text, 256); }
  void RequestScreen(int32_t) override {}
  // A null text is accepted here, while the other text calls trap on it.
  void RequestPopup(uint32_t, uint32_t, const char* text) override {
    if (text != nullptr) CheckText(text, 256);
  }
  int32_t GetCurrentScreen() override { return screen; }
  uint32_t GetPopupKind() override { return 0; }
  bool SendRequest(const Packet& packet, SendForm) override { return !packet.IsWriteFull(); }
  void LeaveLoginServer() override {}
  void ShowNoticePopup(const char* text, uint32_t, uint32_t) override { CheckText(text, 1024); }
  bool GetNoticeLines(int32_t, std::vector<std::string>& out) override {
    out.push_back("notice");
    return true;
  }
  // A fixed clock makes a replayed input take the same path each time.
  uint32_t GetTime() override { return 1000; }

  int32_t screen = SCREEN_LOBBY;

 private:
  // The size counts the terminator: with 256 the longest accepted text has 255 characters.
  static void CheckText(const char* text, size_t size) {
    if (text == nullptr || std::strlen(text) >= size) __builtin_trap();
  }
};

// Taking the array by reference lets N be the field's declared size, so a length of N or more
// means that no terminator lies inside the field.
template <size_t N>
void CheckField(const char (&text)[N]) {
  if (std::strlen(text) >= N) __builtin_trap();
}

// Runs after each message, so a broken record is caught before the next message builds on it. A
// count may equal its limit, but m_bySlot is an index and must stay below ROOM_SLOTS.
void CheckRecords() {
  if (g_GameData.m_nRoomCount > ROOM_ROWS || g_GameData.m_Channels.m_nCount > CHANNEL_ROWS) __builtin_trap();
  if (g_MyInfo.m_bySlot >= ROOM_SLOTS || g_MyInfo.m_nSongCount > PLAYER_SONGS_MAX) __builtin_trap();
  CheckField(g_MyInfo.m_szName);
  CheckField(g_GameData.m_Room.m_szTitle);
  CheckField(g_GameData.m_szPassText);
  for (uint8_t flag : g_GameData.m_Room.m_byTeamResult)
    if (flag > 1) __builtin_trap();
  for (const PlayerInfo& player : g_RoomPlayers) {
    CheckField(player.m_szName);
    if (player.m_nSongCount > PLAYER_SONGS_MAX) __builtin_trap();
  }
}

// Ids run from 0 to 49 and equal their position. The remainders mix the properties: item 25 gets
// category 25, counted 1 and list kind 0, and item 26 starts again at category 0.
std::vector<assets::ItemSpec> Items() {
  std::vector<assets::ItemSpec> items(50);
  for (uint32_t id = 0; id < items.size(); ++id) {
    items[id].id = id;
    items[id].category = static_cast<uint8_t>(id % 26);  // 25: a category outside the equipment
    items[id].counted = static_cast<uint8_t>(id % 3);
    items[id].listKind = static_cast<uint8_t>(id % 5);  // 4: a list kind that names no list
  }
  return items;
}

}  // namespace

// The fuzzer calls this once before the first input, so one catalogue serves the whole run and is
// not rebuilt for each input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzquiet::InstallQuiet();
  const assets::Bytes catalogue = assets::BuildItemCatalogue(Items());
  g_ItemMgr.ReadCatalogue(catalogue.data(), catalogue.size());
  SetItemCatalogue(&g_ItemMgr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CheckingHost host;
  HandlerContext context;
  context.host = &host;
  // The records are globals that outlive a call. Without these resets a crash could depend on
  // earlier inputs and would not repeat from its own input alone.
  g_GameData.Clear();
  g_MyInfo.Clear();
  for (PlayerInfo& player : g_RoomPlayers) player.Clear();
  g_GameData.m_vSongs.resize(3);
  // The three songs get the numbers 0, 1 and 2 in the first four bytes of their headers, so they
  // can be told apart.
  for (uint32_t i = 0; i < 3; ++i) std::memcpy(g_GameData.m_vSongs[i].m_Header, &i, sizeof i);
  size_t count = 0;
  const HandlerEntry* table = GetHandlerTable(count);
  size_t at = 0;
  // A message needs its five leading bytes; a shorter tail is ignored.
  while (at + 5 <= size) {
    const HandlerEntry& entry = table[data[at] % count];
    host.screen = data[at + 1] % 20;
    g_GameData.m_nPlanet = data[at + 2] % 10;
    // One byte sets three things: 0x85 (133) gives planet 3, master 1 and chosen ring -123.
    g_MyInfo.SetMaster(data[at + 2] & 0x80 ? 1 : 0);
    g_WaitingRoomMarks.m_nChosenRing[0] = static_cast<int8_t>(data[at + 2]);
    size_t length = data[at + 3] | size_t(data[at + 4]) << 8;
    at += 5;
    // The length is cut to what is left, then to what a packet can hold. Since at moves on by the
    // cut length, bytes beyond the packet limit are read as the next message's leading bytes.
    if (length > size - at) length = size - at;
    if (length > PACKET_MAX - PACKET_HEADER) length = PACKET_MAX - PACKET_HEADER;
    Packet packet;
    packet.Setup(entry.opcode);
    if (length > 0) packet.Write(data + at, length);
    at += length;
    HandleMessage(context, packet);
    CheckRecords();
  }
  // The resets at the top do not name the inventory, so it is emptied here to keep items from
  // reaching the next input.
  for (int slot = 0; slot < INVENTORY_SLOT_COUNT; ++slot) g_Inventory.ClearSlot(slot);
  return 0;
}
