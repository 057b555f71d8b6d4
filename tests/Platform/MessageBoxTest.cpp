// The message box goes to the test hook when one is set, else to standard error without a display.
#include <gtest/gtest.h>

#include <string>

#include "Platform/MessageBox.h"
#include "Platform/Text.h"

namespace {

TEST(MessageBoxTest, HookSeesTheTexts) {
  std::string caption, text;
  plat::SetMessageBoxHook([&](const char* c, const char* t) {
    caption = c;
    text = t;
  });
  plat::ShowMessageBox(plat::Lit("警告"), plat::Lit("无法找到道具相关图片."));
  plat::SetMessageBoxHook(nullptr);
  EXPECT_EQ(plat::Cp936ToUtf8(caption), "警告");
  EXPECT_EQ(plat::Cp936ToUtf8(text), "无法找到道具相关图片.");
}

TEST(MessageBoxTest, WithoutADisplayTheTextGoesToStandardErrorInUtf8) {
  ::testing::internal::CaptureStderr();
  plat::ShowMessageBox("Info", plat::Lit("Rivva正运行中."));
  plat::ShowMessageBox(nullptr, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Info: Rivva正运行中.\n: \n");
}

}  // namespace
