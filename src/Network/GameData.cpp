// The global data block and its clearing; the password never outlives the program.
#include "Network/GameData.h"

#include <new>

#include "Platform/Crypto.h"

GameData g_GameData;

GameData::~GameData() { WipePassword(); }

void GameData::WipePassword() { plat::WipeMemory(m_szPassword, sizeof m_szPassword); }

void GameData::Clear() {
  WipePassword();
  this->~GameData();
  new (this) GameData();
}
