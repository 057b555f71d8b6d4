// The launcher's command line: leading words, the web host word and the server lists per planet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Number of planets the command line lists servers for.
constexpr int kPlanetCount = 8;
// Longest word kept from the command line; a longer word is cut to this many bytes.
constexpr size_t kMaxLaunchWord = 255;
// Longest server count word; the decimal conversion reads at most this many characters.
constexpr size_t kMaxServerCountWord = 3;

struct LaunchArgs {
  std::vector<std::string> leadingWords;             // the n words after the leading count; unused
  std::string firstWord;                             // the first of the ten fixed words; unused
  std::string hostWord;                              // host (and port) of the in-game web pages
  uint8_t serverCounts[kPlanetCount] = {};           // servers listed per planet, as 8-bit counts
  std::vector<std::string> addresses[kPlanetCount];  // server addresses per planet
  std::vector<int32_t> ports[kPlanetCount];          // ports per planet, parallel to the addresses
  int planetCount = 0;                               // 8 once a command line was parsed
};

// Parses the launcher's command line into out (which is reset first). Returns 0 for an empty
// text, 1 for any other text. Words the text lacks at its end leave the lists shorter.
int ParseCommandLine(const char* text, LaunchArgs& out);
