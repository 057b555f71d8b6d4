// The global data block and its clearing; the password never outlives the program.
#include "Network/GameData.h"

#include <cstring>
#include <new>

#include "Platform/Crypto.h"
#include "Platform/Text.h"

GameData g_GameData;

GameData::~GameData() { WipePassword(); }

void GameData::WipePassword() { plat::WipeMemory(m_szPassword, sizeof m_szPassword); }

void GameData::Clear() {
  WipePassword();
  this->~GameData();
  new (this) GameData();
}

int WhisperTargetList::Add(const char* name) {
  const char* text = name ? name : "";
  WhisperName entry;
  const size_t n = plat::CutAtCharBoundary(text, sizeof entry.m_szName - 1);
  std::memcpy(entry.m_szName, text, n);
  entry.m_szName[n] = 0;
  for (size_t i = 0; i < m_vNames.size(); ++i) {
    if (std::strcmp(m_vNames[i].m_szName, entry.m_szName) == 0) {
      m_wPos = static_cast<uint16_t>(i);
      return static_cast<int>(i);
    }
  }
  m_vNames.push_back(entry);
  m_wPos = static_cast<uint16_t>(m_vNames.size() - 1);
  return m_wPos;
}

const char* WhisperTargetList::Current() const { return m_wPos < m_vNames.size() ? m_vNames[m_wPos].m_szName : ""; }
