// Reading the text form of a test server script.
#include "server/ServerScript.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace srv {

namespace {

bool ParseNumber(const std::string& word, unsigned long max, unsigned long& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtoul(word.c_str(), &end, 0);
  return end != nullptr && *end == 0 && value <= max;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>& out) {
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '\t') digits.push_back(c);
  if (digits.size() % 2 != 0) return false;
  for (size_t i = 0; i < digits.size(); i += 2) {
    unsigned long v;
    if (!ParseNumber("0x" + digits.substr(i, 2), 255, v)) return false;
    out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string command;
    if (!(words >> command) || command[0] == '#') continue;
    std::string rest;
    std::getline(words, rest);
    std::istringstream restWords(rest);
    std::string first;
    restWords >> first;
    std::string tail;
    std::getline(restWords, tail);
    auto fail = [&](const char* why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    unsigned long value = 0;
    if (command == "connect") {
      steps.push_back(ScriptStep::Connect());
    } else if (command == "close") {
      steps.push_back(ScriptStep::CloseConnection());
    } else if (command == "sleep") {
      if (!ParseNumber(first, 600000, value)) return fail("sleep needs milliseconds");
      steps.push_back(ScriptStep::Wait(static_cast<uint32_t>(value)));
    } else if (command == "expect" || command == "send") {
      if (!ParseNumber(first, 0xFFFF, value)) return fail("needs an opcode");
      std::vector<uint8_t> payload;
      if (!ParseHex(tail, payload)) return fail("bad hex payload");
      if (command == "send")
        steps.push_back(ScriptStep::SendMessage(static_cast<uint16_t>(value), payload));
      else if (tail.find_first_not_of(" \t") == std::string::npos)
        steps.push_back(ScriptStep::ExpectMessage(static_cast<uint16_t>(value)));
      else
        steps.push_back(ScriptStep::ExpectPayload(static_cast<uint16_t>(value), payload));
    } else if (command == "join") {
      std::istringstream args(rest);
      std::vector<uint32_t> values;
      std::string word;
      while (args >> word) {
        if (!ParseNumber(word, 0xFFFF, value)) return fail("join needs numbers: mode, song, difficulty, album songs");
        values.push_back(static_cast<uint32_t>(value));
      }
      if (values.size() < 2 || values.size() > 4 || values[0] > 3) return fail("join needs a mode 0 to 3 and a song");
      values.resize(4, 0);
      steps.push_back(ScriptStep::JoinRoom(values[0], values[1], values[2], std::max<uint32_t>(values[3], 1)));
    } else if (command == "start") {
      if (!ParseNumber(first, 0xFFFFFFFF, value)) return fail("start needs a seed");
      steps.push_back(ScriptStep::StartGame(static_cast<uint32_t>(value)));
    } else if (command == "raw") {
      std::vector<uint8_t> bytes;
      if (!ParseHex(rest, bytes) || bytes.empty()) return fail("bad hex bytes");
      steps.push_back(ScriptStep::Raw(bytes));
    } else {
      return fail("unknown command");
    }
  }
  return true;
}

}  // namespace srv
