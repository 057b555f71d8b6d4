// DialogSelectAlbum (popup kind 14): the album room host's choice of an album and note speed. The
// current planet's albums fifteen to a page, sortable by id, name, level and number of songs,
// coloured by whether everyone in the room can play all their songs; the selected album's picture,
// name, difficulty, song count, price and songs. OK writes album, difficulty and note speed into
// the current room and answers 1; Cancel answers 0 and leaves the room as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "Network/SongEntry.h"
#include "Screens/SelectionDialog.h"
#include "Songs/SongSelection.h"

class DXSprite;

class DialogSelectAlbum : public SelectionDialog {
 public:
  static constexpr uint32_t kOk = 0x2E200002;
  static constexpr uint32_t kCancel = 0x2E200003;
  static constexpr uint32_t kFirstHeader = 0x2E200004;  // album id, name, level, number of songs
  static constexpr uint32_t kPrevPage = 0x2E200008;
  static constexpr uint32_t kNextPage = 0x2E200009;
  static constexpr uint32_t kPicture = 0x2E50000A;
  static constexpr uint32_t kSpeed9 = 0x2E20100B;      // speed index 9
  static constexpr uint32_t kFirstSpeed = 0x2E20100C;  // speed indices 0 to 8
  static constexpr uint32_t kPageLabel = 0x2E400015;
  static constexpr uint32_t kPlanetPicture = 0x2E500016;
  static constexpr uint32_t kFirstRow = 0x2E017017;  // the fifteen rows: + 0 to 14
  static constexpr uint32_t kName = 0x2E40002A;
  static constexpr uint32_t kClassIcon = 0x2E50002B;
  static constexpr uint32_t kCount = 0x2E40002C;
  static constexpr uint32_t kPrice = 0x2E40002D;
  static constexpr uint32_t kFirstSong = 0x2E40002E;      // songs 1 to 10: + 0 to 9
  static constexpr uint32_t kFirstSongIcon = 0x2E500038;  // their difficulty icons
  static constexpr int kRows = songsel::kRowsPerPage;
  static constexpr int kBarX = 133, kBarY = 54;

  DialogSelectAlbum();
  ~DialogSelectAlbum() override;
  void Build() override { BuildLayout(kLayout); }
  int Open(uint32_t popupId, intptr_t arg) override;
  int OnKeyboard() override;
  void OnPress(uint32_t controlId) override;
  void OnCommand(uint32_t controlId) override;

  // The room's album looked up again and its page shown; 0 when the list does not hold it.
  int Refresh();

  int GetAlbumCount() const { return static_cast<int>(m_vAlbums.size()); }
  uint32_t GetPage() const { return m_nPage; }
  int GetLastPage() const { return m_nLastPage; }
  int GetSelectedIndex() const { return m_nSelected; }
  uint32_t GetSelectedId() const { return m_nSelectedId; }
  int GetSpeed() const { return m_nSpeed; }
  bool IsPlayable() const { return m_bPlayable != 0; }
  uint32_t GetCurrentRow() const { return m_nCurrentRow; }
  std::vector<uint32_t> GetListIds() const;

 private:
  static constexpr int kLayout = 14;

  // The current row id of the selected album (its page becomes current); 0.
  uint32_t FindCurrent();
  void FillPage();
  int SelectRow(uint32_t rowId);
  void ChangePage(int delta);
  void Sort(int column);
  void Ok();
  void ShowAlbumPicture(const AlbumRecord& album);
  void ShowIcon(uint32_t id, int frame);
  void SetOutlined(uint32_t id, const char* text, uint32_t colour, bool outline);

  std::vector<AlbumRecord> m_vAlbums;  // the planet's list as at construction
  uint32_t m_aSortFlags[4] = {};
  uint32_t m_nPage = 0;
  int32_t m_nLastPage = 0;
  uint32_t m_nCurrentRow = 0;
  int32_t m_nSelected = 0;
  uint32_t m_nSelectedId = 0;
  int m_nSpeed = 0;
  int32_t m_bPlayable = 1;
};
