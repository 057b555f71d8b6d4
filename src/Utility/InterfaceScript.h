// InterfaceScript: reads the layout script of an archive into the screen and popup layout tables.
#pragma once

#include "Utility/LayoutFormat.h"
#include "Utility/ParserBase.h"
#include "Utility/UiNode.h"

constexpr int kScreenLayoutCount = layout::kScreenLayouts;
constexpr int kPopupLayoutCount = layout::kPopupLayouts;

class InterfaceScript : public ParserBase {
 public:
  // The most definitions or groups one record or group may declare; a larger count is refused
  // as a format error.
  static constexpr uint32_t kMaxCount = layout::kMaxCount;

  InterfaceScript();  // sets g_pInterfaceScript
  ~InterfaceScript() override;

  // screens: the table to fill from its first entry on (at most `screenCount` records);
  // popups: the popup table (22 records) or null. With a popup table both tables are cleared first.
  // The script is the archive's last directory entry. Returns 1 when a script was parsed.
  int Load(const char* archivePath, UiNode* screens, int screenCount, UiNode* popups);
  // Parses a script held in memory (size bytes; a zero byte ends it earlier) as Load does after
  // reading it. Returns 1 when the whole script was read without a format error.
  int LoadFromText(const char* text, uint32_t size, UiNode* screens, int screenCount, UiNode* popups);

 private:
  bool NextLine();  // ReadLine with reporting; false at the end
  void ReadRecords(UiNode* table, int tableCount, uint32_t count);
  bool ReadRecord(UiNode& node);
  bool ReadDefinitions(UiNode& node, bool isGroup);
  bool ReadGroup(UiNode*& slot);
  bool CountFits(uint32_t count, bool fromText) const;  // within the limit and what the text can hold
  void Fail();                                          // the one format error of a parse

  uint32_t m_nTextSize = 0;  // bytes of the script being parsed
  bool m_bFailed = false;    // a format error ended this parse
};

extern InterfaceScript* g_pInterfaceScript;
