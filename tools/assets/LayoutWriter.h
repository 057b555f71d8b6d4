// LayoutWriter: writes layout-script text (records, control definitions and SET groups) in the
// line shapes the client's layout reader expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// One control definition: the control id and its text (a file name or definition string; empty
// for none). A text is written in quotes when it holds blanks; it cannot hold a double quote.
struct LayoutDef {
  uint32_t id = 0;
  std::string text;
};

// A SET group: a key and its definitions.
struct LayoutGroup {
  uint32_t key = 0;
  std::vector<LayoutDef> defs;
  int position = -1;  // written before definition `position` of the record; -1 after all of them
};

// A record of a table: a screen's or dialog's layout. A record without definitions is one header
// line (the reader reads nothing else of it, so its groups are not written, only counted).
struct LayoutRecord {
  std::string label = "RECORD";
  std::string name;  // quoted when it holds blanks
  uint32_t key = 0;
  std::vector<LayoutDef> defs;
  std::vector<LayoutGroup> groups;
};

struct LayoutScript {
  std::vector<LayoutRecord> states;   // written as the NUMBER_OF_STATE block (empty: no block)
  std::vector<LayoutRecord> dialogs;  // written as the NUMBER_OF_DIALOG block (empty: no block)
  std::string comment;                // a "//" comment line at the top when not empty
};

// The script's text; all numbers hexadecimal. Lines end in CR LF: the reader skips lines of one
// character, so an opening "{" needs its carriage return to count as a line.
std::string WriteLayout(const LayoutScript& script);
// One record's lines alone (tests put them into scripts of their own).
std::string WriteLayoutRecord(const LayoutRecord& record);

}  // namespace assets
