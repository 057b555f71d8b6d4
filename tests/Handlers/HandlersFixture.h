// The handler tests' fixture: a host that records what the handlers ask for, the global records
// cleared around each test, a small item catalogue, and scripted messages built with the test
// server's own codec and handed to the handler table.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Handlers/HandlerContext.h"
#include "Handlers/Handlers.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Vocabulary/StateIds.h"
#include "assets/ItemTableWriter.h"
#include "server/ServerCodec.h"
#include "server/ServerMessages.h"

namespace handlertest {

// Items of the test catalogue.
constexpr uint32_t kBody = 40;       // a body (category 5)
constexpr uint32_t kHat = 41;        // category 6
constexpr uint32_t kRing = 42;       // a counted ring of list 1
constexpr uint32_t kSpeedRing = 43;  // a ring of list 2
constexpr uint32_t kAnnouncer = 44;  // a counted item of list 0
constexpr uint32_t kOddList = 45;    // an item whose list kind (7) names no list
constexpr uint32_t kItemCount = 46;

// One {kind, a, b, c} message as the state manager would hold it; a kind-16 text is copied.
struct Posted {
  int32_t kind = 0;
  intptr_t a = 0, b = 0, c = 0;
  std::string text;
};
struct PushedLine {
  std::string text;
  uint32_t code = 0;  // a | b << 16
};
struct PopupAsked {
  uint32_t kind = 0, code = 0;
  std::string text;
};
struct NoticeShown {
  std::string text;
  uint32_t colour = 0, value = 0;
};

class RecordingHost : public HandlerHost {
 public:
  void PostMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) override {
    Posted m{kind, a, b, c, {}};
    if (kind == MSG_OPEN_POPUP) m.text = reinterpret_cast<const char*>(b);
    messages.push_back(m);
  }
  void PushTextLine(const char* text, uint32_t a, uint32_t b) override { lines.push_back({text, a | b << 16}); }
  void RequestScreen(int32_t n) override { screens.push_back(n); }
  void RequestPopup(uint32_t kind, uint32_t code, const char* text) override {
    popups.push_back({kind, code, text != nullptr ? text : ""});
  }
  int32_t GetCurrentScreen() override { return screen; }
  uint32_t GetPopupKind() override { return popupKind; }
  bool SendRequest(const Packet& packet, SendForm) override {
    sent.push_back(packet);
    return true;
  }
  void LeaveLoginServer() override {
    ++leaves;
    phaseAtLeave = g_GameData.m_nConnState.load();
  }
  void ShowNoticePopup(const char* text, uint32_t colour, uint32_t value) override {
    notices.push_back({text, colour, value});
  }
  bool GetNoticeLines(int32_t section, std::vector<std::string>& out) override {
    if (!noticeReady) return false;
    for (const auto& [s, text] : noticeLines)
      if (s == section) out.push_back(text);
    return true;
  }
  uint32_t GetTime() override { return now; }

  // The kind-17 messages as {code, a, b}.
  std::vector<std::array<intptr_t, 3>> Packets() const {
    std::vector<std::array<intptr_t, 3>> out;
    for (const Posted& m : messages)
      if (m.kind == MSG_PACKET) out.push_back({m.a, m.b, m.c});
    return out;
  }
  std::vector<uint16_t> SentOpcodes() const {
    std::vector<uint16_t> out;
    for (const Packet& p : sent) out.push_back(p.GetOpcode());
    return out;
  }
  void Forget() {
    messages.clear();
    lines.clear();
    screens.clear();
    popups.clear();
    sent.clear();
    notices.clear();
    leaves = 0;
  }

  std::vector<Posted> messages;
  std::vector<PushedLine> lines;
  std::vector<int32_t> screens;
  std::vector<PopupAsked> popups;
  std::vector<Packet> sent;
  std::vector<NoticeShown> notices;
  int leaves = 0;
  int32_t phaseAtLeave = -1;  // the connection phase when the login server was left
  int32_t screen = SCREEN_LOBBY;
  uint32_t popupKind = 0;
  bool noticeReady = false;
  std::vector<std::pair<int32_t, std::string>> noticeLines;
  uint32_t now = 123456;
};

using Packets = std::vector<std::array<intptr_t, 3>>;

inline std::vector<assets::ItemSpec> TestItems() {
  std::vector<assets::ItemSpec> items(kItemCount);
  for (uint32_t id = 0; id < kItemCount; ++id) {
    items[id].id = id;
    items[id].category = 255;  // a gap, listed nowhere
    items[id].name = "gap";
  }
  auto set = [&](uint32_t id, uint8_t category, uint8_t counted, uint8_t list) {
    items[id].category = category;
    items[id].counted = counted;
    items[id].listKind = list;
    items[id].name = "item " + std::to_string(id);
  };
  set(kBody, 5, 0, 0);
  set(kHat, 6, 0, 0);
  set(kRing, 20, 1, 1);
  set(kSpeedRing, 21, 0, 2);
  set(kAnnouncer, 7, 1, 0);
  set(kOddList, 8, 0, 7);
  return items;
}

class HandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRecords();
    const assets::Bytes catalogue = assets::BuildItemCatalogue(TestItems());
    ASSERT_TRUE(g_ItemMgr.ReadCatalogue(catalogue.data(), catalogue.size()));
    SetItemCatalogue(&g_ItemMgr);
    context.host = &host;
  }
  void TearDown() override {
    ResetRecords();
    SetItemCatalogue(nullptr);
  }
  static void ResetRecords() {
    g_GameData.Clear();
    g_MyInfo.Clear();
    for (PlayerInfo& player : g_RoomPlayers) player.Clear();
    for (int slot = 0; slot < INVENTORY_SLOT_COUNT; ++slot) g_Inventory.ClearSlot(slot);
    g_WaitingRoomMarks = WaitingRoomMarks{};
    g_nPlaySetting = 0;
  }

  // The message as the game client hands it to the table.
  static Packet Message(uint16_t opcode, const std::vector<uint8_t>& payload) {
    Packet packet;
    packet.Setup(opcode);
    if (!payload.empty()) packet.Write(payload.data(), payload.size());
    return packet;
  }
  void Receive(uint16_t opcode, const std::vector<uint8_t>& payload = {}) {
    Packet packet = Message(opcode, payload);
    ASSERT_TRUE(HandleMessage(context, packet)) << opcode;
  }
  void Receive(uint16_t opcode, const srv::MessageWriter& w) { Receive(opcode, w.Data()); }

  // A player sitting in a slot of the room.
  static void Seat(uint8_t slot, const char* name, uint8_t team = 0) {
    PlayerInfo& player = g_RoomPlayers[slot];
    player.SetSlot(slot);
    std::snprintf(player.m_szName, sizeof player.m_szName, "%s", name);
    player.SetTeam(team);
    g_GameData.m_Room.m_bySlotState[slot] = 1;
  }

  RecordingHost host;
  HandlerContext context;
};

}  // namespace handlertest
