// Installation: the archives and layout scripts of an installation folder.
#include "assets/Installation.h"

#include <filesystem>

#include "assets/ArchiveWriter.h"
#include "assets/DemoChannel.h"
#include "assets/DemoPlay.h"
#include "assets/DemoScreens.h"
#include "assets/DemoItems.h"
#include "assets/LayoutWriter.h"
#include "Controls/ControlIds.h"
#include "Vocabulary/StateIds.h"
#include "assets/PlaySheets.h"
#include "assets/WordListWriter.h"

namespace assets {

namespace {

// Fills an installation folder: it makes the image directory, writes the interface, play and
// avatar archives that the options ask for, and ends with an empty song catalogue. Layout records
// come from the demo builders where one knows the screen or popup, otherwise from a placeholder
// named from these tables. The first failure returns false and leaves the files already written in
// place. Names are found at id minus 1, so their order must follow the screen ids.
const char* const kScreenNames[18] = {
    "SCREEN_LOGIN",      "SCREEN_PLANET",      "SCREEN_LOBBY",   "SCREEN_ITEM_SHOP", "SCREEN_MY_ITEMS",
    "SCREEN_WAITING",    "SCREEN_RESULT",      "SCREEN_INTRO",   "SCREEN_CHANNEL",   "SCREEN_MUSIC_SHOP",
    "SCREEN_PLAY",       "SCREEN_TUTORIAL",    "SCREEN_PAYMENT", "SCREEN_COMMUNITY", "SCREEN_FREEPASS_PAYMENT",
    "SCREEN_PLAY_ALBUM", "SCREEN_PLAY_COUPLE", "SCREEN_SONORATH"};

// Indexed by popup kind minus 1, so a new kind needs its name at the matching place.
const char* const kPopupNames[22] = {
    "POPUP_MESSAGE",      "POPUP_CONFIRM",        "POPUP_CONFIRM_ALT",  "POPUP_ALBUM_BROWSER", "POPUP_CREATE_ROOM",
    "POPUP_CONFIRM_TEXT", "POPUP_KEY_CONFIG",     "POPUP_SOUND_OPTION", "POPUP_SELECT_MUSIC",  "POPUP_ROOM_PASSWORD",
    "POPUP_INFO_PANEL",   "POPUP_WHISPER_TARGET", "POPUP_ALBUM_INFO",   "POPUP_SELECT_ALBUM",  "POPUP_WAIT",
    "POPUP_ROOM_NAME",    "POPUP_PAGE_VIEWER",    "POPUP_RECORD_LIST",  "POPUP_ITEM_INFO",     "POPUP_DISPLAY_OPTION",
    "POPUP_ANNOUNCER",    "POPUP_NOTE_SPEED"};

// The layout of a screen the client builds; for one still to come, a record with one placeholder
// definition: the owner's background image, rectangle 1.
LayoutRecord ScreenRecord(int screen) {
  LayoutRecord record;
  // Each builder returns true once it has filled the record, and the first to do so ends the
  // search.
  if (DemoScreenRecord(screen, record) || DemoChannelRecord(screen, record) || DemoPlanetRecord(screen, record))
    return record;
  record.label = "STATE";
  record.name = kScreenNames[screen - 1];
  record.key = static_cast<uint32_t>(screen);
  // The owner code of the control ids: every play screen shares 0x1B.
  const uint32_t owner = screen == SCREEN_SONORATH ? 0x51u : (IsPlayScreen(screen) ? 0x1Bu : 0x10u + screen);
  // The id packs the owner into the high byte, then the kind bits, then the rectangle number.
  // Screen 13, which is no play screen, gets owner 0x10 + 13 = 0x1D.
  record.defs.push_back({owner << 24 | KIND_IMAGE | 1u, "Background.kxs"});
  return record;
}

LayoutRecord PopupRecord(int kind) {
  LayoutRecord record;
  if (DemoPopupRecord(kind, record)) return record;
  record.label = "DIALOG";
  record.name = kPopupNames[kind - 1];
  record.key = static_cast<uint32_t>(kind);
  // Two owner ranges: kinds 1 to 15 give 0x21 to 0x2F, and kind 16 starts again at 0x81, so kind
  // 22 gives 0x87.
  const uint32_t owner = kind <= 15 ? 0x20u + kind : 0x80u + (kind - 15);
  record.defs.push_back({owner << 24 | KIND_IMAGE | 1u, "Popup_Frame.kxs"});
  return record;
}

}  // namespace

const char* ScreenLayoutName(int screen) {
  // The range test comes before the lookup, so an id outside the table yields an empty string,
  // never null.
  return screen >= SCREEN_LOGIN && screen <= SCREEN_SONORATH ? kScreenNames[screen - 1] : "";
}
const char* PopupLayoutName(int kind) {
  return kind >= POPUP_MESSAGE && kind <= POPUP_NOTE_SPEED ? kPopupNames[kind - 1] : "";
}

bool WriteInstallation(const std::string& folder, const InstallationOptions& options) {
  std::error_code ec;
  // With the error code, failure is reported here instead of thrown; a directory that already
  // exists is no error, so an installation can be written over an older one.
  std::filesystem::create_directories(std::filesystem::path(folder) / "Image", ec);
  if (ec) return false;
  const std::string image = (std::filesystem::path(folder) / "Image").string();

  if (options.interfaceArchive) {
    LayoutScript script;
    script.comment = "interface layouts";
    // Every screen and popup gets a record, in id order, whether a demo builder knows it or the
    // placeholder stands in.
    for (int screen = SCREEN_LOGIN; screen <= SCREEN_SONORATH; ++screen) script.states.push_back(ScreenRecord(screen));
    for (int kind = POPUP_MESSAGE; kind <= POPUP_NOTE_SPEED; ++kind) script.dialogs.push_back(PopupRecord(kind));
    ArchiveWriter archive;
    archive.AddFile("abusedata.kxs", WriteWordList(options.abuseWords));
    AddDemoInterfaceFiles(archive);
    AddDemoChannelFiles(archive);
    archive.AddFile("AlbumList.kxs", DemoAlbumList());
    archive.SetTable("Interface.txt", WriteLayout(script));
    // The archive is written out only after its files and layout table have been added; a failure
    // here skips the archives that follow.
    if (!archive.WriteTo(image + "/Interface1.vqi")) return false;
  }

  if (options.playArchive) {
    // The play archive's layouts fill the screen table from the room play screen on, up to couple
    // play (the records of the screens between them are the interface archive's own).
    LayoutScript script;
    script.comment = "play layouts";
    for (int screen = SCREEN_PLAY; screen <= SCREEN_PLAY_COUPLE; ++screen) {
      LayoutRecord record;
      // A screen the play builder does not know falls back to the same record the interface
      // archive would hold.
      if (!DemoPlayRecord(screen, record)) record = ScreenRecord(screen);
      script.states.push_back(record);
    }
    ArchiveWriter archive;
    for (auto& [name, data] : PlaySheetEntries()) archive.AddFile(name, std::move(data));
    AddDemoPlayFiles(archive);
    archive.SetTable("Playing.txt", WriteLayout(script));
    if (!archive.WriteTo(image + "/Playing1.vqi")) return false;
  }

  // The avatar archive is attempted only when asked for, and its failure returns before the
  // catalogue is written.
  if (options.avatarArchive && !WriteAvatarArchive(image + "/Avatar.vqa")) return false;
  // The catalogue does not depend on the options: even with all three archives off, it is still
  // written.
  return WriteEmptySongCatalogue(image);
}

}  // namespace assets
