// Control ids, control kinds and the notification types that controls send to their owners.
//
// A control id (the first word of a layout control record) packs, from the top: the owner code
// (bits 24-31: 0x10 + n for screen n, 0x20 + n for popups 1 to 15, 0x80 + n - 15 for popups 16 to
// 22), the kind (bits 16-23), the sub-kind or button style (bits 12-15), and the 1-based number of
// the control's rectangle in its owner's hit-rectangle table (bits 0-11). Bits 12-19 are also the
// key of the control's child group in the layout tree.
#pragma once

#include <cstdint>

// Notification types: the first argument of EventListener::OnNotify (the second is the control id).
constexpr int32_t CN_PRESS = 1;        // a button pressed (value 1), a key pressed on a key receiver
constexpr int32_t CN_CLICK = 2;        // a button released over itself, a key released
constexpr int32_t CN_DOUBLECLICK = 3;  // a double click
constexpr int32_t CN_HOVER = 4;        // the cursor has rested on the control
constexpr int32_t CN_MOVE = 5;         // the cursor moved over the control
constexpr int32_t CN_SCROLLFWD = 13;   // a scroll bar's position grew (value 18, the change)
constexpr int32_t CN_SCROLLBACK = 14;  // a scroll bar's position shrank (value 19, the change)

// Parts of a control id.
constexpr uint32_t CONTROL_KIND_MASK = 0xFF0000;     // the kind
constexpr uint32_t CONTROL_CLASS_MASK = 0xF00000;    // the kind nibble of the kinds 0x100000 and up
constexpr uint32_t CONTROL_LOW_KIND_MASK = 0xF0000;  // the kind nibble of widgets, scroll bars, hot spots
constexpr uint32_t CONTROL_STYLE_MASK = 0xF000;      // sub-kind or button style
constexpr uint32_t CONTROL_GROUP_MASK = 0xFF000;     // key of the control's child group
constexpr uint32_t CONTROL_RECT_MASK = 0xFFF;        // number of the control's hit rectangle

// Control kinds (id & CONTROL_KIND_MASK).
constexpr uint32_t KIND_WIDGET = 0x10000;        // the game's rows and cards, by sub-kind
constexpr uint32_t KIND_SCROLLBAR = 0x20000;     // ScrollBar
constexpr uint32_t KIND_HOTSPOT = 0x30000;       // HotSpotControl (sub-kinds 0x1000 and 0x2000)
constexpr uint32_t KIND_IMAGE = 0x100000;        // ImageControl
constexpr uint32_t KIND_BUTTON = 0x200000;       // Button
constexpr uint32_t KIND_KEY = 0x300000;          // KeyControl
constexpr uint32_t KIND_LABEL = 0x400000;        // Label
constexpr uint32_t KIND_TYPED_IMAGE = 0x500000;  // TypedImageControl
constexpr uint32_t KIND_ICON = 0x600000;         // IconControl
constexpr uint32_t KIND_AVATAR = 0x700000;       // AvatarView
constexpr uint32_t KIND_CHATLOG = 0x800000;      // ChatLog
constexpr uint32_t KIND_BALLOONS = 0x900000;     // BalloonList

constexpr uint32_t ControlKind(uint32_t id) { return id & CONTROL_KIND_MASK; }
constexpr uint32_t ControlStyle(uint32_t id) { return id & CONTROL_STYLE_MASK; }
// A screen's control (its image is placed at the screen origin) and a popup's control (at the
// origin of the popup frame, hit rectangle 1); the sprite cursor's id is both.
constexpr bool IsScreenControl(uint32_t id) { return (id & 0x50000000u) != 0; }
constexpr bool IsPopupControl(uint32_t id) { return (id & 0xA0000000u) != 0; }
constexpr bool IsScrollBarId(uint32_t id) { return (id & CONTROL_LOW_KIND_MASK) == KIND_SCROLLBAR; }
constexpr bool IsImageControlId(uint32_t id) { return (id & CONTROL_CLASS_MASK) == KIND_IMAGE; }
