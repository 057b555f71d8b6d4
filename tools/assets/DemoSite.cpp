// DemoSite: the notice text and the pages of the demo site.
#include "assets/DemoSite.h"

#include <filesystem>

#include "Platform/Text.h"
#include "assets/DemoSongs.h"
#include "assets/HostFile.h"

namespace assets {

namespace {

constexpr const char* kStyle =
    "body{margin:0;padding:0;font:12px/16px sans-serif;background:#101830;color:#e8ecff}"
    "h1{font-size:14px;line-height:20px;margin:0;padding:2px 6px;background:#24306a}"
    "p{margin:4px 6px}"
    "table{border-collapse:collapse;margin:4px 6px}"
    "th,td{border:1px solid #4a5a90;padding:2px 4px;text-align:left}"
    "ul{list-style:none;margin:0;padding:0;position:absolute;left:0;right:0}"
    "li{height:20px;line-height:20px;padding:0 6px;cursor:pointer;white-space:nowrap;overflow:hidden}"
    "li:hover{background:#34408a}";

// A whole page: the head's script (may be empty) and the body, in the game's code page.
std::string Page(const std::string& title, const std::string& script, const std::string& body) {
  const std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><title>" + title + "</title><style>" +
                           kStyle + "</style>\n" + script + "</head>\n<body>\n" + body + "\n</body></html>\n";
  return plat::Utf8ToCp936(html);
}

// A page that shows the form data it was posted.
std::string FormPage(const std::string& title, const std::string& note) {
  return Page(title, "", "<h1>" + title + "</h1>\n<p>" + note + "</p>\n<form id=\"PostedForm\"><!--posted--></form>");
}

std::string PatchNoticePage() {
  return Page("Notice", "",
              "<h1>公告 Notice</h1>\n"
              "<p id=\"NoticeText\">Welcome to the demo server. Choose a planet and a channel to play.</p>\n"
              "<p>欢迎来到演示服务器!</p>");
}

// The channel's users as the client writes them into GlobalBlock, drawn as rows of 20 pixels
// under a line of 24; a click on a row picks that user.
std::string UserListPage() {
  const std::string script =
      "<script>\n"
      "var My_planet = \"\", My_channel = \"\";\n"
      "var CTuser_id = [], CTuser_nickname = [], CTuser_level = [], CTuser_count = 0;\n"
      "</script>\n"
      "<script id=\"GlobalBlock\"></script>\n"
      "<script>\n"
      "function PickUser(i) {\n"
      "  document.getElementById(\"SelectedUserNickName\").value = CTuser_nickname[i];\n"
      "  document.getElementById(\"EventBridge\").click();\n"
      "}\n"
      "function ReloadConnUserList() {\n"
      "  document.getElementById(\"Where\").textContent =\n"
      "      \"Planet \" + My_planet + \" Ch. \" + My_channel + \" (\" + CTuser_count + \")\";\n"
      "  var list = document.getElementById(\"UserList\");\n"
      "  list.textContent = \"\";\n"
      "  CTuser_id.forEach(function (id, i) {\n"
      "    var row = document.createElement(\"li\");\n"
      "    row.id = \"user\" + i;\n"
      "    row.textContent = CTuser_nickname[i] + \"  Lv.\" + CTuser_level[i];\n"
      "    row.onclick = function () { PickUser(i); };\n"
      "    list.appendChild(row);\n"
      "  });\n"
      "}\n"
      "</script>\n";
  return Page("Users", script,
              "<h1 id=\"Where\" style=\"position:absolute;top:0;left:0;right:0;height:20px\">Users</h1>\n"
              "<ul id=\"UserList\" style=\"top:24px\"></ul>\n"
              "<input type=\"hidden\" id=\"SelectedUserNickName\" name=\"SelectedUserNickName\" value=\"\">\n"
              "<span id=\"EventBridge\"></span>");
}

// The songs the client posted (mids), drawn as rows of 20 pixels under a line of 24; a click on a
// row picks that song.
std::string MusicPage() {
  std::string titles;
  for (uint32_t id : DemoSongIds()) {
    if (!titles.empty()) titles += ", ";
    titles += "\"" + std::to_string(id) + "\": \"" + DemoSongTitle(id) + "\"";
  }
  const std::string script =
      "<script>\n"
      "var SongTitles = {" +
      titles +
      "};\n"
      "function PickSong(id) {\n"
      "  document.getElementById(\"mid\").value = id;\n"
      "  document.getElementById(\"EventBridge\").click();\n"
      "}\n"
      "function jsBuyMusic() {\n"
      "  var posted = document.getElementById(\"posted-mids\");\n"
      "  var ids = posted ? (posted.textContent.match(/[0-9]+/g) || []) : [];\n"
      "  var list = document.getElementById(\"SongList\");\n"
      "  list.textContent = \"\";\n"
      "  ids.forEach(function (id) {\n"
      "    var row = document.createElement(\"li\");\n"
      "    row.id = \"song\" + id;\n"
      "    row.textContent = id + \"  \" + (SongTitles[id] || \"Song\");\n"
      "    row.onclick = function () { PickSong(id); };\n"
      "    list.appendChild(row);\n"
      "  });\n"
      "  document.getElementById(\"Heading\").textContent = \"Music shop (\" + ids.length + \")\";\n"
      "}\n"
      "</script>\n";
  return Page("Music", script,
              "<h1 id=\"Heading\" style=\"position:absolute;top:0;left:0;right:0;height:20px\">Music shop</h1>\n"
              "<ul id=\"SongList\" style=\"top:24px\"></ul>\n"
              "<input type=\"hidden\" id=\"mid\" name=\"mid\" value=\"\">\n"
              "<span id=\"EventBridge\"></span>\n"
              "<div style=\"display:none\"><!--posted--></div>");
}

}  // namespace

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

std::vector<DemoSitePage> DemoSitePages() {
  const std::string paid = "The demo takes no money: what the game sent is below. Confirm in the game.";
  const std::string shown = "What the game sent:";
  return {
      {"patch/a.html", PatchNoticePage()},
      {"newuserlist/userlists.aspx", UserListPage()},
      {"gamemusic/gamemusic.asp", MusicPage()},
      // The payment screen's pages, the cash charge's billing page included.
      {"payment/payment_input.asp", FormPage("Payment", paid)},
      {"gift/gift_input.asp", FormPage("Gift", paid)},
      {"Rivva_mall/cash_hp.asp", FormPage("Cash charge", paid)},
      // The free-pass screen's card payment and coupon pages.
      {"kxzine/settle/kxcard_game/payment_input.asp", FormPage("Free pass card", paid)},
      {"gameboard/coupon/gameboard_kxcard_coupon.asp", FormPage("Free pass coupon", shown)},
      // The community screen's six pages; the front page is the site's root.
      {"gameboard/gameboard_kxjjang.asp", FormPage("Board", shown)},
      {"gameboard/gameboard_musicranking_day.asp", FormPage("Ranking of the day", shown)},
      {"cvne/approvedid.php", FormPage("Approved ids", shown)},
      {"cvne/statistic.php", FormPage("Statistics", shown)},
      {"index.html", FormPage("Community", shown)},
      {"ranking-mission", FormPage("Ranking mission", shown)},
      // The web-feature screen's page.
      {"Sonorath/main/entrance.asp", FormPage("Entrance", shown)},
  };
}

bool WriteDemoSite(const std::string& siteFolder) {
  const std::filesystem::path root(siteFolder);
  std::error_code ec;
  std::filesystem::create_directories(root / "Patch", ec);
  if (ec || !WriteHostFile((root / "Patch" / "b.txt").string(), DemoNoticeText())) return false;
  for (const DemoSitePage& page : DemoSitePages()) {
    const std::filesystem::path file = root / page.path;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec || !WriteHostFile(file.string(), page.html)) return false;
  }
  return true;
}

}  // namespace assets
