// UiNode: one group of a layout tree read from a layout script, and the control definitions in it.
#pragma once

#include <cstdint>

class PlayerInfo;

// One control definition: the control id and its text (a file name or a definition string). Records
// built in code also carry two values that no layout script holds: the player record an avatar view
// shows and the surface group a typed image loads into.
struct ControlDef {
  uint32_t id = 0;
  char text[280] = {};
  PlayerInfo* player = nullptr;  // the avatar view's player record; null in layout records
  int32_t surfaceGroup = 0;      // the typed image's surface group; 0 in layout records
};

class UiNode {
 public:
  UiNode() = default;
  virtual ~UiNode();
  UiNode(const UiNode&) = delete;
  UiNode& operator=(const UiNode&) = delete;

  // Frees the records and, recursively, every child group.
  void DestroyTree();

  uint32_t m_nKey = 0;  // group key (record id)
  uint32_t m_nRecordCount = 0;
  ControlDef* m_pRecords = nullptr;  // owned, m_nRecordCount entries
  uint32_t m_nChildCount = 0;
  UiNode** m_ppChildren = nullptr;  // owned, m_nChildCount entries (each may be null)
  char m_szName[256] = {};
};
