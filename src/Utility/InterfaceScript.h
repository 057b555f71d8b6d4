// InterfaceScript: reads the layout script of an archive into the screen and popup layout tables.
#pragma once

#include "Utility/ParserBase.h"
#include "Utility/UiNode.h"

constexpr int kScreenLayoutCount = 18;
constexpr int kPopupLayoutCount = 22;

class InterfaceScript : public ParserBase {
 public:
  InterfaceScript();
  ~InterfaceScript() override;

  // screens: the table to fill from its first entry on (at most `screenCount` records);
  // popups: the popup table (22 records) or null. With a popup table both tables are cleared first.
  int Load(const char* archivePath, UiNode* screens, int screenCount, UiNode* popups);
};

extern InterfaceScript* g_pInterfaceScript;
