// Settings: the registry values and the initialization files, kept in the settings folder.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The settings folder: RIVVA_SETTINGS_DIR when set, else the XDG configuration folder's "rivva".
// Created when first needed. SetSettingsFolder overrides it (command-line option, tests).
void SetSettingsFolder(const std::string& hostPath);
std::string GetSettingsFolder();

// Registry values under a sub-key of the machine's key (the game's sub-key is empty). Reads fail
// when the value is absent or of another type; writes create what is missing.
bool RegReadDword(const char* subKey, const char* name, uint32_t& value);
bool RegWriteDword(const char* subKey, const char* name, uint32_t value);
bool RegReadFloat(const char* subKey, const char* name, float& value);
bool RegWriteFloat(const char* subKey, const char* name, float value);

// Initialization files named without a folder live in the settings folder; sections and keys are
// matched without regard to letter case; values are texts.
// GetProfileInt: the default when the key is absent; otherwise the leading decimal number of the
// text (0 when there is none).
uint32_t GetProfileInt(const char* section, const char* key, int32_t defaultValue, const char* fileName);
// Copies the value (or the default) into the buffer, cut to size - 1 bytes; returns the length.
uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const char* fileName);
// Writes key=value into the section (created when absent); a null value removes the key.
bool WriteProfileString(const char* section, const char* key, const char* value, const char* fileName);

}  // namespace plat
