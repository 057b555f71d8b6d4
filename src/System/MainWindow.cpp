// MainWindow: window creation and the Windows and sprite cursors.
#include "System/MainWindow.h"

#include <cstring>

#include "Controls/Control.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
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
  if (flag && m_pSpriteCursor) ShowSpriteFrame(0);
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
  // Kept across screens: the screens' group is emptied each time a screen is left.
  def.surfaceGroup = SURFACE_GROUP_KEPT;
  m_pSpriteCursor = g_pStateManager->CreateControlByKind(def, this);
  g_pStateManager->CloseArchive(1);
  if (!m_pSpriteCursor || !m_pSpriteCursor->GetDrawable()) return;

  // Drawn on the foreground layer, above everything else, where the game's cursor is (the input
  // manager's position); no frame shows until a cursor type asks for one.
  int x = 0, y = 0;
  if (g_pInputManager) g_pInputManager->GetMousePos(&x, &y);
  Drawable* drawable = m_pSpriteCursor->GetDrawable();
  drawable->SetPlayMode(1);
  drawable->SetSurface(drawable->GetSurface(), x, y, 1, 1, nullptr);
  m_nSpriteX = x;
  m_nSpriteY = y;
}

// The sprite is a typed image control; its frame and position live in its drawable.
void MainWindow::ShowSpriteFrame(int frame) {
  m_nSpriteFrame = frame;
  if (m_pSpriteCursor && m_pSpriteCursor->GetDrawable()) m_pSpriteCursor->GetDrawable()->SetFrame(frame, 0);
}

void MainWindow::PlaceSprite(int x, int y) {
  m_nSpriteX = x;
  m_nSpriteY = y;
  if (m_pSpriteCursor && m_pSpriteCursor->GetDrawable()) m_pSpriteCursor->GetDrawable()->SetPos(x, y);
}
