// The album pages: DialogAlbumInfo (popup kind 13) shows the album of the current planet that its
// text names; DialogAlbumBrowser (popup kind 4) pages through all albums of the planet. Both show
// the album's name with its price, its number of songs, its difficulty and its ten songs, each
// coloured by whether the player can play it. Neither answers its owner.
#pragma once

#include <cstdint>
#include <vector>

#include "Network/SongEntry.h"
#include "Screens/Dialog.h"

class AlbumPageDialog : public Dialog {
 public:
  // The ids of one dialog's page; the ten song labels follow the first one.
  struct Ids {
    int layout;
    uint32_t close, name, count, icon, firstSong;
  };

  int Open(uint32_t popupId, intptr_t arg) override;
  int Process() override { return 0; }
  void Build() override { BuildLayout(m_Ids.layout); }
  void OnPress(uint32_t controlId) override {}
  void OnCommand(uint32_t controlId) override;
  // Escape acts as the close button.
  int OnKeyboard() override;

 protected:
  explicit AlbumPageDialog(const Ids& ids);
  // The name, count, difficulty icon and song labels from the record.
  void FillPage(const AlbumRecord& album);
  // Effect 1 and the request to close; no result.
  void Close();

  Ids m_Ids;
};

class DialogAlbumInfo : public AlbumPageDialog {
 public:
  static constexpr Ids kIds = {13, 0x2D200002, 0x2D400003, 0x2D400004, 0x2D500005, 0x2D400006};

  DialogAlbumInfo();
  // The album id, as the text's decimal number.
  void SetParam(const char* text) override;
  int Open(uint32_t popupId, intptr_t arg) override;
  // A new album id from the text, and its page (the waiting room calls it when the room's album
  // changes).
  void SetAlbum(const char* text);
  uint32_t GetAlbumId() const { return m_nAlbumId; }

 private:
  // The album of the current planet with that id, when it has songs.
  void Show();

  uint32_t m_nAlbumId = 0;
};

class DialogAlbumBrowser : public AlbumPageDialog {
 public:
  static constexpr Ids kIds = {4, 0x24200002, 0x24400003, 0x24400004, 0x24500005, 0x24400006};
  static constexpr uint32_t kNext = 0x24200010;
  static constexpr uint32_t kPrev = 0x24200011;

  DialogAlbumBrowser();
  int Open(uint32_t popupId, intptr_t arg) override;
  void OnCommand(uint32_t controlId) override;
  int GetIndex() const { return m_nIndex; }
  int GetAlbumCount() const { return static_cast<int>(m_vAlbums.size()); }

 private:
  void Step(int delta);

  std::vector<AlbumRecord> m_vAlbums;  // the planet's albums as at construction
  int32_t m_nIndex = 0;
};
