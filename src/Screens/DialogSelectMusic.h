// DialogSelectMusic (popup kind 9): the room host's choice of a song. Fifteen songs a page,
// filtered by genre, sorted by date, level, title or play time, coloured by who in the room can
// play them at the chosen difficulty; the details and preview picture of the selected song; the
// difficulty within what the planet and channel allow, the note speed, or a random song from one or
// more level ranges. OK writes the choice into the current room and answers 1; Cancel answers 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Network/SongEntry.h"
#include "Screens/SelectionDialog.h"
#include "Songs/SongSelection.h"

class DXPictureSurface;
class DXSprite;
class DXSurface;

class DialogSelectMusic : public SelectionDialog {
 public:
  static constexpr uint32_t kFirstRow = 0x29017012;  // the fifteen rows: + 0 to 14
  static constexpr uint32_t kOk = 0x29200002;
  static constexpr uint32_t kCancel = 0x29200003;
  static constexpr uint32_t kPrevPage = 0x29200004;
  static constexpr uint32_t kNextPage = 0x29200005;
  static constexpr uint32_t kFirstRange = 0x29200031;  // levels 1-5, 5-9, 9-13, 13+
  static constexpr uint32_t kFirstSort = 0x29200041;   // date, level, title, play time
  static constexpr uint32_t kFirstGenre = 0x29201006;  // genres 0 to 10, then all
  static constexpr uint32_t kFirstDifficulty = 0x29201024;
  static constexpr uint32_t kFirstSpeed = 0x29201027;   // note speeds 0 to 9
  static constexpr uint32_t kFirstDetail = 0x29400035;  // title, artist, maker, notes, BPM
  static constexpr uint32_t kPageLabel = 0x2940003F;
  static constexpr uint32_t kPreview = 0x29500040;
  static constexpr uint32_t kFirstBadge = 0x29500045;
  static constexpr int kRows = songsel::kRowsPerPage;
  static constexpr int kSpeeds = 10;
  static constexpr int kDetails = 5;
  static constexpr int kBarX = 87, kBarY = 49;

  DialogSelectMusic();
  ~DialogSelectMusic() override;
  void Build() override { BuildLayout(POPUP_LAYOUT); }
  int Open(uint32_t popupId, intptr_t arg) override;
  int Release() override;
  int OnKeyboard() override;
  void OnPress(uint32_t controlId) override;
  void OnCommand(uint32_t controlId) override;
  void OnHover(uint32_t controlId) override;
  void OnMove(uint32_t controlId) override;

  // Rebuilds the list from the catalogue: with reset 0 (a player joined or left, a slot was
  // emptied) the page and the clicked row stay, with reset 1 the dialog goes back to the room's song.
  void Refresh(int reset);

  // What the dialog shows, for its owner and the tests.
  bool IsRandomMode() const { return m_nRandomBits != 0; }
  bool IsBlocked() const { return m_bBlocked; }
  int GetPage() const { return m_nPage; }
  int GetPageCount() const { return songsel::PageCount(m_vList.size()); }
  uint32_t GetDifficulty() const { return m_nDifficulty; }
  int GetGenre() const { return m_nGenre; }
  int GetSpeed() const { return m_nSpeed; }
  uint32_t GetRandomBits() const { return m_nRandomBits; }
  int GetCandidateCount() const { return static_cast<int>(m_vCandidates.size()); }
  // The selected song's id; 0 for none.
  uint32_t GetSelectedId() const;
  // The song ids of the displayed list, in order.
  std::vector<uint32_t> GetListIds() const;
  // Whether the preview shows the chart's own picture (not the stand-in).
  bool HasPreviewPicture() const { return m_pPreview != nullptr; }
  static int GetSortType() { return s_nSortType; }
  static bool GetSortAscending() { return s_bSortAscending; }
  // The program-wide sort back to its first state (date, flag clear).
  static void ResetSort();

 private:
  static constexpr int POPUP_LAYOUT = 9;

  const SongEntry* EntryAt(int position) const;
  // Fills the fifteen rows of the current page with colours and badges; sets the blocked flag.
  void ShowPage();
  void ShowPageLabel();
  void ClearPageLabel();
  void ClearDetails();
  void ShowDetails(const SongEntry& entry);
  void ShowPreview(uint32_t songId);
  void ShowNoImage();
  void FreePreview();
  void ShowBadge(int row, const SongEntry* entry);
  // The row's list position when the local player can play its song; -1. Moves the bar, takes the
  // song as the selected one and shows its details.
  int SelectRow(int row);
  // The row itself when everyone can play its song, else the row of the next such song on the page;
  // -1 for none.
  int FirstSelectable(int row) const;
  void SelectFirstSelectable(int row);
  void SelectTab(uint32_t first, int count, uint32_t id);
  void TabsOff(uint32_t first, int count);
  void ChooseDifficulty(uint32_t difficulty);
  void ChooseGenre(int genre);
  void ToggleRange(int range);
  // The four range toggles as the bits stand.
  void ShowRangeButtons();
  void BuildCandidates();
  void ShowRandomInfo();
  void Sort(int type);
  // The remembered song's page and row become current (its row selected from there on).
  void GoToSong(uint32_t songId, bool selectExactly);
  void ChangePage(int delta);
  void MoveUp();
  void MoveDown();
  void Ok();

  std::vector<SongEntry> m_vCopy;  // the catalogue as at the last refresh
  std::vector<int> m_vList;        // indexes into the copy, in display order
  int m_nPage = 0;
  int m_nSelected = -1;    // index into the copy
  int m_nClickedRow = -1;  // the last clicked row
  int m_nKeyRow = 0;       // the row the arrow keys move from
  uint32_t m_nDifficulty = 0;
  int m_nGenre = songsel::kGenreAll;
  int m_nSpeed = 0;
  uint32_t m_nRandomBits = 0;
  std::vector<songsel::RandomCandidate> m_vCandidates;
  int m_nCandidateSongs = 0;
  int m_nPicked = -1;
  bool m_bBlocked = false;
  int m_bRingFlag = 0;
  DXPictureSurface* m_pPreview = nullptr;  // in surface group 0 while shown

  static int s_nSortType;
  static bool s_bSortAscending;
};
