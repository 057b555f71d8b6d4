// UiNode: one group of a layout tree read from a layout script, and the control definitions in it.
#pragma once

#include <cstdint>

// One control definition: the control id and its text (a file name or a definition string).
// Records built in code keep two words in the last eight bytes of the text area.
struct ControlDef {
  uint32_t id;
  char text[280];
};
static_assert(sizeof(ControlDef) == 284, "control definitions are 284 bytes");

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
