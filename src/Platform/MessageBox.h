// The system message box: a modal box with an OK button, or standard error without a display.
#pragma once

#include <functional>

namespace plat {

// Caption and text are code page 936 texts.
void ShowMessageBox(const char* caption, const char* text);

// Tests see every box instead of it being shown.
using MessageBoxHook = std::function<void(const char* caption, const char* text)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace plat
