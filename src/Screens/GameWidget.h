// GameWidget: the base of the game's list rows and cards (control kind 0x10000, the class chosen by
// the sub-kind). Each is a button without an image of its own: it shows its data through the
// frames and texts of the fixed children of its layout group, lays them out when they are handed
// over, and tells its owner of clicks. A child the layout left out is simply not there: every
// access goes through GetChild, which gives null beyond the children supplied.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Controls/Button.h"

class Drawable;
class Label;

// Sub-kinds of kind 0x10000 (id & 0xF000).
constexpr uint32_t WIDGET_CHANNEL_BUTTON = 0x1000;
constexpr uint32_t WIDGET_ROOM_ROW = 0x2000;
constexpr uint32_t WIDGET_PLAYER_CARD = 0x5000;
constexpr uint32_t WIDGET_SONG_ROW = 0x7000;
constexpr uint32_t WIDGET_SEGMENT_BAR = 0x8000;
constexpr uint32_t WIDGET_STATUS_BUTTON = 0x9000;
constexpr uint32_t WIDGET_CHANNEL_ROW = 0xA000;
constexpr uint32_t WIDGET_PRICE_ROW = 0xB000;
constexpr uint32_t WIDGET_ITEM_ROW = 0xC000;
constexpr uint32_t WIDGET_AVATAR_CARD = 0xD000;

// The outline that the widgets' labels get, with the common grid of 3 x 4 copies.
constexpr uint32_t WIDGET_OUTLINE = 0x191919;
constexpr uint32_t WIDGET_ROW_OUTLINE = 0x323232;

// A new widget of the id's sub-kind; null for a sub-kind without a class.
Control* NewGameWidget(uint32_t id);

// The width in pixels of the first length bytes of text (0: the whole text) on the back buffer's
// device context as it stands; 0 for a null text or without a back buffer.
int GetTextWidth(const char* text, int length = 0);

class GameWidget : public Button {
 public:
  // Whether the input manager's cursor lies inside the rectangle (false without the manager).
  static bool CursorIn(const Rect& rect);
  // Mouse input only; no image of its own (its drawable stays empty, only the children show); 1.
  int Init(uint32_t id, intptr_t record) override;
  // The drawable and the children with their current frames, then the widget's frame updates,
  // which show in the next frame. Returns 1.
  int Draw(DXSurface* target) override;

 protected:
  // The frame updates of Draw; nothing by default.
  virtual void UpdateFrames() {}

  // Child i as a label, its drawable, or null when the layout left it out (or it is no label).
  Label* LabelAt(int i) const;
  Drawable* DrawableAt(int i) const;
  // Drawable::SetFrame (frame, 0) on child i's drawable; frame 0 shows nothing.
  void ShowFrame(int i, int frame) const;
  void SetPlayMode(int i, int mode) const;
  // Child i's drawable at its rectangle's left and top moved by (dx, dy).
  void PlaceDrawable(int i, int dx = 0, int dy = 0) const;
  // Every child's drawable at its rectangle's left and top (dy lower), in the play mode.
  void PlaceChildren(int playMode, int dy = 0) const;
  // Moves the edges of child i's rectangle.
  void MoveEdges(int i, int left, int top, int right, int bottom) const;
  // Label i's text (null or empty: the label is empty), colour and outline (3 x 4 copies).
  void SetLabel(int i, const char* text) const;
  void SetLabelColor(int i, uint32_t colour) const;
  void SetLabelOutline(int i, uint32_t colour) const;
  // Whether the input manager's cursor lies inside child i's rectangle (false without the child).
  bool CursorIn(int i) const;

  // The mouse forms of the family. Each empties the mouse ring.
  // Every event of kind 2 goes to the owner as (2, id, key, 0).
  void ClickOnly();
  // The events of the kinds listed go to the owner as (kind, id, key, 0); others are dropped.
  void ForwardKinds(std::initializer_list<int32_t> kinds);
  // A press inside child `area` sets the pressed flag and is told (1); a release is told (2) when
  // inside and always clears the flag; with doubleClicks, a double click is told (3) anywhere.
  void PressedArea(int area, bool doubleClicks);

  int32_t m_bPressed = 0;  // the pressed-area form's flag
};

// Sub-kind 0x8000: a bar of segments. Its data-driven drawing hangs on a shown flag that nothing
// sets, so it is a container that draws its thirteen children and reports presses and releases in
// child 12 and double clicks anywhere.
class SegmentBarWidget : public GameWidget {
 public:
  int OnMouse(int x, int y) override;
  void SetChildren(Control** children, const UiNode* group) override;
};

// Sub-kind 0x9000: a status button, likewise a container of its six children that forwards
// releases and double clicks.
class StatusButtonWidget : public GameWidget {
 public:
  int OnMouse(int x, int y) override;
  void SetChildren(Control** children, const UiNode* group) override;
};
