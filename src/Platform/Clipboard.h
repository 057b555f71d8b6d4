// The clipboard: text in the game's code page, kept by the system as UTF-8 (SDL's clipboard), and
// a deterministic clipboard of the process for tests and test programs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Puts the text (code page 936) on the clipboard as UTF-8; false when the clipboard refuses it.
bool SetClipboardText(std::string_view text);
// The clipboard's text in code page 936 (characters the code page cannot hold in one or two bytes
// are left out); false, with text empty, when the clipboard holds no text.
bool GetClipboardText(std::string& text);

// While one is installed, the clipboard is this object instead of the system's: its UTF-8 text,
// and a callback told of every text the game puts there.
struct TestClipboard {
  bool hasText = false;
  std::string utf8;
  std::function<void(const std::string& utf8)> onSet;
};
void InstallTestClipboard(TestClipboard* clipboard);  // null: the system's again

}  // namespace plat
