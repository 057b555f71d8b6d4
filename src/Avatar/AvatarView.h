// AvatarView: a player's avatar drawn from up to thirty layered item sprites (body parts, clothes,
// accessories, the instrument) chosen from the player's 25 equipped items and animated in a
// twelve-frame loop. The item manager owns the sprites and picks each item's pose sprite; the view
// keeps the pairs it shows, so that changing one item reloads only that item's sprites.
#pragma once

#include <cstdint>

#include "Controls/Control.h"
#include "Network/PlayerInfo.h"

class DXSurface;

class AvatarView : public Control {
 public:
  static constexpr int kCategories = EQUIP_CATEGORIES;  // 0 to 24
  static constexpr int kLayers = 30;                    // 0 to 23 by category, 24 to 28 extra, 29 never filled
  static constexpr int kFrames = 12;                    // the animation loop
  static constexpr uint32_t kFrameMs = 66;
  static constexpr int kOrderRows = 5;
  static constexpr uint8_t kOrderEnd = 255;  // fills the rest of a layer-order row
  // Where owners put the sprites' own coordinate space: the control's left - 90, top - 60.
  static constexpr int kOriginDx = -90;
  static constexpr int kOriginDy = -60;
  // The part of the sprites' space that is drawn off the play screens.
  static constexpr Rect kDefaultClip = {89, 60, 212, 210};
  static constexpr Rect kCardClip = {89, 60, 213, 210};  // the avatar card's

  AvatarView();
  ~AvatarView() override;

  // A definition with a player record (records built in code) makes a view that takes no input and
  // shows the record (1); one without (layout records) stores the id only and returns 0: the view
  // then has no drawable and shows nothing until SetPlayer or SetAvatar.
  int Init(uint32_t id, intptr_t record) override;
  // Gives up the shown items' sprites, then the control's release.
  int Release() override;
  // Advances the animation by the time passed and draws the layers in the order of the active
  // item's row on the back buffer (whatever the target): whole on the play screens, cut to the clip
  // rectangle elsewhere. Returns 1.
  int Draw(DXSurface* target) override;

  // The control id := the record's id, then SetAvatar (its player record).
  void SetPlayer(const ControlDef& record);
  // Shows the record's equipment (null: nothing). Only the categories whose pair changed reload.
  void SetAvatar(const PlayerInfo* record);

  void SetOrigin(int x, int y) {
    m_nOriginX = x;
    m_nOriginY = y;
  }
  // The origin owners use: the control rectangle's left - 90 and top - 60.
  void SetOriginFromRect() { SetOrigin(m_Rect.left + kOriginDx, m_Rect.top + kOriginDy); }
  int GetOriginX() const { return m_nOriginX; }
  int GetOriginY() const { return m_nOriginY; }
  void SetClipRect(const Rect& clip) { m_ClipRect = clip; }
  const Rect& GetClipRect() const { return m_ClipRect; }

  const ItemPair& GetActiveItem() const { return m_ActiveItem; }
  const ItemPair& GetShownItem(int category) const;
  DXSurface* GetLayer(int layer) const { return layer >= 0 && layer < kLayers ? m_pLayers[layer] : nullptr; }
  int GetCurrentFrame() const { return m_nFrame; }
  float GetFraction() const { return m_fFraction; }
  // The pose code the layers were chosen with.
  uint32_t GetPoseCode() const { return m_nPose; }

  // The category 0 to 24 of a known item, -1 for none (an unknown id, or a category outside 0 to 24).
  static int CategoryOf(uint32_t itemId);
  // The pose code of a model kind and an active item's category: 128 or 64, plus the instrument's.
  static uint32_t PoseCode(uint8_t modelKind, int activeCategory);
  // The layer-order row of an active item's category (guitar 1, bass 2, drum 3, keyboard 4, else 0)
  // and its kLayers entries.
  static int OrderRow(int activeCategory);
  static const uint8_t* LayerOrder(int row);
  // Draws the layers an order row names, first to last, at most kLayers of them: numbers of 30 and
  // above name no layer and are skipped.
  void DrawOrder(const uint8_t* order, int count);

 private:
  void ReleaseShownItems();
  void ClearLayers();
  void Animate();
  void DrawLayer(DXSurface* sprite, bool whole);

  ItemPair m_ActiveItem;               // the record's active item
  ItemPair m_Items[kCategories];       // the shown pair of each category
  DXSurface* m_pLayers[kLayers] = {};  // owned by the item manager
  uint32_t m_nPose = 0;
  int m_nOriginX = 0, m_nOriginY = 0;  // where the sprites' own space starts on the screen
  int m_nFrame = 0;                    // 0 to 11
  uint32_t m_nFrameInterval = kFrameMs;
  uint32_t m_nLastTick = 0;  // tick clock of the last frame step
  float m_fFraction = 0.0f;  // what the steps so far were ahead of (or behind) the time
  Rect m_ClipRect = kDefaultClip;
};

// The state manager's small factory for kind 0x700000: the view with the empty rectangle, the
// owner and its Init with the definition.
Control* CreateOwnedAvatarView(const ControlDef& definition, EventListener* owner);
