// The shops' rows and cards: the cart rows of the item and music shops (PriceRow, sub-kind 0xB000),
// the transfer rows of the my-items screen (ItemRow, 0xC000) and the item shop's set cards with an
// avatar wearing the set (AvatarCard, 0xD000).
#pragma once

#include <cstdint>
#include <string>

#include "Avatar/ShopCart.h"
#include "Network/GameData.h"
#include "Screens/GameWidget.h"

struct SetRecord;

// The pressed highlight of both rows: child 4 shows 1 at rest, 2 under the cursor, 3 pressed there.
class HighlightRow : public GameWidget {
 public:
  // Presses and releases inside child 4 go to the owner.
  int OnMouse(int x, int y) override;
  // Not shown: the kind icon and highlight blank, the index, name and text labels empty.
  void Clear();
  bool IsShown() const { return m_bShown != 0; }

 protected:
  void UpdateFrames() override;

  int32_t m_bShown = 0;
};

// Children: 0 the index, 1 the kind icon, 2 the name, 3 the price, 4 the highlight.
class PriceRow : public HighlightRow {
 public:
  void SetChildren(Control** children, const UiNode* group) override;
  // A copy of the cart entry, shown with its running number.
  void SetEntry(const CartEntry& entry, int index);
  int32_t GetEntryKind() const { return m_Entry.m_nKind; }
  uint32_t GetEntryValue() const { return m_Entry.m_nId; }
  // The price text of an entry ("%8dM" cash, "%8dG" gems by kind); empty when it has none.
  static std::string PriceText(const CartEntry& entry);

 private:
  CartEntry m_Entry;
};

// Children: 0 the index, 1 the kind icon, 2 the name, 3 the record's text, 4 the highlight.
class ItemRow : public HighlightRow {
 public:
  void SetChildren(Control** children, const UiNode* group) override;
  // A copy of the transfer record, shown with its running number (1-based). An item shows its
  // name and category caption, a song its title; a record that names nothing known shows no name.
  void SetItem(const TransferRecord& record, int index);
  // The running number - 1.
  int GetIndex() const { return m_nIndex; }

 private:
  TransferRecord m_Record;
  int32_t m_nIndex = -1;
  std::string m_strName;  // what the name label shows
};

// What an avatar card shows: the owner's key (the set id in the item shop), up to 15 items and a
// name.
struct AvatarCardInfo {
  static constexpr int kItems = 15;
  uint32_t m_nKey = 0;
  uint32_t m_aItems[kItems] = {};
  uint32_t m_nItemCount = 0;  // only the first 15 are ever read
  std::string m_strName;

  // The set's id, items and name.
  static AvatarCardInfo FromSet(const SetRecord& set);
};

// Children: 0 the frame, 1 the avatar view, 2 the name, 3 to 7 the item names, 8 the information
// area, 9 and 10 the two inner buttons.
class AvatarCard : public GameWidget {
 public:
  static constexpr int kItemNames = 5;

  int OnMouse(int x, int y) override;
  void SetChildren(Control** children, const UiNode* group) override;
  // Shows the record (null: empty): an avatar of the model kind wearing the record's items.
  void SetInfo(const AvatarCardInfo* record, uint8_t modelKind);
  // The inner button pressed last: 1 or 2 (0 before any).
  int GetPressedButton() const { return m_nPressedButton; }
  uint32_t GetOwnerKey() const { return m_bFilled ? m_nOwnerKey : 0; }
  Rect GetInfoRect() const;
  bool IsFilled() const { return m_bFilled != 0; }

 protected:
  void UpdateFrames() override;

 private:
  int32_t m_bFirstPressed = 0, m_bSecondPressed = 0;
  int32_t m_bFilled = 0;
  int32_t m_nPressedButton = 0;
  uint32_t m_nOwnerKey = 0;
};
