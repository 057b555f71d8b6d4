// LayoutWriter: the text of layout scripts. Shapes, one per line:
//   NUMBER_OF_STATE <n>              the block of screen records (NUMBER_OF_DIALOG for popups)
//   <label> <definitions> <groups>   a record's header, then {, NAME <name>, KEY <key>,
//   DEF <id> [text]                  one line per definition, SET blocks, and }
//   SET <definitions> <key>          a group, then {, its definitions, }
#include "assets/LayoutWriter.h"

#include <cstdio>

namespace assets {

namespace {

const char* const kEol = "\r\n";

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%X", value);
  return text;
}

std::string Field(const std::string& text) {
  if (text.find_first_of(" \t") == std::string::npos) return text;
  return "\"" + text + "\"";
}

void PutDef(std::string& out, const LayoutDef& def) {
  out += "DEF " + Hex(def.id);
  if (!def.text.empty()) out += " " + Field(def.text);
  out += kEol;
}

void PutGroup(std::string& out, const LayoutGroup& group) {
  out += "SET " + Hex(static_cast<uint32_t>(group.defs.size())) + " " + Hex(group.key) + kEol;
  if (group.defs.empty()) return;
  out += std::string("{") + kEol;
  for (const LayoutDef& def : group.defs) PutDef(out, def);
  out += std::string("}") + kEol;
}

void PutBlock(std::string& out, const char* word, const std::vector<LayoutRecord>& records) {
  if (records.empty()) return;
  out += std::string(word) + " " + Hex(static_cast<uint32_t>(records.size())) + kEol;
  for (const LayoutRecord& record : records) out += WriteLayoutRecord(record);
}

}  // namespace

std::string WriteLayoutRecord(const LayoutRecord& record) {
  std::string out = record.label + " " + Hex(static_cast<uint32_t>(record.defs.size())) + " " +
                    Hex(static_cast<uint32_t>(record.groups.size())) + kEol;
  if (record.defs.empty()) return out;
  out += std::string("{") + kEol;
  out += (record.name.empty() ? std::string("NAME") : "NAME " + Field(record.name)) + kEol;
  out += "KEY " + Hex(record.key) + kEol;
  for (size_t i = 0; i < record.defs.size(); ++i) {
    for (const LayoutGroup& group : record.groups)
      if (group.position >= 0 && static_cast<size_t>(group.position) == i) PutGroup(out, group);
    PutDef(out, record.defs[i]);
  }
  for (const LayoutGroup& group : record.groups)
    if (group.position < 0 || static_cast<size_t>(group.position) >= record.defs.size()) PutGroup(out, group);
  out += std::string("}") + kEol;
  return out;
}

std::string WriteLayout(const LayoutScript& script) {
  std::string out;
  if (!script.comment.empty()) out += "// " + script.comment + kEol;
  PutBlock(out, "NUMBER_OF_STATE", script.states);
  PutBlock(out, "NUMBER_OF_DIALOG", script.dialogs);
  return out;
}

}  // namespace assets
