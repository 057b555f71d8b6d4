// ShopCart: what the player is about to buy or give (avatar items, songs, item sets) with the two
// price totals, the pruning of what may not be bought now, and the payment page's query string;
// and the payment target the payment screen reads. One object, g_pShopCart, made by the
// application object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum : int32_t { CART_ITEM = 0, CART_SONG = 1, CART_SET = 2 };
// Sets 5 to 8 are sold for gems, every other set for cash.
inline bool IsGemSet(uint32_t id) { return id >= 5 && id <= 8; }
constexpr size_t CART_NAME_SIZE = 256;
constexpr size_t CART_SONG_TITLE_BYTES = 20;  // a longer song title is cut and ends in ".."

struct CartEntry {
  int32_t m_nKind = CART_ITEM;
  uint32_t m_nId = 0;
  uint32_t m_nCashPrice = 0;
  uint32_t m_nGemPrice = 0;
  char m_szName[CART_NAME_SIZE] = {};  // cut at a character boundary
  uint8_t m_byGender = 0;              // 0 female, 1 male, 2 both (songs 0)
};

class ShopCart {
 public:
  ShopCart() { m_vEntries.reserve(22); }

  // No entries, totals and content kind 0; the gift flag stays.
  void Clear();
  // False when an entry of that kind and id is there, or the id names nothing of its kind.
  bool Add(int32_t kind, uint32_t id);
  bool Remove(int32_t kind, uint32_t id);
  // The entry at index (checked at both ends); null outside.
  const CartEntry* GetEntry(int index) const;
  int GetCount() const { return static_cast<int>(m_vEntries.size()); }
  int CountItems() const { return CountKind(CART_ITEM); }
  int CountSongs() const { return CountKind(CART_SONG); }
  int CountSets() const { return CountKind(CART_SET); }
  uint32_t GetCashTotal() const { return m_nCashTotal; }
  uint32_t GetGemTotal() const { return m_nGemTotal; }
  void SetGiftFlag(int32_t value) { m_nGiftFlag = value; }
  int32_t GetGiftFlag() const { return m_nGiftFlag; }
  // 0 items or sets only, 1 songs only, 3 both; an empty cart keeps the last value.
  int32_t GetContentKind();
  // Removes what may not be bought now; the number of entries left.
  int Prune();
  // Removes the items and sets of the single gender opposite to the given one; entries left.
  int RemoveByGender(uint8_t gender);
  void SetPaymentTarget(int32_t mode, int32_t returnScreen);
  // "&aid1=501&aid2=733&sid1=12&tid1=6": items, then songs, then sets, numbered from 1 per kind.
  std::string BuildQuery() const;

 private:
  int CountKind(int32_t kind) const;
  void Recompute();
  template <typename Pred>
  void RemoveIf(Pred pred);

  std::vector<CartEntry> m_vEntries;  // in order of addition
  uint32_t m_nCashTotal = 0;
  uint32_t m_nGemTotal = 0;
  int32_t m_nContentKind = 0;
  int32_t m_nGiftFlag = 0;
};

extern ShopCart* g_pShopCart;
// The payment target: the payment mode and the screen the payment returns to (the item shop).
extern int32_t g_nPaymentMode;
extern int32_t g_nPaymentReturnScreen;

// The first piece of a text cut into pieces that end at the first character boundary at or beyond
// n bytes (the whole text when it is not longer).
std::string FirstPieceByBytes(const std::string& text, size_t n);
