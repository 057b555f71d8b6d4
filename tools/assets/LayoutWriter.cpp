// LayoutWriter: the text of layout scripts, in the line shapes of the layout format.
#include "assets/LayoutWriter.h"

#include <cstdio>

#include "Utility/LayoutFormat.h"

namespace assets {

namespace {

using namespace layout;

// Builds script text by appending to one string, from the outside in: a block header with its
// record count, each record, then its definitions and groups between braces. Every count is
// written ahead of what it counts, so it comes from the vector's size. WriteLayout leaves out
// empty blocks, and WriteLayoutRecord also works alone for a single record.
const std::string kEol = kLineEnd;

// Upper-case digits with no prefix or padding: 26 becomes 1A.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%X", value);
  return text;
}

std::string Field(const std::string& text) {
  // Only a space or tab brings quotes; a double quote inside the text is not escaped.
  if (text.find_first_of(" \t") == std::string::npos) return text;
  return "\"" + text + "\"";
}

void PutDef(std::string& out, const LayoutDef& def) {
  out += std::string(kDefinition) + " " + Hex(def.id);
  if (!def.text.empty()) out += " " + Field(def.text);
  out += kEol;
}

void PutGroup(std::string& out, const LayoutGroup& group) {
  out += std::string(kGroup) + " " + Hex(static_cast<uint32_t>(group.defs.size())) + " " + Hex(group.key) + kEol;
  // An empty group is its header line alone, with no braces.
  if (group.defs.empty()) return;
  out += kOpen + kEol;
  for (const LayoutDef& def : group.defs) PutDef(out, def);
  out += kClose + kEol;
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
  out += kOpen + kEol;
  out += (record.name.empty() ? std::string(kName) : std::string(kName) + " " + Field(record.name)) + kEol;
  out += std::string(kKey) + " " + Hex(record.key) + kEol;
  for (size_t i = 0; i < record.defs.size(); ++i) {
    // Position 1 puts a group between the first and second definitions; groups sharing a position
    // keep their vector order.
    for (const LayoutGroup& group : record.groups)
      if (group.position >= 0 && static_cast<size_t>(group.position) == i) PutGroup(out, group);
    PutDef(out, record.defs[i]);
  }
  for (const LayoutGroup& group : record.groups)
    if (group.position < 0 || static_cast<size_t>(group.position) >= record.defs.size()) PutGroup(out, group);
  out += kClose + kEol;
  return out;
}

std::string WriteLayout(const LayoutScript& script) {
  std::string out;
  if (!script.comment.empty()) out += "// " + script.comment + kEol;
  PutBlock(out, kScreenBlock, script.states);
  PutBlock(out, kPopupBlock, script.dialogs);
  return out;
}

}  // namespace assets
