// MainWindow: window creation and the Windows and sprite cursors.
#include "System/MainWindow.h"

#include <cstring>

#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Utility/ProcessObject.h"
#include "Utility/UiNode.h"

MainWindow::~MainWindow() { DestroyCursors(); }

int MainWindow::Create(plat::WindowProc proc, void* instance, int showCommand, int width, int height) {
  m_hInstance = instance;
  m_nWidth = width;
  m_nHeight = height;

  plat::WindowDesc desc;
  desc.title = "Zelmar";
  desc.x = 0;
  desc.y = 0;
  desc.width = width;
  desc.height = height;
  desc.topmost = true;
  desc.visible = true;
  desc.proc = proc;
  m_hWnd = plat::CreateMainWindow(desc);
  if (!m_hWnd) return 0;

  plat::MoveWindow(m_hWnd, 0, 0, width, height);
  plat::ShowWindow(m_hWnd, showCommand != 0);
  plat::SetFocus(m_hWnd);
  return 1;
}

void MainWindow::LoadCursors() {
  m_hNormalCursor = plat::CursorShape::Normal;
  m_hPressedCursor = plat::CursorShape::Pressed;
  m_hCurrentCursor = m_hNormalCursor;
}

void MainWindow::SetCursorType(int type) {
  if (m_bWindowsCursor) {
    if (type == 1) {
      m_hCurrentCursor = m_hNormalCursor;
      plat::SetCursorShape(m_hCurrentCursor);
    } else if (type == 2) {
      m_hCurrentCursor = m_hPressedCursor;
      plat::SetCursorShape(m_hCurrentCursor);
    } else {
      plat::SetCursorShape(plat::CursorShape::None);
    }
    return;
  }

  // Sprite mode: the game draws the cursor, the system's stays hidden.
  plat::SetCursorShape(plat::CursorShape::None);
  int x = 0, y = 0;
  plat::GetCursorPos(x, y);
  MoveSpriteCursor(x, y);
  if (type != 0) ShowSpriteFrame(type);
}

void MainWindow::MoveSpriteCursor(int x, int y) {
  if (m_bWindowsCursor) return;
  if (!m_pSpriteCursor) CreateSpriteCursor();
  PlaceSprite(x, y);
}

void MainWindow::SetWindowsCursorMode(int flag) {
  m_bWindowsCursor = flag;
  if (flag) ShowSpriteFrame(0);
}

void MainWindow::DestroyCursors() {
  m_hNormalCursor = plat::CursorShape::None;
  m_hPressedCursor = plat::CursorShape::None;
  if (m_pSpriteCursor) {
    m_pSpriteCursor->Release();
    delete m_pSpriteCursor;
    m_pSpriteCursor = nullptr;
  }
}

void MainWindow::CreateSpriteCursor() {
  if (!g_pStateManager) return;
  g_pStateManager->OpenArchive(1);
  ControlDef def = {};
  def.id = 0xFF500001;
  std::strcpy(def.text, "Window_Cursor.kxs");
  m_pSpriteCursor = g_pStateManager->CreateControlByKind(def, this);
  g_pStateManager->CloseArchive(1);
  if (!m_pSpriteCursor) return;

  // Drawn above everything else, where the game's cursor is (the input manager's position).
  int x = 0, y = 0;
  if (g_pInputManager) g_pInputManager->GetMousePos(&x, &y);
  PlaceSprite(x, y);
}

// The sprite is a typed image control; its frames and position live in its drawable, which the
// display layer provides.
// LATER: the typed image control, registered with the state manager's control factory, makes the
// sprite; until then the factory creates none and these have nothing to move.
void MainWindow::ShowSpriteFrame(int frame) {
  if (!m_pSpriteCursor) return;
  m_nSpriteFrame = frame;
}

void MainWindow::PlaceSprite(int x, int y) {
  if (!m_pSpriteCursor) return;
  m_nSpriteX = x;
  m_nSpriteY = y;
}
