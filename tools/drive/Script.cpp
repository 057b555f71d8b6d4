// The script reader of rivva-drive: words, numbers, quoted texts and the checks of each step.
#include "drive/Script.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>

#include "drive/KeyMap.h"

namespace drive {

namespace {

// Turns a script's text into a checked list of steps, line by line. ParseScript cuts each line
// into tokens with Tokenize and hands them to ParseStep, which picks the step kind by the first
// word and checks the rest through a LineReader. Each helper returns false after filling in a bare
// problem text, and ParseScript puts the line number in front of it. Only the rule that a commit
// needs an open composition spans lines, so ParseScript keeps that state itself. One bad line
// empties the whole list, so a caller gets a complete script or none.
constexpr int64_t kMaxMilliseconds = 3600000;  // an hour: more is a mistake in a test
// Bounds the wheel in both directions, so -100 to 100 notches pass.
constexpr int kMaxWheelNotches = 100;

// The quoted flag outlives the quotes themselves: it lets the checks tell the text "5" from the
// number 5, and an empty text from a missing one.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted texts; a # outside quotes starts the comment. Inside quotes
// \" and \\ stand for themselves.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& source, std::string& error) {
  size_t i = 0;
  const size_t n = line.size();
  size_t end = 0;  // end of the step's text before the comment
  while (i < n) {
    const char c = line[i];
    // Skipping the carriage return here lets scripts with CRLF line ends read the same as those
    // with LF.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only between tokens, because the quoted branch below consumes its own # characters
    // as text.
    if (c == '#') break;
    Token token;
    if (c == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // The backslash has already been consumed, so line[i] is the escaped character. Anything
        // but a quote or another backslash is an error, so \n in a script fails instead of
        // silently becoming an n.
        if (d == '\\') {
          if (i >= n || (line[i] != '"' && line[i] != '\\')) {
            error = "only \\\" and \\\\ may follow a backslash in a text";
            return false;
          }
          token.text += line[i++];
          continue;
        }
        token.text += d;
      }
      if (!closed) {
        error = "the text has no closing quote";
        return false;
      }
    } else {
      // A quote or a # also ends a word, so type"a" gives the two tokens type and a, and 5#x gives
      // 5 followed by a comment. The word has at least one character, since the tests above have
      // ruled out every stopper for the first one.
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#' && line[i] != '"')
        token.text += line[i++];
    }
    // Moves only past a finished token, which keeps trailing blanks and the comment out of source:
    // "  click 10 20  # go" becomes "click 10 20" once the leading blanks are dropped below.
    end = i;
    tokens.push_back(std::move(token));
  }
  source = line.substr(0, end);
  while (!source.empty() && (source.front() == ' ' || source.front() == '\t')) source.erase(source.begin());
  return true;
}

// A decimal number, or a hexadecimal one after 0x.
bool ParseNumber(const Token& token, int64_t& value) {
  // A quoted number is refused, so wait "5" is an error.
  if (token.quoted || token.text.empty()) return false;
  const char* first = token.text.data();
  const char* last = first + token.text.size();
  bool negative = false;
  if (*first == '-') {
    negative = true;
    ++first;
  }
  int base = 10;
  // The length test asks for at least one digit after 0x. A bare 0x therefore stays in base 10,
  // where from_chars stops at the x and the end check below rejects it. The prefix has to be
  // skipped by hand because from_chars does not accept it.
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    first += 2;
    base = 16;
  }
  if (first == last) return false;
  uint64_t magnitude = 0;
  const auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
  // Requiring ptr to reach the end rejects trailing characters such as 12ms. The cap of 2^40 keeps
  // the cast and the negation below within int64_t; the callers' own ranges are far narrower. For
  // example, -0x10 arrives here as magnitude 16 and leaves as -16.
  if (ec != std::errc() || ptr != last || magnitude > (1ull << 40)) return false;
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// Checks strict UTF-8 by decoding each sequence: the lead byte gives the number of continuation
// bytes and the first bits of the code point, and each continuation byte adds six more. E4 BD A0
// starts with 4, becomes 0x13D and then 0x4F60, which is in range for three bytes. Empty text
// passes, so steps that need some text test for that separately.
bool IsUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, code = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so a character cut off at the end of the
    // text is refused before the loop reads past it.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = code << 6 | (d & 0x3F);
    }
    // Indexed by the number of continuation bytes: the smallest code point that needs that length.
    // A smaller result is an overlong form, such as C0 80 for 0. Surrogates and values above
    // 0x10FFFF are refused as well.
    static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Accepts a bare file name, so that a shot lands directly in the shots folder: no separators, no
// leading dot, no control characters. Five characters is the least that leaves something before
// .png, and it also keeps the substr below in bounds. The extension is compared without regard to
// case, so A.PNG passes.
bool IsShotName(const std::string& name) {
  if (name.size() < 5 || name.size() > 100 || name[0] == '.') return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// Checks on the tokens of one line, each writing its complaint to the caller's error string. It
// holds references to both the tokens and the string, so it must not outlive them. Number and
// Position index the tokens without a bounds check; call Arity, or test the size, before them.
class LineReader {
 public:
  LineReader(const std::vector<Token>& tokens, std::string& error) : m_Tokens(tokens), m_Error(error) {}

  size_t Count() const { return m_Tokens.size(); }
  const std::string& Word(size_t i) const { return m_Tokens[i].text; }
  // Safe to ask about a position past the end, which lets ParseStep look at the second word before
  // it has checked the count. Quoted text never matches a keyword.
  bool IsWord(size_t i, const char* word) const {
    return i < m_Tokens.size() && !m_Tokens[i].quoted && m_Tokens[i].text == word;
  }

  // The count includes the step's own word, so wait MS has an arity of 2.
  bool Arity(size_t count, const char* usage) {
    if (m_Tokens.size() == count) return true;
    m_Error = std::string("expected: ") + usage;
    return false;
  }

  // Both bounds are inclusive. value is written as soon as the token parses, even when the range
  // test then fails, so use it only after true is returned.
  bool Number(size_t i, int64_t low, int64_t high, const char* what, int64_t& value) {
    if (!ParseNumber(m_Tokens[i], value)) {
      m_Error = std::string(what) + " must be a number, not \"" + m_Tokens[i].text + "\"";
      return false;
    }
    if (value < low || value > high) {
      std::ostringstream out;
      out << what << " must be " << low << " to " << high << ", not " << value;
      m_Error = out.str();
      return false;
    }
    return true;
  }

  bool Position(size_t i, Step& step) {
    int64_t x = 0, y = 0;
    // The step is changed only after both coordinates have passed. The largest valid position is
    // one less than the frame's size on each axis.
    if (!Number(i, 0, kFrameWidth - 1, "x", x) || !Number(i + 1, 0, kFrameHeight - 1, "y", y)) return false;
    step.x = static_cast<int>(x);
    step.y = static_cast<int>(y);
    return true;
  }

 private:
  const std::vector<Token>& m_Tokens;
  std::string& m_Error;
};

// One step from the words of a line; false with error set when they do not make one.
bool ParseStep(const std::vector<Token>& tokens, Step& step, std::string& error) {
  // The caller must pass at least one token, since tokens[0] is read straight away. In the
  // branches below, "return error = ..., false" uses the comma operator: it stores the message and
  // then returns false.
  LineReader r(tokens, error);
  // A quoted first token becomes an empty word, which matches no branch and ends in the unknown
  // word error. The reference is bound to a temporary string, whose life it extends to the end of
  // the function.
  const std::string& word = tokens[0].quoted ? std::string() : tokens[0].text;
  using K = Step::Kind;
  int64_t v = 0;
  if (word == "wait") {
    step.kind = K::Wait;
    // The || chain stops at the first failure, so Number reads token 1 only once the count is
    // known to be right. The same order is kept in the branches below.
    if (!r.Arity(2, "wait MS") || !r.Number(1, 0, kMaxMilliseconds, "the time", v)) return false;
    step.value = static_cast<int32_t>(v);
    return true;
  }
  if (word == "key") {
    if (r.IsWord(1, "down"))
      step.kind = K::KeyDown;
    else if (r.IsWord(1, "up"))
      step.kind = K::KeyUp;
    else if (r.IsWord(1, "tap"))
      step.kind = K::KeyTap;
    else
      return error = "expected: key down|up|tap SCANCODE", false;
    if (!r.Arity(3, "key down|up|tap SCANCODE") || !r.Number(2, 1, 0xFF, "the scan code", v)) return false;
    // Zero is SDL's unknown scan code. Checking the mapping here turns an unmapped key into a
    // script error with its line number, before any step is played. The step keeps the script's
    // own code, not SDL's.
    if (SdlScancodeOf(static_cast<uint8_t>(v)) == 0) {
      std::ostringstream out;
      out << "the keyboard has no key with the scan code 0x" << std::hex << v;
      error = out.str();
      return false;
    }
    step.value = static_cast<int32_t>(v);
    return true;
  }
  if (word == "type") {
    step.kind = K::Type;
    if (tokens.size() != 2 || !tokens[1].quoted) return error = "expected: type \"TEXT\"", false;
    // Typing nothing is refused, whereas compose and clipboard below accept "" because an empty
    // text has a meaning there: ParseScript takes an empty compose as closing the composition.
    if (tokens[1].text.empty()) return error = "the text is empty", false;
    if (!IsUtf8(tokens[1].text)) return error = "the text is not UTF-8", false;
    step.text = tokens[1].text;
    return true;
  }
  if (word == "compose" || word == "clipboard") {
    step.kind = word == "compose" ? K::Compose : K::Clipboard;
    const std::string usage = word + " \"TEXT\"";
    if (tokens.size() != 2 || !tokens[1].quoted) return error = "expected: " + usage, false;
    if (!IsUtf8(tokens[1].text)) return error = "the text is not UTF-8", false;
    step.text = tokens[1].text;
    return true;
  }
  if (word == "commit") {
    step.kind = K::Commit;
    // A plain commit leaves step.text empty, which stands for committing the current composition.
    // That is why commit "" is refused below: the step could not be told apart from the plain
    // form.
    if (tokens.size() == 1) return true;
    if (tokens.size() != 2 || !tokens[1].quoted || tokens[1].text.empty())
      return error = "expected: commit or commit \"TEXT\"", false;
    if (!IsUtf8(tokens[1].text)) return error = "the text is not UTF-8", false;
    step.text = tokens[1].text;
    return true;
  }
  static const struct {
    const char* word;
    K kind;
  } kPointer[] = {{"move", K::Move},
                  {"press", K::Press},
                  {"release", K::Release},
                  {"click", K::Click},
                  {"dblclick", K::DoubleClick}};
  // The five pointer steps share one form and differ only in kind. A match returns at once,
  // whether or not its arguments are good.
  for (const auto& p : kPointer) {
    if (word != p.word) continue;
    step.kind = p.kind;
    const std::string usage = std::string(p.word) + " X Y";
    return r.Arity(3, usage.c_str()) && r.Position(1, step);
  }
  if (word == "wheel") {
    step.kind = K::Wheel;
    // Negative counts are valid here, for turning the wheel the other way; zero gets its own
    // message because the range alone would let it through.
    if (!r.Arity(2, "wheel NOTCHES") || !r.Number(1, -kMaxWheelNotches, kMaxWheelNotches, "the notches", v))
      return false;
    if (v == 0) return error = "the notches must not be 0", false;
    step.value = static_cast<int32_t>(v);
    return true;
  }
  if (word == "close" || word == "quit") {
    step.kind = word == "close" ? K::Close : K::Quit;
    // The word itself serves as the usage text, as these steps take no arguments.
    return r.Arity(1, word.c_str());
  }
  if (word == "shot") {
    step.kind = K::Shot;
    if (!r.Arity(2, "shot NAME.png")) return false;
    // The name may be quoted or not, so quotes allow a name with spaces or a # in it.
    if (!IsShotName(tokens[1].text))
      return error = "the shot's name must be a plain file name ending in .png, not \"" + tokens[1].text + "\"", false;
    step.text = tokens[1].text;
    return true;
  }
  if (word == "notice") {
    // The notice popup as the game's own timed notices ask for it (a play or result screen's).
    step.kind = K::Notice;
    const char* usage = "notice \"TEXT\" closing MS";
    // The count is tested first, so tokens[1] exists when its quoted flag is read. The text may be
    // empty, and a time of 0 is allowed for a notice that does not close by itself.
    if (tokens.size() != 4 || !tokens[1].quoted || !r.IsWord(2, "closing"))
      return error = std::string("expected: ") + usage, false;
    if (!IsUtf8(tokens[1].text)) return error = "the text is not UTF-8", false;
    if (!r.Number(3, 0, kMaxMilliseconds, "the time", v)) return false;
    step.text = tokens[1].text;
    step.value = static_cast<int32_t>(v);
    return true;
  }
  if (word == "popup") {
    // A popup asked for as the game's code asks for it, for the screens that open it but do not
    // exist yet (the option dialogs from the lobby), with the text its screen gives it.
    step.kind = K::Popup;
    const char* usage = "popup KIND CODE or popup KIND CODE \"TEXT\"";
    // The optional text is settled first, so that both forms reach the number checks below with at
    // least three tokens. A popup with "" produces the same step as one without a text.
    if (tokens.size() == 4) {
      if (!tokens[3].quoted) return error = std::string("expected: ") + usage, false;
      if (!IsUtf8(tokens[3].text)) return error = "the text is not UTF-8", false;
      step.text = tokens[3].text;
    } else if (!r.Arity(3, usage)) {
      return false;
    }
    if (!r.Number(1, 1, 22, "the popup kind", v)) return false;
    // v is reused for each number, so the kind has to be stored before the code is read into it.
    // The step has no field of its own for the code, which travels in x: popup 5 0x10 gives value
    // 5 and x 16.
    step.value = static_cast<int32_t>(v);
    if (!r.Number(2, 0, 0xFFFF, "the code", v)) return false;
    step.x = static_cast<int>(v);
    return true;
  }
  if (word == "room") {
    // The room the song and album dialogs choose for, for the screens that hold it but do not
    // exist yet (the waiting room): the planet, the number of players, every song's room flags as
    // the player's own.
    step.kind = K::Room;
    // The planet goes into value and the number of players into x. The range runs to 8 here, while
    // connect and lobby stop at 7.
    if (!r.Arity(3, "room PLANET PLAYERS") || !r.Number(1, 0, 8, "the planet", v)) return false;
    step.value = static_cast<int32_t>(v);
    if (!r.Number(2, 1, 8, "the players", v)) return false;
    step.x = static_cast<int>(v);
    return true;
  }
  if (word == "show") {
    const char* usage = "show lanes, show option SECTION KEY, show registry NAME, show sound or show room";
    if (r.IsWord(1, "room") && tokens.size() == 2) {
      step.kind = K::ShowRoom;
      return true;
    }
    if (r.IsWord(1, "lanes") && tokens.size() == 2) {
      step.kind = K::ShowLanes;
      return true;
    }
    if (r.IsWord(1, "sound") && tokens.size() == 2) {
      step.kind = K::ShowSound;
      return true;
    }
    // Accepts only unquoted letters, digits and underscores, so a section, key or registry name is
    // a single plain word. It indexes the tokens directly, so the conditions below test the size
    // before calling it.
    const auto plain = [&tokens](size_t i) {
      if (tokens[i].quoted || tokens[i].text.empty()) return false;
      for (char c : tokens[i].text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
      return true;
    };
    // The section goes into text and the name into key; the registry form has no section and fills
    // key alone.
    if (r.IsWord(1, "option") && tokens.size() == 4 && plain(2) && plain(3)) {
      step.kind = K::ShowOption;
      step.text = tokens[2].text;
      step.key = tokens[3].text;
      return true;
    }
    if (r.IsWord(1, "registry") && tokens.size() == 3 && plain(2)) {
      step.kind = K::ShowRegistry;
      step.key = tokens[2].text;
      return true;
    }
    return error = std::string("expected: ") + usage, false;
  }
  if (word == "screen") {
    step.kind = K::Screen;
    // Screens are asked for from 1 up, although expect screen also accepts 0.
    if (!r.Arity(2, "screen N") || !r.Number(1, 1, 19, "the screen", v)) return false;
    step.value = static_cast<int32_t>(v);
    return true;
  }
  if (word == "connect") {
    step.kind = K::Connect;
    if (!r.Arity(2, "connect PLANET") || !r.Number(1, 0, 7, "the planet", v)) return false;
    step.value = static_cast<int32_t>(v);
    return true;
  }
  if (word == "lobby") {
    step.kind = K::Lobby;
    if (!r.Arity(2, "lobby PLANET") || !r.Number(1, 0, 7, "the planet", v)) return false;
    step.value = static_cast<int32_t>(v);
    return true;
  }
  if (word == "tutorial") {
    step.kind = K::Tutorial;
    return r.Arity(1, "tutorial");
  }
  if (word == "song") {
    step.kind = K::Song;
    if (!r.Arity(2, "song MS") || !r.Number(1, 0, kMaxMilliseconds, "the time", v)) return false;
    step.value = static_cast<int32_t>(v);
    return true;
  }
  // This form and expect song must be tested before the general expect branch, which knows only
  // screens and popups and would answer them with its usage error.
  if (word == "expect" && r.IsWord(1, "recv")) {
    step.kind = K::ExpectReceive;
    const char* usage = "expect recv OPCODE within MS";
    if (!r.Arity(5, usage) || !r.IsWord(3, "within")) return error = std::string("expected: ") + usage, false;
    if (!r.Number(2, 0, 0xFFFF, "the opcode", v)) return false;
    // The opcode must leave v before the time limit is read into it. For expect recv 0x10 within
    // 500, value is 16 and within is 500.
    step.value = static_cast<int32_t>(v);
    if (!r.Number(4, 0, kMaxMilliseconds, "the time", v)) return false;
    step.within = static_cast<uint32_t>(v);
    return true;
  }
  if (word == "expect" && r.IsWord(1, "song")) {
    step.kind = K::ExpectSong;
    const char* usage = "expect song within MS";
    if (!r.Arity(4, usage) || !r.IsWord(2, "within")) return error = std::string("expected: ") + usage, false;
    if (!r.Number(3, 0, kMaxMilliseconds, "the time", v)) return false;
    step.within = static_cast<uint32_t>(v);
    return true;
  }
  if (word == "expect") {
    // Takes no time limit, unlike the other expects, so it has to be handled before the common
    // form with within.
    if (r.IsWord(1, "no") && r.IsWord(2, "popup")) {
      step.kind = K::ExpectNoPopup;
      return r.Arity(3, "expect no popup");
    }
    const bool screen = r.IsWord(1, "screen");
    if (!screen && !r.IsWord(1, "popup"))
      return error =
                 "expected: expect screen N within MS, expect popup N within MS, expect no popup, expect recv OPCODE "
                 "within MS or expect song within MS",
             false;
    step.kind = screen ? K::ExpectScreen : K::ExpectPopup;
    const char* usage = screen ? "expect screen N within MS" : "expect popup N within MS";
    if (!r.Arity(5, usage) || !r.IsWord(3, "within")) return error = std::string("expected: ") + usage, false;
    // One call serves both forms: a screen may be 0 to 19 and a popup kind 1 to 22. Popup 0 is
    // refused because having none open is written as expect no popup.
    if (!r.Number(2, screen ? 0 : 1, screen ? 19 : 22, screen ? "the screen" : "the popup kind", v)) return false;
    step.value = static_cast<int32_t>(v);
    if (!r.Number(4, 0, kMaxMilliseconds, "the time", v)) return false;
    step.within = static_cast<uint32_t>(v);
    return true;
  }
  // The message quotes the token itself and not word, which is empty when the line starts with a
  // quoted text.
  error = "unknown word \"" + tokens[0].text + "\" (rivva-drive --help lists the words)";
  return false;
}

}  // namespace

// Fills steps in script order and returns true even for a script without any, such as one of
// comments only. Whatever steps held before is lost, on success and on failure alike.
bool ParseScript(const std::string& text, std::vector<Step>& steps, std::string& error) {
  steps.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Follows the script's order, not the client's state: a compose with text opens it, while
  // compose "" or a commit closes it. Other steps in between leave it as it is.
  bool composing = false;  // a composition is open for a commit
  while (std::getline(in, line)) {
    // Counted before the line is judged, so blank and comment lines count too and the number
    // matches what an editor shows.
    ++number;
    std::vector<Token> tokens;
    std::string source, problem;
    // A fresh step for each line, so fields that a kind does not set keep their defaults and carry
    // nothing over from the line before.
    Step step;
    // The order matters: tokens are looked at only after Tokenize succeeds, and the empty test
    // shields ParseStep, which reads the first token unconditionally.
    if (Tokenize(line, tokens, source, problem) && (tokens.empty() || ParseStep(tokens, step, problem))) {
      if (tokens.empty()) continue;
      // After compose "a", one commit passes and a second one fails here, because the first has
      // closed the composition. ParseStep cannot make this check, as it sees a single line.
      if (step.kind == Step::Kind::Commit && !composing) {
        problem = "commit needs a composition: compose \"TEXT\" before it";
        error = "line " + std::to_string(number) + ": " + problem;
        steps.clear();
        return false;
      }
      if (step.kind == Step::Kind::Compose) composing = !step.text.empty();
      if (step.kind == Step::Kind::Commit) composing = false;
      // The line number and the comment-free text are stored with the step, so it can still be
      // traced to its place in the script after parsing.
      step.line = number;
      step.source = source;
      steps.push_back(std::move(step));
      continue;
    }
    error = "line " + std::to_string(number) + ": " + problem;
    steps.clear();
    return false;
  }
  return true;
}

// Returns one string literal joined from the pieces below, so the caller must not free it. The
// ranges in it are written out by hand: a change to the frame size, to a step's form or to the
// list of words has to be made here as well as in ParseStep.
const char* ScriptHelp() {
  return "The script: one step per line; # starts a comment. Times are the client's own milliseconds.\n"
         "  wait MS                      let MS milliseconds of client time pass\n"
         "  key down|up|tap SCANCODE     a key by its set-1 scan code (0x1C Enter, 0x9C numeric-pad Enter)\n"
         "  type \"TEXT\"                  text input, UTF-8 here, code page 936 in the client (\\\" and \\\\ escape)\n"
         "  compose \"TEXT\"               the input method's composition (\"\": given up)\n"
         "  commit [\"TEXT\"]              the input method commits the text (default: the composition)\n"
         "  clipboard \"TEXT\"             the text is put on the clipboard (the client's is a test clipboard)\n"
         "  move X Y                     the pointer moves to X Y (0 to 799, 0 to 599)\n"
         "  press X Y | release X Y      the left button goes down or up there\n"
         "  click X Y | dblclick X Y     a click, or two clicks of which the second is a double click\n"
         "  wheel NOTCHES                the wheel turns (positive away from the player)\n"
         "  close                        the window's close box\n"
         "  shot NAME.png                the presented 800 x 600 frame, after gamma, into the shots folder\n"
         "  notice \"TEXT\" closing MS     the notice popup with the text, closing by itself after MS (0: never)\n"
         "  popup KIND CODE [\"TEXT\"]     ask for popup KIND with CODE (and a text) as the game's code does\n"
         "  show lanes                   print the scan code of each lane as the input layer maps it\n"
         "  show option SECTION KEY      print the value of option.ini (- when absent)\n"
         "  show registry NAME           print the registry value (- when absent)\n"
         "  show sound                   print the level (RMS) of the last second the mixer played\n"
         "  show room                    print the current room's song, difficulty, note speed and album\n"
         "  room PLANET PLAYERS          the planet and room the song and album dialogs choose for\n"
         "  expect screen N within MS    the current screen is N now or within MS milliseconds\n"
         "  expect popup N within MS     a popup of kind N is open now or within MS milliseconds\n"
         "  expect no popup              no popup is open\n"
         "  expect recv OPCODE within MS a message with the opcode was received (each expect takes one)\n"
         "  expect song within MS        a play screen started a song now or within MS milliseconds\n"
         "  song MS                      wait until the song's time (after its lead-in) reaches MS\n"
         "  screen N                     ask for screen N as a screen does (the waiting room's countdown)\n"
         "  tutorial                     start the tutorial as the lobby's tutorial button does\n"
         "  lobby PLANET                 the planet chosen and the songs' permissions, as the planet\n"
         "                               screen and the lobby leave them for a room\n"
         "  connect PLANET               connect to a server of the planet as the login screen does\n"
         "  quit                         end the client as the game ends it (the script's end does too)\n"
         "Each input step enters the client as the window system's events, one event per frame.\n"
         "Printed: t=MS screen N | popup K [\"TEXT\"] [code C] | popup closed | send OP | recv OP |\n"
         "         sound effect N | song start | shot NAME | box \"CAPTION\" \"TEXT\" | clipboard \"TEXT\" |\n"
         "         exit REASON, and failed expects;\n"
         "         the show steps: lanes K1 .. K7 | option SECTION KEY VALUE | registry NAME VALUE | sound RMS |\n"
         "         room song S difficulty D speed N album A.\n"
         "Exit status: 0 the script ran to its end; 1 an expect failed or the client ended first;\n"
         "             2 the command line or the script is wrong.\n";
}

}  // namespace drive
