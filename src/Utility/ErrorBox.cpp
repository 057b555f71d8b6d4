// The error box: a failure shown in the notice popup with the quit code, or in a system message box
// while no state manager exists.
#include "Utility/ErrorBox.h"

#include <cstring>
#include <string>
#include <string_view>

#include "Platform/MessageBox.h"
#include "Platform/Text.h"
#include "Utility/AppServices.h"

namespace {

constexpr size_t kMaxReportBytes = 255;  // the notice and the box take at most 255 bytes of text

int ShowReport(const char* caption, const char* message) {
  std::string_view whole = message != nullptr ? std::string_view(message) : std::string_view();
  const std::string text(whole.substr(0, plat::CutAtCharBoundary(whole, kMaxReportBytes)));
  int taken = 0;  // 1 when a state manager shows the notice
  if (AppServices* services = GetAppServices()) taken = services->ShowNotice(text.c_str());
  if (taken != 1) plat::ShowMessageBox(caption != nullptr ? caption : "", text.c_str());
  return 1;
}

}  // namespace

int ReportError(int show, const char* caption, const char* message) {
  if (show == 0) return 0;
  return ShowReport(caption, message);
}

int ReportDxError(uint32_t code, const char* caption) {
  if (code == 0) return 0;
  return ShowReport(caption, DxErrorText(code));
}
