// InterfaceScript: the layout-script reader that fills the screen and popup layout tables.
#include "Utility/InterfaceScript.h"

#include <cstring>
#include <new>

#include "Platform/Text.h"
#include "Utility/AppServices.h"
#include "Utility/ErrorBox.h"
#include "Utility/File.h"
#include "Utility/PackFormat.h"
#include "Utility/PackingFile.h"
#include "Vocabulary/StateIds.h"

InterfaceScript* g_pInterfaceScript = nullptr;

namespace {

constexpr uint32_t kMinLineBytes = 3;  // the shortest meaningful line: two characters and a line feed
constexpr int kTextSize = layout::kDefinitionTextSize;

void ClearNode(UiNode& node) {
  node.DestroyTree();
  node.m_nKey = 0;
  std::memset(node.m_szName, 0, sizeof(node.m_szName));
}

}  // namespace

InterfaceScript::InterfaceScript() { g_pInterfaceScript = this; }

InterfaceScript::~InterfaceScript() {
  if (g_pInterfaceScript == this) g_pInterfaceScript = nullptr;
}

int InterfaceScript::Load(const char* archivePath, UiNode* screens, int screenCount, UiNode* popups) {
  File file;
  if (!file.OpenRead(archivePath)) {
    if (AppServices* services = GetAppServices()) {
      if (int code = ArchiveExitCode(archivePath)) services->SetExitCode(code);
      services->RequestScreen(SCREEN_QUIT);
    }
    return 0;
  }
  // The script is the last directory entry, taken by position. Its data must lie inside the file.
  uint64_t fileSize = file.GetSize();
  if (fileSize < pack::kHeaderSize + pack::kEntrySize) {
    file.Close();
    return 0;
  }
  uint8_t raw[pack::kEntrySize];
  file.Seek(-static_cast<int32_t>(pack::kEntrySize), 2);
  if (file.Read(raw, sizeof(raw)) != sizeof(raw)) {
    file.Close();
    return 0;
  }
  ByteReader entry(raw, sizeof(raw));
  const uint64_t offset = entry.U32At(pack::OFS_ENTRY_OFFSET);
  const uint64_t size = entry.U32At(pack::OFS_ENTRY_SIZE);
  if (offset + size > fileSize) {
    file.Close();
    return 0;
  }
  char* text = new (std::nothrow) char[size + 1];
  if (text == nullptr) {
    file.Close();
    return 0;
  }
  bool read = plat::SeekFile(file.GetHandle(), static_cast<int64_t>(offset), 0) == static_cast<int64_t>(offset) &&
              file.Read(text, static_cast<uint32_t>(size)) == size;
  file.Close();
  if (!read) {
    delete[] text;
    return 0;
  }
  text[size] = '\0';
  int result = LoadFromText(text, static_cast<uint32_t>(size), screens, screenCount, popups);
  delete[] text;
  return result;
}

int InterfaceScript::LoadFromText(const char* text, uint32_t size, UiNode* screens, int screenCount, UiNode* popups) {
  if (text == nullptr) return 0;
  if (screens == nullptr) screenCount = 0;
  if (popups != nullptr) {
    for (int i = 0; i < screenCount; ++i) ClearNode(screens[i]);
    for (int i = 0; i < kPopupLayoutCount; ++i) ClearNode(popups[i]);
  }
  // A private terminated copy: the reader relies on the zero byte at the end.
  delete[] m_pText;
  m_pText = new char[static_cast<size_t>(size) + 1];
  std::memcpy(m_pText, text, size);
  m_pText[size] = '\0';
  m_nTextSize = size;
  m_nPos = 0;
  m_bFailed = false;

  // The position is tested after the line is read: a line that ends at the very end of the text
  // ends the reading without being looked at.
  while (!m_bFailed && ReadLine(m_szLine, m_pText, &m_nPos, 0) && m_nPos < m_nTextSize) {
    uint32_t count = 0;
    m_szWord[0] = '\0';
    Scan(m_szLine, "%s%x", m_szWord, &count);
    if (std::strcmp(m_szWord, layout::kScreenBlock) == 0)
      ReadRecords(screens, screenCount, count);
    else if (std::strcmp(m_szWord, layout::kPopupBlock) == 0 && popups != nullptr)
      ReadRecords(popups, kPopupLayoutCount, count);
  }

  delete[] m_pText;
  m_pText = nullptr;
  m_nTextSize = 0;
  m_nPos = 0;
  return m_bFailed ? 0 : 1;
}

void InterfaceScript::Fail() {
  if (m_bFailed) return;
  m_bFailed = true;
  ReportError(1, plat::Lit("주의"), plat::Lit("파일 포맷이 맞지 않아 로딩되지 못했습니다."));
}

bool InterfaceScript::NextLine() {
  if (m_bFailed) return false;
  if (ReadLine(m_szLine, m_pText, &m_nPos, 0)) return true;
  Fail();
  return false;
}

bool InterfaceScript::CountFits(uint32_t count, bool fromText) const {
  if (count > kMaxCount) return false;
  // Every definition or group is at least one line of the text that is left.
  return !fromText || count <= (m_nTextSize - m_nPos) / kMinLineBytes;
}

void InterfaceScript::ReadRecords(UiNode* table, int tableCount, uint32_t count) {
  // Records beyond the end of the table are not read.
  for (uint32_t i = 0; i < count && static_cast<int64_t>(i) < tableCount && !m_bFailed; ++i) ReadRecord(table[i]);
}

bool InterfaceScript::ReadRecord(UiNode& node) {
  if (!NextLine()) return false;
  // A record read a second time replaces the first (arrays of the old counts are not reused).
  ClearNode(node);
  char label[256] = {};
  uint32_t recordCount = 0, groupCount = 0;
  Scan(m_szLine, "%s%x%x", label, &recordCount, &groupCount);
  if (!CountFits(recordCount, true) || !CountFits(groupCount, recordCount != 0)) {
    Fail();
    return false;
  }
  node.m_nRecordCount = recordCount;
  node.m_nChildCount = groupCount;
  // The child pointers are allocated (all null) even for a one-line record with count 0, so that
  // a reader walking m_nChildCount entries never meets a missing array.
  if (groupCount != 0) node.m_ppChildren = new UiNode*[groupCount]();
  if (recordCount == 0) return true;
  node.m_pRecords = new ControlDef[recordCount]();

  if (!NextLine()) return false;  // the opening line
  if (!NextLine()) return false;
  Scan(m_szLine, "%s%s", m_szWord, node.m_szName);
  if (!NextLine()) return false;
  Scan(m_szLine, "%s%x", m_szWord, &node.m_nKey);
  if (!ReadDefinitions(node, false)) return false;
  return NextLine();  // the closing line
}

bool InterfaceScript::ReadDefinitions(UiNode& node, bool isGroup) {
  uint32_t stored = 0, groups = 0;
  while (stored < node.m_nRecordCount) {
    bool whole = ReadLine(m_szLine, m_pText, &m_nPos, 0) != 0;
    if (!whole) {
      Fail();
      // A last definition without its line feed is still stored.
      if (m_szLine[0] == '\0') return false;
    }
    char label[256] = {};
    uint32_t id = 0;
    char text[kTextSize] = {};
    Scan(m_szLine, "%s%x%272s", label, &id, text);
    if (!isGroup && std::strcmp(label, layout::kGroup) == 0) {
      if (!whole) return false;
      if (groups < node.m_nChildCount) {
        if (!ReadGroup(node.m_ppChildren[groups++])) return false;
      } else {
        // More groups than the header named: read it to keep the lines in step, then drop it.
        UiNode* extra = nullptr;
        bool ok = ReadGroup(extra);
        delete extra;
        if (!ok) return false;
      }
      continue;
    }
    ControlDef& def = node.m_pRecords[stored++];
    def.id = id;
    std::memcpy(def.text, text, sizeof(text));
    if (!whole) return false;
  }
  // The groups that did not come among the definitions: each further line counts towards them.
  while (!isGroup && groups < node.m_nChildCount) {
    if (!NextLine()) return false;
    char label[256] = {};
    Scan(m_szLine, "%s", label);
    if (std::strcmp(label, layout::kGroup) == 0) {
      if (!ReadGroup(node.m_ppChildren[groups])) return false;
    }
    ++groups;
  }
  return true;
}

bool InterfaceScript::ReadGroup(UiNode*& slot) {
  if (slot == nullptr) slot = new UiNode;
  UiNode& group = *slot;
  ClearNode(group);
  char label[256] = {};
  uint32_t recordCount = 0, key = 0;
  Scan(m_szLine, "%s%x%x", label, &recordCount, &key);
  if (!CountFits(recordCount, true)) {
    Fail();
    return false;
  }
  group.m_nRecordCount = recordCount;
  group.m_nKey = key;
  if (recordCount == 0) return true;
  group.m_pRecords = new ControlDef[recordCount]();
  if (!NextLine()) return false;  // the opening line
  if (!ReadDefinitions(group, true)) return false;
  return NextLine();  // the closing line
}
