// MainWindow: the program's one top-level window and the mouse cursor in its two modes.
#pragma once

#include "Platform/Window.h"
#include "Utility/EventListener.h"

class Control;

// Cursor resources of the program: the normal and the pressed shape.
constexpr int IDC_CURSOR_NORMAL = 7020;
constexpr int IDC_CURSOR_PRESSED = 7021;

class MainWindow : public EventListener {
 public:
  MainWindow() = default;
  ~MainWindow() override;

  // The window listens to nothing: both listener operations do nothing.
  int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) override { return 0; }

  // Creates the 800 x 600 borderless topmost window with the procedure; 0 when that fails.
  int Create(plat::WindowProc proc, void* instance, int showCommand, int width, int height);
  void LoadCursors();
  // 1 normal, 2 pressed; any other type hides the Windows cursor.
  void SetCursorType(int type);
  void MoveSpriteCursor(int x, int y);
  void SetWindowsCursorMode(int flag);
  int IsWindowsCursorMode() const { return m_bWindowsCursor; }
  void DestroyCursors();

  plat::WindowHandle GetHandle() const { return m_hWnd; }
  void* GetInstance() const { return m_hInstance; }
  Control* GetSpriteCursor() const { return m_pSpriteCursor; }
  int GetSpriteFrame() const { return m_nSpriteFrame; }

 private:
  void CreateSpriteCursor();
  void ShowSpriteFrame(int frame);
  void PlaceSprite(int x, int y);

  plat::WindowHandle m_hWnd = nullptr;
  void* m_hInstance = nullptr;
  int m_nWidth = 800;
  int m_nHeight = 600;
  plat::CursorShape m_hCurrentCursor = plat::CursorShape::Arrow;
  plat::CursorShape m_hNormalCursor = plat::CursorShape::None;   // cursor resource 7020
  plat::CursorShape m_hPressedCursor = plat::CursorShape::None;  // cursor resource 7021
  Control* m_pSpriteCursor = nullptr;                            // typed image control; owned
  int m_bWindowsCursor = 1;                                      // 1 Windows cursor, 0 sprite cursor
  int m_nSpriteFrame = 0;                                        // frame shown by the sprite cursor
  int m_nSpriteX = 0, m_nSpriteY = 0;                            // where it is drawn
};
