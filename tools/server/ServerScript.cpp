// Reading the text form of a test server script.
#include "server/ServerScript.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "ByteStream/ByteStream.h"
#include "server/ServerCodec.h"

namespace srv {

namespace {

// Turns script text into a list of steps, one line at a time, and stops at the first line it
// cannot read. ParseScript takes the command word and hands the arguments to the small parsers
// before it: ParseNumber for numbers, ParseOpcode for opcodes, and ParsePayload, which splits a
// payload into words and turns each into bytes. These parsers keep no state and report failure by
// returning false; ParseScript alone words the error and adds the line number.
bool ParseNumber(const std::string& word, unsigned long max, unsigned long& value) {
  // strtoul takes a sign and would wrap "-1" round to a huge value, so signed words are refused
  // first.
  if (word.empty() || word[0] == '-' || word[0] == '+') return false;
  char* end = nullptr;
  // Base 0 follows the C prefixes: 0x10 is 16, and 010 is octal 8.
  value = std::strtoul(word.c_str(), &end, 0);
  return end != nullptr && *end == 0 && value <= max;
}

// The signed twin of ParseNumber; the sign is left to strtol, and the range check comes after it.
bool ParseSigned(const std::string& word, long min, long max, long& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtol(word.c_str(), &end, 0);
  return end != nullptr && *end == 0 && value >= min && value <= max;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Splits a payload into its words; a quoted text is one word (quotes kept), with \" and \\ inside.
bool SplitWords(const std::string& text, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    bool quoted = false;
    while (i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t' && text[i] != '\r'))) {
      // A quote only toggles the state and does not end the word, so "Bob"*3 stays whole with its
      // repeat count.
      if (text[i] == '"') quoted = !quoted;
      // The backslash and the character after it are copied together, so \" does not close the
      // text. Both stay in the word for ParseText to decode.
      if (quoted && text[i] == '\\' && i + 1 < text.size()) word.push_back(text[i++]);
      word.push_back(text[i++]);
    }
    if (quoted) return false;
    words.push_back(word);
  }
  return true;
}

// A quoted text: its bytes (\" \\ \n and \xNN stand for one byte each) and the zero.
bool ParseText(const std::string& word, std::vector<uint8_t>& out) {
  if (word.size() < 2 || word.front() != '"' || word.back() != '"') return false;
  for (size_t i = 1; i + 1 < word.size(); ++i) {
    char c = word[i];
    if (c == '\\') {
      const char e = word[++i];
      if (e == 'n') {
        c = '\n';
      } else if (e == 'x' && i + 2 < word.size() - 1 && IsHexDigit(word[i + 1]) && IsHexDigit(word[i + 2])) {
        c = static_cast<char>(std::strtoul(word.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
      } else {
        c = e;
      }
    }
    out.push_back(static_cast<uint8_t>(c));
  }
  out.push_back(0);
  return true;
}

// One payload word: hex bytes ("00", "5a01"), a quoted text, or TYPE:VALUE (u8, u16, u32, i32),
// any of them followed by *COUNT to repeat it.
bool ParseWord(const std::string& whole, std::vector<uint8_t>& out) {
  std::string word = whole;
  unsigned long repeat = 1;
  const size_t star = word.rfind('*');
  // The last star starts a repeat count unless the word ends in a quote, where the star belongs to
  // the text: "a*b" is plain text, "a*b"*2 is that text twice.
  if (star != std::string::npos && word.back() != '"') {
    if (!ParseNumber(word.substr(star + 1), 8192, repeat) || repeat == 0) return false;
    word.resize(star);
  }
  std::vector<uint8_t> bytes;
  // The quote is tested before the colon, so a text containing a colon is not taken for a typed
  // value.
  if (!word.empty() && word[0] == '"') {
    if (!ParseText(word, bytes)) return false;
  } else if (const size_t colon = word.find(':'); colon != std::string::npos) {
    const std::string type = word.substr(0, colon), value = word.substr(colon + 1);
    ByteWriter w(bytes);
    unsigned long u = 0;
    long v = 0;
    if (type == "u8" && ParseNumber(value, 0xFF, u))
      w.U8(static_cast<uint8_t>(u));
    else if (type == "u16" && ParseNumber(value, 0xFFFF, u))
      w.U16(static_cast<uint16_t>(u));
    else if (type == "u32" && ParseNumber(value, 0xFFFFFFFFul, u))
      w.U32(static_cast<uint32_t>(u));
    else if (type == "i32" && ParseSigned(value, -2147483648l, 2147483647l, v))
      w.U32(static_cast<uint32_t>(static_cast<int32_t>(v)));
    else
      return false;
  } else {
    // A lone "*3" has an empty word left here and is refused, as is an odd number of digits.
    if (word.empty() || word.size() % 2 != 0) return false;
    for (size_t i = 0; i < word.size(); i += 2) {
      if (!IsHexDigit(word[i]) || !IsHexDigit(word[i + 1])) return false;
      bytes.push_back(static_cast<uint8_t>(std::strtoul(word.substr(i, 2).c_str(), nullptr, 16)));
    }
  }
  // The word was built apart from out so that it can be copied whole: u32:0*15 appends 4 bytes 15
  // times, 60 in all.
  for (unsigned long i = 0; i < repeat; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

// Appends to out word by word, so a failure can leave the earlier words' bytes there. Blank text
// succeeds with no bytes.
bool ParsePayload(const std::string& text, std::vector<uint8_t>& out) {
  std::vector<std::string> words;
  if (!SplitWords(text, words)) return false;
  for (const std::string& word : words)
    if (!ParseWord(word, out)) return false;
  return true;
}

// A decimal or 0x opcode, or a message's name from the table.
bool ParseOpcode(const std::string& word, uint16_t& opcode) {
  // Names are looked up before numbers are tried.
  if (const MessageInfo* m = FindMessageByName(word)) {
    opcode = m->opcode;
    return true;
  }
  unsigned long value = 0;
  if (!ParseNumber(word, 0xFFFF, value)) return false;
  opcode = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

// Adds to steps without clearing it; when a line fails, the steps of the lines before it remain.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Skipped lines count too, so the number in an error matches the script's text.
    ++number;
    std::istringstream words(line);
    std::string command;
    if (!(words >> command) || command[0] == '#') continue;
    // Two views of the arguments: rest is everything after the command, tail is what follows the
    // first argument. Commands with an opcode read their payload from tail, raw reads it from
    // rest.
    std::string rest;
    std::getline(words, rest);
    std::istringstream restWords(rest);
    std::string first;
    restWords >> first;
    std::string tail;
    std::getline(restWords, tail);
    // Returns false so that a branch can set the error and leave in one statement.
    auto fail = [&](const char* why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    unsigned long value = 0;
    if (command == "connect") {
      steps.push_back(ScriptStep::Connect());
    } else if (command == "close") {
      steps.push_back(ScriptStep::CloseConnection());
    } else if (command == "sleep" || command == "at") {
      // At most 600000 ms, ten minutes.
      if (!ParseNumber(first, 600000, value)) return fail("needs milliseconds");
      steps.push_back(command == "sleep" ? ScriptStep::Wait(static_cast<uint32_t>(value))
                                         : ScriptStep::AtTime(static_cast<uint32_t>(value)));
    } else if (command == "expect" || command == "send") {
      uint16_t opcode = 0;
      if (!ParseOpcode(first, opcode)) return fail("needs an opcode or a message name");
      std::vector<uint8_t> payload;
      if (!ParsePayload(tail, payload)) return fail("bad payload");
      // An expect with nothing after the opcode matches on the opcode alone; the test is on the
      // written text.
      if (command == "send")
        steps.push_back(ScriptStep::SendMessage(opcode, payload));
      else if (tail.find_first_not_of(" \t\r") == std::string::npos)
        steps.push_back(ScriptStep::ExpectMessage(opcode));
      else
        steps.push_back(ScriptStep::ExpectPayload(opcode, payload));
    } else if (command == "join") {
      std::istringstream args(rest);
      std::vector<uint32_t> values;
      std::string word;
      while (args >> word) {
        if (!ParseNumber(word, 0xFFFF, value)) return fail("join needs numbers: mode, song, difficulty, album songs");
        values.push_back(static_cast<uint32_t>(value));
      }
      if (values.size() < 2 || values.size() > 4 || values[0] > 3) return fail("join needs a mode 0 to 3 and a song");
      // Left-out values become 0, and the album song count is raised to at least 1: "join 0 4097"
      // gives mode 0, song 4097, difficulty 0 and one album song.
      values.resize(4, 0);
      steps.push_back(ScriptStep::JoinRoom(values[0], values[1], values[2], std::max<uint32_t>(values[3], 1)));
    } else if (command == "start") {
      if (!ParseNumber(first, 0xFFFFFFFF, value)) return fail("start needs a seed");
      steps.push_back(ScriptStep::StartGame(static_cast<uint32_t>(value)));
    } else if (command == "lobby") {
      std::istringstream args(rest);
      ScriptStep step = ScriptStep::Make(ScriptStep::Lobby);
      std::string word;
      while (args >> word) {
        // The gem balance takes the first place in args, so the list may grow to 31 entries: the
        // balance and 30 items.
        if (!ParseNumber(word, 0xFFFFFFFF, value) || step.args.size() > 30) return fail("lobby needs gems and at most 30 items");
        step.args.push_back(static_cast<uint32_t>(value));
      }
      if (step.args.empty()) return fail("lobby needs the gem balance");
      steps.push_back(step);
    } else if (command == "player") {
      std::istringstream args(rest);
      std::string name, team;
      // The name is read up to the next blank and quotes mean nothing here, so it cannot contain
      // spaces.
      args >> name >> team;
      value = 0;
      // A missing team leaves value at 0.
      if (name.empty() || name.size() > 20 || (!team.empty() && !ParseNumber(team, 7, value)))
        return fail("player needs a name (at most 20 characters) and a team 0 to 7");
      steps.push_back(ScriptStep::JoinPlayer(name, static_cast<uint32_t>(value)));
    } else if (command == "leave") {
      if (!ParseNumber(first, 7, value)) return fail("leave needs a slot 0 to 7");
      steps.push_back(ScriptStep::LeavePlayer(static_cast<uint32_t>(value)));
    } else if (command == "raw") {
      std::vector<uint8_t> bytes;
      // An empty payload is fine for send but not here, where it would leave nothing to send.
      if (!ParsePayload(rest, bytes) || bytes.empty()) return fail("bad bytes");
      steps.push_back(ScriptStep::Raw(bytes));
    } else {
      return fail("unknown command");
    }
  }
  return true;
}

}  // namespace srv
