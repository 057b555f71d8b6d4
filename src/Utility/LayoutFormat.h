// The layout-script format: the text, in an archive's last entry, that describes every screen's
// and popup's controls. One statement a line (numbers hexadecimal, lines ending in CR LF):
//   NUMBER_OF_STATE <n>              the block of screen records (NUMBER_OF_DIALOG for popups)
//   <label> <definitions> <groups>   a record's header, then {, NAME <name>, KEY <key>,
//   DEF <id> [text]                  one line per definition, SET blocks, and }
//   SET <definitions> <key>          a group, then {, its definitions, }
// The layout reader and the assets writer share these words and limits.
#pragma once

#include <cstdint>

namespace layout {

inline constexpr const char* kScreenBlock = "NUMBER_OF_STATE";
inline constexpr const char* kPopupBlock = "NUMBER_OF_DIALOG";
inline constexpr const char* kGroup = "SET";
inline constexpr const char* kName = "NAME";
inline constexpr const char* kKey = "KEY";
inline constexpr const char* kDefinition = "DEF";
inline constexpr const char* kOpen = "{";
inline constexpr const char* kClose = "}";
inline constexpr const char* kLineEnd = "\r\n";  // the reader skips lines of one character

constexpr int kScreenLayouts = 18;  // records the screen table holds
constexpr int kPopupLayouts = 22;   // records the popup table holds
// The most definitions or groups one record or group may declare.
constexpr uint32_t kMaxCount = 4096;
// A definition's text keeps the last 8 bytes of its 280 free.
constexpr int kDefinitionTextSize = 272;

}  // namespace layout
