// The page classes: what each does when its document or a frame has loaded and when its event
// bridge is clicked, and the user list written into the user-list page.
#include "Web/WebPages.h"

#include <cstring>

#include "Platform/Text.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebPageAddress.h"

namespace {

constexpr const char* kBridge = "EventBridge";

// Reads the hidden input and hands its value to the screen as the pick; nothing when it cannot
// be read.
void PostPick(WebPage& page, const char* input) {
  std::string value;
  if (!page.ReadHiddenInput(input, value)) return;
  value.resize(plat::CutAtCharBoundary(value, WEB_PICK_MAX_BYTES));
  page.PostNotice(WEB_PAGE_PICK, value);
}

// Whether the page's location is one of the web host's pages under that path.
bool IsAtWebHostPage(const WebPage& page, std::string_view path) {
  const std::string prefix = WebHostAddress(path);
  return !prefix.empty() && page.LocationBeginsWith(prefix);
}

void AppendLine(std::string& out, const char* name, size_t index, std::string_view literal) {
  out += name;
  out += '[' + std::to_string(index) + "] = \"";
  out += literal;
  out += "\";\n";
}

}  // namespace

bool AppendScriptLiteral(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string literal;
  literal.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // A double-byte character goes as it is (its second byte may look like a backslash); a
      // byte that starts none, or a lead byte without its second byte, is no text the page can
      // read the same way.
      if (!plat::IsLeadByte(c) || i + 1 >= text.size() || !plat::IsTrailByte(static_cast<unsigned char>(text[i + 1])))
        return false;
      literal += text.substr(i, 2);
      ++i;
      continue;
    }
    switch (c) {
      case '\\':
        literal += "\\\\";
        break;
      case '"':
        literal += "\\\"";
        break;
      case '\'':
        literal += "\\'";
        break;
      case '\n':
        literal += "\\n";
        break;
      case '\r':
        literal += "\\r";
        break;
      case '\t':
        literal += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          literal += "\\x";
          literal += kHex[c >> 4];
          literal += kHex[c & 0xF];
        } else {
          literal += static_cast<char>(c);
        }
        break;
    }
  }
  out += literal;
  return true;
}

std::string BuildUserListScript(int32_t planetNumber, int32_t channelNumber, const std::vector<ChannelUser>& users) {
  std::string script = "var My_planet = \"" + std::to_string(planetNumber) + "\";\n";
  script += "var My_channel = \"" + std::to_string(channelNumber) + "\";\n";
  size_t written = 0;
  for (size_t i = 0; i < users.size(); ++i) {
    const std::string id(RecordField(users[i].m_szUserId)), name(RecordField(users[i].m_szName));
    std::string idLiteral, nameLiteral;
    if (HasScriptUnsafeChars(id.c_str()) || HasScriptUnsafeChars(name.c_str()) || !AppendScriptLiteral(idLiteral, id) ||
        !AppendScriptLiteral(nameLiteral, name))
      continue;  // left out; the position stays its own
    AppendLine(script, "CTuser_id", i, idLiteral);
    AppendLine(script, "CTuser_nickname", i, nameLiteral);
    script += "CTuser_level[" + std::to_string(i) + "] = " + std::to_string(users[i].m_nLevel) + ";\n";
    ++written;
  }
  script += "CTuser_count = " + std::to_string(written) + ";\n";
  return script;
}

// --- the user list ---

plat::LResult WebPageUserList::OnMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam,
                                         plat::LParam lParam) {
  if (message != WM_WEBCTRL_USERPICK) return WebPage::OnMessage(window, message, wParam, lParam);
  PostPick(*this, "SelectedUserNickName");
  return 0;
}

void WebPageUserList::OnFrameComplete(const char* address) {
  if (address && std::strstr(address, "gamefind_user_list.asp")) m_bReloadPending = true;
}

void WebPageUserList::OnDocumentComplete() {
  if (!IsAtNavigatedAddress()) return;
  if (IsAtWebHostPage(*this, "/newuserlist/userlists.aspx?myid=")) {
    if (m_bFirstLoad) {
      m_bFirstLoad = m_bReloadPending = false;
      WriteUserList();
    } else {
      // A new document of the list: its bridge is hooked again, or picks on it would reach nobody.
      HookElementClicks(kBridge, WM_WEBCTRL_USERPICK);
      if (m_bReloadPending) {
        m_bReloadPending = false;
        CallPageFunction("ReloadConnUserList");
      }
    }
  }
  PostNotice(WEB_PAGE_LOADED, GetLocation());
}

void WebPageUserList::WriteUserList() {
  const std::string script =
      BuildUserListScript(g_GameData.m_nPlanet + 1, g_GameData.m_nPlanetChannel + 1, g_GameData.m_vChannelUsers);
  if (!SetScriptText("GlobalBlock", script)) return;  // no script element: nothing is written
  HookElementClicks(kBridge, WM_WEBCTRL_USERPICK);
  CallPageFunction("ReloadConnUserList");
}

// --- the music shop ---

plat::LResult WebPageMusicShop::OnMessage(WebCtrlHandle window, uint32_t message, plat::WParam wParam,
                                          plat::LParam lParam) {
  if (message != WM_WEBCTRL_MUSICPICK) return WebPage::OnMessage(window, message, wParam, lParam);
  PostPick(*this, "mid");
  return 0;
}

void WebPageMusicShop::OnDocumentComplete() {
  if (!IsAtNavigatedAddress()) return;
  if (IsAtWebHostPage(*this, "/gamemusic/gamemusic.asp")) {
    HookElementClicks(kBridge, WM_WEBCTRL_MUSICPICK);
    CallPageFunction("jsBuyMusic");
  }
  PostNotice(WEB_PAGE_LOADED, GetLocation());
}

// --- the blank and the generic page ---

void WebPageBlank::OnDocumentComplete() {
  if (IsAtNavigatedAddress()) PostNotice(WEB_BLANK_LOADED, GetLocation());
}

void WebPageGeneric::OnDocumentComplete() {
  if (IsAtNavigatedAddress() || LocationBeginsWith("HTTPS:")) PostNotice(WEB_PAGE_LOADED, GetLocation());
}
