// AvatarView: the shown items and their layers, the pose code, the frame clock and the layered
// drawing.
#include "Avatar/AvatarView.h"

#include <algorithm>
#include <cmath>

#include "Avatar/ItemMgr.h"
#include "Display/DXSurface.h"
#include "Utility/AppServices.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

// Equipment categories that change the pose and the layer order.
constexpr int kHat = 6;
constexpr int kKeyboard = 15;
constexpr int kGuitar = 16;
constexpr int kDrum = 17;
constexpr int kBass = 18;
constexpr int kTop = 19;
// Layers filled by category 0 to 23 each; the extra layers follow.
constexpr int kCategoryLayers = 24;
constexpr int kHatBack = 24;         // the hat's second sprite
constexpr int kInstrumentBack = 25;  // an instrument's second sprite
constexpr int kTopExtra = 26;        // three more sprites of the top: 26, 27 and 28
// Variants of a pose code.
constexpr uint32_t kVariant1 = 256, kVariant2 = 512, kVariant3 = 1024;

constexpr uint8_t E = AvatarView::kOrderEnd;

// The order in which the layers are drawn, one row per instrument (none, guitar, bass, drum,
// keyboard). The drum row draws the drumsticks and the drum (layers 4 and 17), which the others
// leave out; the guitar, bass and keyboard rows draw their instrument between the arms.
constexpr uint8_t kLayerOrder[AvatarView::kOrderRows][AvatarView::kLayers] = {
    {29, 11, 20, 24, 28, 0, 14, 13, 10, 1, 3, 2, 19, 26, 27, 9, 12, 5, 8, 7, 6, 23, 21, 22, 25, E, E, E, E, E},
    {29, 11, 20, 24, 28, 0, 14, 13, 10, 1, 26, 19, 16, 25, 3, 2, 27, 9, 12, 5, 8, 7, 6, 23, 21, 22, E, E, E, E},
    {29, 11, 20, 24, 28, 0, 14, 13, 10, 1, 26, 19, 18, 25, 3, 2, 27, 9, 12, 5, 8, 7, 6, 23, 21, 22, E, E, E, E},
    {29, 11, 20, 24, 28, 0, 14, 13, 10, 1, 3, 2, 19, 26, 27, 9, 12, 5, 8, 7, 6, 23, 4, 17, 21, 25, 22, E, E, E},
    {29, 11, 20, 24, 28, 0, 14, 13, 10, 19, 15, 25, 1, 3, 2, 26, 27, 9, 12, 5, 8, 7, 6, 23, 21, 22, E, E, E, E},
};

bool IsPlayScreenCurrent() {
  AppServices* app = GetAppServices();
  return app != nullptr && IsPlayScreen(app->GetCurrentScreen());
}

}  // namespace

AvatarView::AvatarView() {
  if (g_pTickTimer != nullptr) m_nLastTick = g_pTickTimer->GetTime();
}

AvatarView::~AvatarView() {
  // A view that was never released still gives its sprite holds back.
  ReleaseShownItems();
}

int AvatarView::Init(uint32_t id, intptr_t record) {
  const ControlDef* definition = RecordOf(record);
  if (definition == nullptr || definition->player == nullptr) {
    m_nGroupId = id;
    return 0;
  }
  Control::Init(id, record);
  EnableInputQueues(0, 0);
  SetAvatar(definition->player);
  return 1;
}

int AvatarView::Release() {
  ReleaseShownItems();
  m_ActiveItem = ItemPair{};
  ClearLayers();
  return Control::Release();
}

void AvatarView::SetPlayer(const ControlDef& record) {
  m_nGroupId = record.id;
  SetAvatar(record.player);
}

const ItemPair& AvatarView::GetShownItem(int category) const {
  static const ItemPair kNone;
  return category >= 0 && category < kCategories ? m_Items[category] : kNone;
}

void AvatarView::ReleaseShownItems() {
  for (ItemPair& pair : m_Items) {
    if (pair.m_nId != 0) g_ItemMgr.ReleaseItemSprites(pair.m_nId);
    pair = ItemPair{};
  }
}

void AvatarView::ClearLayers() {
  for (DXSurface*& layer : m_pLayers) layer = nullptr;
}

int AvatarView::CategoryOf(uint32_t itemId) {
  if (itemId == 0) return -1;
  const int category = g_ItemMgr.GetItemCategory(itemId);
  return category >= 0 && category < kCategories ? category : -1;
}

uint32_t AvatarView::PoseCode(uint8_t modelKind, int activeCategory) {
  uint32_t pose = modelKind != 0 ? 128 : 64;
  switch (activeCategory) {
    case kKeyboard:
      pose += 0x18;
      break;
    case kGuitar:
      pose += 0x08;
      break;
    case kDrum:
      pose += 0x20;
      break;
    case kBass:
      pose += 0x10;
      break;
    default:
      break;
  }
  return pose;
}

int AvatarView::OrderRow(int activeCategory) {
  switch (activeCategory) {
    case kGuitar:
      return 1;
    case kBass:
      return 2;
    case kDrum:
      return 3;
    case kKeyboard:
      return 4;
    default:
      return 0;
  }
}

const uint8_t* AvatarView::LayerOrder(int row) { return kLayerOrder[row >= 0 && row < kOrderRows ? row : 0]; }

void AvatarView::SetAvatar(const PlayerInfo* record) {
  if (record == nullptr) {
    ReleaseShownItems();
    m_ActiveItem = ItemPair{};
    ClearLayers();
    return;
  }
  ArchiveAccess* archives = GetArchiveAccess();
  if (archives != nullptr) archives->OpenArchive(ITEM_SPRITE_ARCHIVE);
  for (int i = 0; i < kCategories; ++i) {
    const ItemPair& wanted = record->m_aEquip[i];
    ItemPair& shown = m_Items[i];
    if (wanted.m_nId == shown.m_nId && wanted.m_nExtra == shown.m_nExtra) continue;
    if (shown.m_nId != 0) g_ItemMgr.ReleaseItemSprites(shown.m_nId);
    if (wanted.m_nId != 0) g_ItemMgr.LoadItemSprites(wanted.m_nId);
    shown = wanted;
  }
  m_ActiveItem = record->m_nActiveItem;
  m_nPose = PoseCode(record->m_byModelKind, CategoryOf(m_ActiveItem.m_nId));

  auto sprite = [](uint32_t id, uint32_t pose) { return id != 0 ? g_ItemMgr.GetItemSprite(id, pose) : nullptr; };
  ClearLayers();
  for (int i = 0; i < kCategoryLayers; ++i) {
    const uint32_t id = m_Items[i].m_nId;
    m_pLayers[i] = sprite(id, m_nPose);
    if (i == kHat) m_pLayers[kHatBack] = sprite(id, m_nPose + kVariant3);
    // Every instrument category writes the instrument's second layer; the last, the bass, stays.
    if (i >= kKeyboard && i <= kBass) m_pLayers[kInstrumentBack] = sprite(id, m_nPose + kVariant3);
    if (i == kTop) {
      m_pLayers[kTopExtra] = sprite(id, m_nPose + kVariant1);
      m_pLayers[kTopExtra + 1] = sprite(id, m_nPose + kVariant2);
      m_pLayers[kTopExtra + 2] = sprite(id, m_nPose + kVariant3);
    }
  }
  if (archives != nullptr) archives->CloseArchive(ITEM_SPRITE_ARCHIVE);
}

void AvatarView::Animate() {
  if (g_pTickTimer == nullptr) return;
  const uint32_t before = m_nLastTick;
  if (!g_pTickTimer->Elapsed(m_nLastTick, m_nFrameInterval, 1)) return;
  // One frame per 66 ms on average, whatever the frame rate: the steps round the time passed and
  // keep what they were ahead or behind.
  const float q = static_cast<float>(g_pTickTimer->GetTime() - before) / static_cast<float>(m_nFrameInterval);
  const float n = std::ceil(q + m_fFraction - 0.5f);
  m_fFraction = q + m_fFraction - n;
  const int64_t next = (static_cast<int64_t>(m_nFrame) + static_cast<int64_t>(n)) % kFrames;
  m_nFrame = static_cast<int>(next < 0 ? next + kFrames : next);
}

void AvatarView::DrawLayer(DXSurface* sprite, bool whole) {
  sprite->SetFrame(m_nFrame);
  const int x = plat::AddClamped(m_nOriginX, 1), y = m_nOriginY;
  if (whole) {
    sprite->Draw(nullptr, x, y);
    return;
  }
  // Off the play screens only the part of the frame inside the clip rectangle (in the sprites' own
  // space) is drawn; what is cut at the left and top moves the destination along.
  const ImageFrameEntry* entry = sprite->GetFrameEntry(-1);
  if (entry == nullptr) return;
  const int left = entry->x, top = entry->y;
  const int right = left + entry->width, bottom = top + entry->height;
  const int cutLeft = std::max(left, m_ClipRect.left), cutTop = std::max(top, m_ClipRect.top);
  const int cutRight = std::min(right, m_ClipRect.right), cutBottom = std::min(bottom, m_ClipRect.bottom);
  if (cutRight <= cutLeft || cutBottom <= cutTop) return;
  const plat::Rect source{cutLeft - left, cutTop - top, cutRight - left, cutBottom - top};
  sprite->Draw(nullptr, plat::AddClamped(x, source.left), plat::AddClamped(y, source.top), &source);
}

void AvatarView::DrawOrder(const uint8_t* order, int count) {
  const bool whole = IsPlayScreenCurrent();
  for (int i = 0; i < count && i < kLayers; ++i) {
    const int layer = order[i];
    // Numbers beyond the thirty layers (the row's filler among them) name nothing.
    if (layer >= kLayers) continue;
    if (DXSurface* sprite = m_pLayers[layer]) DrawLayer(sprite, whole);
  }
}

int AvatarView::Draw(DXSurface* target) {
  Animate();
  DrawOrder(LayerOrder(OrderRow(CategoryOf(m_ActiveItem.m_nId))), kLayers);
  return 1;
}

Control* CreateOwnedAvatarView(const ControlDef& definition, EventListener* owner) {
  auto* view = new AvatarView();
  view->SetRect(0, 0, 0, 0);
  view->SetOwner(owner);
  view->Init(definition.id, reinterpret_cast<intptr_t>(&definition));
  return view;
}
