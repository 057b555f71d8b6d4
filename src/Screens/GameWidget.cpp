// GameWidget: the family's common operations, the mouse forms, the two container widgets and the
// class of each sub-kind.
#include "Screens/GameWidget.h"

#include <algorithm>
#include <string_view>

#include "Controls/Label.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Input/InputManager.h"
#include "Platform/FontEngine.h"
#include "Screens/ChannelWidgets.h"
#include "Screens/PlayerCard.h"
#include "Screens/RoomRow.h"
#include "Screens/ShopRows.h"
#include "Screens/SongRow.h"

// Makes the widget for an id's sub-kind and carries out what the widgets share. SetChildren hands
// over the layout's children, after which edges are moved and drawables placed from the resulting
// rectangles. OnMouse then drains the mouse queue through one of the shared forms, which pass
// chosen events to the owner with Notify. The helpers that take a child index do nothing, or give
// null or false, when that child is absent, so a widget can name fixed indexes without checking
// the layout first.
Control* NewGameWidget(uint32_t id) {
  switch (ControlStyle(id)) {
    case WIDGET_CHANNEL_BUTTON:
      return new ChannelButton();
    case WIDGET_ROOM_ROW:
      return new RoomRow();
    case WIDGET_PLAYER_CARD:
      return new PlayerCard();
    case WIDGET_SONG_ROW:
      return new SongRow();
    case WIDGET_SEGMENT_BAR:
      return new SegmentBarWidget();
    case WIDGET_STATUS_BUTTON:
      return new StatusButtonWidget();
    case WIDGET_CHANNEL_ROW:
      return new ChannelRowWidget();
    case WIDGET_PRICE_ROW:
      return new PriceRow();
    case WIDGET_ITEM_ROW:
      return new ItemRow();
    case WIDGET_AVATAR_CARD:
      return new AvatarCard();
    default:
      return nullptr;
  }
}

// A length beyond the end is cut to the text's size, so 8 on a 5-byte text measures 5 bytes; a
// negative length counts as 0 and measures the whole text.
int GetTextWidth(const char* text, int length) {
  if (text == nullptr) return 0;
  Display* display = g_pDisplayManager != nullptr ? g_pDisplayManager->GetDisplay() : nullptr;
  DXSurface* back = display != nullptr ? display->GetBackBuffer() : nullptr;
  if (back == nullptr) return 0;
  plat::DeviceContext* dc = nullptr;
  if (back->GetDC(dc) != plat::DD_OK || dc == nullptr) return 0;
  std::string_view measured(text);
  if (length > 0) measured = measured.substr(0, std::min(measured.size(), static_cast<size_t>(length)));
  const int width = plat::MeasureText(*dc, measured).cx;
  // Every successful GetDC needs this release: DirectDraw keeps the surface locked while its
  // device context is out. The early returns above hold no context.
  back->ReleaseDC();
  return width;
}

int GameWidget::Init(uint32_t id, intptr_t record) {
  EnableInputQueues(0, 1);
  // The call names Control directly, so any set-up of Button's own is passed over.
  return Control::Init(id, record);
}

int GameWidget::Draw(DXSurface* target) {
  Control::Draw(target);
  UpdateFrames();
  return 1;
}

// The cast turns a missing child and a child of another class into the same null, so callers need
// one test.
Label* GameWidget::LabelAt(int i) const { return dynamic_cast<Label*>(GetChild(i)); }

Drawable* GameWidget::DrawableAt(int i) const {
  Control* child = GetChild(i);
  return child != nullptr ? child->GetDrawable() : nullptr;
}

void GameWidget::ShowFrame(int i, int frame) const {
  if (Drawable* drawable = DrawableAt(i)) drawable->SetFrame(frame, 0);
}

void GameWidget::SetPlayMode(int i, int mode) const {
  if (Drawable* drawable = DrawableAt(i)) drawable->SetPlayMode(mode);
}

// Only the drawable moves; the child's rectangle stays, so CursorIn(i) still tests the unshifted
// area.
void GameWidget::PlaceDrawable(int i, int dx, int dy) const {
  Control* child = GetChild(i);
  if (child == nullptr || child->GetDrawable() == nullptr) return;
  const Rect& rect = child->GetRect();
  child->GetDrawable()->SetPos(plat::AddClamped(rect.left, dx), plat::AddClamped(rect.top, dy));
}

void GameWidget::PlaceChildren(int playMode, int dy) const {
  for (int i = 0; i < GetChildCount(); ++i) {
    PlaceDrawable(i, 0, dy);
    SetPlayMode(i, playMode);
  }
}

// Each amount is added to its own edge, so a positive left narrows the rectangle and a positive
// right widens it. Call it before PlaceDrawable, which reads the left and top.
void GameWidget::MoveEdges(int i, int left, int top, int right, int bottom) const {
  Control* child = GetChild(i);
  if (child == nullptr) return;
  const Rect& r = child->GetRect();
  child->SetRect(plat::AddClamped(r.left, left), plat::AddClamped(r.top, top), plat::AddClamped(r.right, right),
                 plat::AddClamped(r.bottom, bottom));
}

void GameWidget::SetLabel(int i, const char* text) const {
  if (Label* label = LabelAt(i)) label->SetText(text);
}

void GameWidget::SetLabelColor(int i, uint32_t colour) const {
  if (Label* label = LabelAt(i)) label->SetColor(colour);
}

void GameWidget::SetLabelOutline(int i, uint32_t colour) const {
  if (Label* label = LabelAt(i)) label->SetOutline(colour, 3, 4);
}

bool GameWidget::CursorIn(const Rect& rect) {
  if (g_pInputManager == nullptr) return false;
  const CursorPos cursor = g_pInputManager->GetMousePos();
  // Left and top belong to the rectangle, right and bottom do not: edges 10 and 20 take x from 10
  // to 19, so touching rectangles never both claim the cursor.
  return cursor.x >= rect.left && cursor.x < rect.right && cursor.y >= rect.top && cursor.y < rect.bottom;
}

bool GameWidget::CursorIn(int i) const {
  const Control* child = GetChild(i);
  return child != nullptr && CursorIn(child->GetRect());
}

void GameWidget::ClickOnly() { ForwardKinds({CN_CLICK}); }

void GameWidget::ForwardKinds(std::initializer_list<int32_t> kinds) {
  InputEvent event;
  while (m_pMouseQueue != nullptr && m_pMouseQueue->Pop(event))
    if (std::find(kinds.begin(), kinds.end(), event.GetKind()) != kinds.end())
      Notify(event.GetKind(), event.GetKey(), 0);
}

// The area is tested against the cursor's position when the event is handled, not one stored in
// the event.
void GameWidget::PressedArea(int area, bool doubleClicks) {
  InputEvent event;
  while (m_pMouseQueue != nullptr && m_pMouseQueue->Pop(event)) {
    switch (event.GetKind()) {
      case CN_PRESS:
        if (CursorIn(area)) {
          m_bPressed = 1;
          Notify(CN_PRESS, event.GetKey(), 0);
        }
        break;
      case CN_CLICK:
        if (CursorIn(area)) Notify(CN_CLICK, event.GetKey(), 0);
        // Cleared after Notify, so the flag is still set while the owner handles a release that
        // follows a press inside.
        m_bPressed = 0;
        break;
      case CN_DOUBLECLICK:
        if (doubleClicks) Notify(CN_DOUBLECLICK, event.GetKey(), 0);
        break;
      default:
        break;
    }
  }
}

int SegmentBarWidget::OnMouse(int x, int y) {
  PressedArea(12, true);
  return 1;
}

void SegmentBarWidget::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  MoveEdges(3, 3, 0, 0, 0);
  PlaceChildren(PLAY_STILL);
  // Must follow PlaceChildren, which would put child 11 back at its plain top; a top of 40 becomes
  // 39 here.
  PlaceDrawable(11, 0, -1);
}

int StatusButtonWidget::OnMouse(int x, int y) {
  ForwardKinds({CN_CLICK, CN_DOUBLECLICK});
  return 1;
}

void StatusButtonWidget::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  // Widens child 1 by 12 pixels: edges 100 and 150 become 96 and 158. PlaceChildren comes last so
  // that the drawables start from the moved edges.
  MoveEdges(1, -4, 0, 8, 0);
  MoveEdges(2, 3, 0, 0, 0);
  PlaceChildren(PLAY_STILL);
}
