// DemoSite: the notice text of the demo site.
#include "assets/DemoSite.h"

#include <filesystem>

#include "Platform/Text.h"
#include "assets/HostFile.h"

namespace assets {

std::string DemoNoticeText() {
  const char* const kLines[] = {
      "//Lightboard",
      "Welcome to the demo server!",
      "//StateRoom",
      "[Notice] This lobby runs on the loopback demo server.",
      "[公告] 欢迎来到演示服务器!",
      "//StateWaiting",
      "[Notice] Press Ready when you are set.",
  };
  std::string text;
  for (const char* line : kLines) text += plat::Utf8ToCp936(line) + "\r\n";
  return text;
}

bool WriteDemoSite(const std::string& siteFolder) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(siteFolder) / "Patch", ec);
  if (ec) return false;
  return WriteHostFile((std::filesystem::path(siteFolder) / "Patch" / "b.txt").string(), DemoNoticeText());
}

}  // namespace assets
