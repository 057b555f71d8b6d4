// Fuzz target: the input is a layout script, parsed into the screen and popup tables as the
// interface archive's script and then into the play screens' part of the table.
#include <cstddef>
#include <cstdint>

#include "FuzzQuiet.h"
#include "Utility/InterfaceScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzquiet::InstallQuiet();
  if (size > 0xFFFFFFFFu) return 0;
  InterfaceScript script;
  UiNode screens[kScreenLayoutCount], popups[kPopupLayoutCount];
  const char* text = reinterpret_cast<const char*>(data);
  script.LoadFromText(text, static_cast<uint32_t>(size), screens, kScreenLayoutCount, popups);
  script.LoadFromText(text, static_cast<uint32_t>(size), screens + 10, kScreenLayoutCount - 10, nullptr);
  // Walk what was built, as the control factories do.
  uint32_t sum = 0;
  for (const UiNode& node : screens) {
    for (uint32_t i = 0; node.m_pRecords != nullptr && i < node.m_nRecordCount; ++i) sum += node.m_pRecords[i].id;
    for (uint32_t i = 0; node.m_ppChildren != nullptr && i < node.m_nChildCount; ++i) {
      const UiNode* child = node.m_ppChildren[i];
      if (child == nullptr) continue;
      for (uint32_t j = 0; child->m_pRecords != nullptr && j < child->m_nRecordCount; ++j)
        sum += child->m_pRecords[j].id + static_cast<uint8_t>(child->m_pRecords[j].text[0]);
    }
  }
  static volatile uint32_t sink;
  sink = sum;
  return 0;
}
