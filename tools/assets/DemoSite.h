// DemoSite: the demo's web folder that the loopback server serves over HTTP: the notice text
// (Patch/b.txt) with its three sections, and the pages the client opens, under the paths it asks
// for: the patch notice page, the channel's user list (its script variables, "ReloadConnUserList",
// the hidden input "SelectedUserNickName" and the element "EventBridge"), the music page
// ("jsBuyMusic", the hidden input "mid", "EventBridge"), and the payment, free-pass, community
// and web-feature pages, which show the form data they were posted (the server puts it in place
// of their marker "<!--posted-->"). Pages are in the game's code page (declared as GBK), so the
// posted bytes show as the game's text.
#pragma once

#include <string>
#include <vector>

namespace assets {

struct DemoSitePage {
  std::string path;  // below the site folder, '/' separated
  std::string html;  // in the game's code page
};

// The notice text in the game's code page, with the light board, lobby and waiting-room sections.
std::string DemoNoticeText();
// The pages of the site.
std::vector<DemoSitePage> DemoSitePages();
// Writes the site into the folder (created when absent); false when a file cannot be written.
bool WriteDemoSite(const std::string& siteFolder);

}  // namespace assets
