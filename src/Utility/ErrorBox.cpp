// The error box: a failure shown in the notice popup with the quit code, or in a system message box
// while no state manager exists.
#include "Utility/ErrorBox.h"

#include <cstring>
#include <string>
#include <string_view>

#include "Platform/Clock.h"
#include "Platform/MessageBox.h"
#include "Platform/Text.h"
#include "Utility/AppServices.h"

namespace {

constexpr size_t kMaxReportBytes = 255;  // the notice and the box take at most 255 bytes of text

int ShowReport(const char* caption, const char* message) {
  std::string_view whole = message != nullptr ? std::string_view(message) : std::string_view();
  const std::string text(whole.substr(0, plat::CutAtCharBoundary(whole, kMaxReportBytes)));
  bool taken = false;  // a state manager shows the notice, with the quit code
  if (AppServices* services = GetAppServices()) {
    taken = services->RequestNotice(NOTICE_CODE_QUIT, text.c_str());
    if (!taken && services->HasMainWindow()) {
      // Before the screens run (or after they are gone) the program ends: the window is closed
      // first and given a moment to go before the box comes up.
      services->CloseMainWindow();
      plat::SleepMilliseconds(1000);
    }
  }
  if (!taken) plat::ShowMessageBox(caption != nullptr ? caption : "", text.c_str());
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
