// The play screen's resources: the play layout's controls and pictures, the slots' info panels and
// marks, the program image's HUD pictures and note pictures, the play view with the draw hook, the
// 3D visibility textures, and their release when the screen is left.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Controls/Control.h"
#include "Controls/EditBox.h"
#include "Controls/TextPopup.h"
#include "Controls/ControlImage.h"
#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/ProgramImage.h"
#include "Display/SurfaceManager.h"
#include "Display/Texture.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/Text.h"
#include "Play/DigitRenderer.h"
#include "PlayScreens/PlayLayout.h"
#include "PlayScreens/PlayState.h"
#include "Screens/ScreenApp.h"
#include "Sound/SoundManager.h"
#include "Vocabulary/StateIds.h"

using namespace playlayout;

namespace {

// Team colours of the name plates, teams 1 to 8 (0x00BBGGRR).
constexpr uint32_t kTeamColours[8] = {0x1500FF, 0x17BFFF, 0x00FFF6, 0x51CF9F, 0xE1EB68, 0xFF0000, 0xD3539E, 0x184CB1};
constexpr uint32_t kPanelKey = 0xF850F8;  // the info panels' transparent colour (0x00BBGGRR)

// The lanes' hit effects and key effects stand at these x (couple play: the couple x).
constexpr int kLaneEffectX[7] = {18, 44, 68, 98, 128, 154, 179};
constexpr int kCoupleEffectX[7] = {27, 71, 114, 166, 629, 672, 715};

// The random frames 1 + t[r] of the background animation.
int BackgroundAnimationFrame() { return 1 + (std::rand() % 30) % 4 + 1; }

Rect RectAt(const std::vector<Rect>& rects, int number) {
  if (number < 1 || static_cast<size_t>(number) > rects.size()) return Rect{0, 0, 0, 0};
  return rects[static_cast<size_t>(number) - 1];
}

bool Is3DActive() { return g_pDisplayManager && g_pDisplayManager->Is3DActive(); }

// Loads a hit-rectangle file of the open play archive without making it the input manager's table.
std::vector<Rect> LoadSideRects(const char* name) {
  std::vector<Rect> rects;
  if (!g_pInputManager) return rects;
  uint16_t count = 0;
  Rect* current = g_pInputManager->GetRectTable(&count);
  g_pInputManager->LoadRects(2, name, rects);
  g_pInputManager->SetRectTable(current, count);
  return rects;
}

}  // namespace

int32_t PlayState::OwnLayoutScreen() const {
  return m_eVariant == VARIANT_TUTORIAL ? SCREEN_TUTORIAL : m_eVariant == VARIANT_COUPLE ? SCREEN_PLAY_COUPLE : 0;
}

const ControlDef* PlayState::FindDefinition(uint32_t id) const {
  const int32_t own = OwnLayoutScreen();
  for (const UiNode* layout : {m_pLayout, own && g_pStateManager ? g_pStateManager->GetScreenLayout(own) : nullptr}) {
    if (!layout || !layout->m_pRecords) continue;
    for (uint32_t i = 0; i < layout->m_nRecordCount; ++i)
      if (layout->m_pRecords[i].id == id) return &layout->m_pRecords[i];
  }
  return nullptr;
}

Drawable* PlayState::MakeNamedPicture(const char* name, int archive, int x, int y) {
  if (!name || !name[0] || !g_pSurfaceManager) return nullptr;
  const std::string extension = controls::ExtensionOf(name);
  auto* view = new Drawable();
  Picture picture;
  picture.view = view;
  bool loaded = false;
  if (extension == "kxs") {
    if (DXSurface* surface = controls::LoadSurface(name, archive, SURFACE_GROUP_SCREEN)) {
      view->AttachSurface(surface, x, y, 0, DRAWMODE_OPAQUE, nullptr);
      loaded = true;
    }
  } else if (extension == "kxi" || extension == "kxa") {
    if (DXSprite* sprite = controls::LoadSprite(name, archive, SURFACE_GROUP_SCREEN)) {
      view->AttachSprite(sprite, x, y, 0, extension == "kxi" ? DRAWMODE_KEYED : DRAWMODE_ALPHA, nullptr);
      loaded = true;
    }
  } else if (extension == "kxt" && g_pDisplayManager) {
    controls::AttachTexture(*view, name, archive, x, y);
    loaded = view->GetTexture() != nullptr && view->GetFrameCount() > 0;
    picture.texture = true;
  }
  if (!loaded) {
    delete view;
    return nullptr;
  }
  view->SetPlayMode(PLAY_STILL);
  view->SetFrame(0, 0);
  m_vPictures.push_back(picture);
  return view;
}

Drawable* PlayState::MakePicture(uint32_t id, int x, int y) {
  const ControlDef* def = FindDefinition(id);
  if (!def) return nullptr;
  const std::string name = PlayPictureName(def->text, m_nBackground, m_nBackgroundVariant, m_bMode3d);
  return MakeNamedPicture(name.c_str(), kPlayArchive, x, y);
}

// Every definition of a kind other than the typed image becomes a control the screen base draws
// (the background, the exit button); typed images are the pictures the draw hook draws itself.
void PlayState::BuildPlayControls(const UiNode* layout) {
  if (!layout || !layout->m_pRecords) return;
  for (uint32_t i = 0; i < layout->m_nRecordCount; ++i) {
    ControlDef def = layout->m_pRecords[i];
    const uint32_t kind = ControlKind(def.id);
    if (kind == 0 || kind == KIND_TYPED_IMAGE) continue;
    const std::string name = PlayPictureName(def.text, m_nBackground, m_nBackgroundVariant, m_bMode3d);
    std::snprintf(def.text, sizeof def.text, "%s", name.c_str());
    if (Control* control = CreateControl(def, nullptr)) m_vControls.push_back(control);
  }
}

void PlayState::BuildPlayUi() {
  if (!g_pStateManager) return;
  m_pLayout = g_pStateManager->GetScreenLayout(SCREEN_PLAY);
  m_bMode3d = Is3DActive();
  // The background is the room's stage; a random stage (0x10000 and up) takes its low 16 bits and a
  // random variant.
  const uint32_t stage = g_GameData.m_Room.m_nStage;
  if (stage >= 0x10000) {
    m_nBackground = static_cast<int>(stage & 0xFFFF);
    m_nBackgroundVariant = std::rand() % 2;
  } else {
    m_nBackground = static_cast<int>(stage);
    m_nBackgroundVariant = static_cast<int>(g_GameData.m_Room.m_nOption & 1);
  }
  g_pStateManager->OpenArchive(kPlayArchive);
  if (m_pLayout && m_pLayout->m_szName[0] && g_pInputManager)
    g_pInputManager->LoadRects(kPlayArchive, m_pLayout->m_szName, m_vRects);
  m_vAvatarRects = LoadSideRects(kAvatarRects);
  const std::vector<Rect> infoRects = LoadSideRects(kInfoRects);
  for (int slot = 0; slot < ROOM_SLOTS; ++slot)
    if (g_GameData.m_Room.m_bySlotState[slot] == 1) BuildSlot(slot, infoRects);

  const bool couple = m_eVariant == VARIANT_COUPLE;
  m_pLifeGauge = MakeNamedPicture(couple ? "CoupleWavegage.kxs" : "Wavegage.kxs", kPlayArchive, 0, 0);
  if (m_pLifeGauge) {
    m_pLifeGauge->SetFrame(1, 0);
    m_nLifeGaugeHeight =
        m_pLifeGauge->GetImage()->GetFirstFrameRect().bottom - m_pLifeGauge->GetImage()->GetFirstFrameRect().top;
  }
  m_pExitPicture = MakeNamedPicture(couple ? "CouplePlaying_Exit.kxs" : "Playing_Exit.kxs", kPlayArchive, 0, 0);
  if (m_pExitPicture) m_pExitPicture->SetFrame(1, 0);
  m_pChatWindow = MakeNamedPicture("Playing_ChatWindow.kxi", kPlayArchive, 0, 0);
  if (m_pChatWindow) m_pChatWindow->SetFrame(1, 0);
  BuildChat(m_pChatWindow);
  m_pBgAnimation = MakeNamedPicture("BG_Ani01.kxs", kPlayArchive, 0, 0);
  if (m_pBgAnimation) {
    m_pBgAnimation->SetPlayMode(PLAY_STILL_FIRST);
    m_pBgAnimation->SetFrame(std::min(BackgroundAnimationFrame(), m_pBgAnimation->GetFrameCount()), 0);
  }
  m_pFirstEffect = MakeNamedPicture("Effect_1st.kxt", kPlayArchive, 0, 0);
  if (m_pFirstEffect) {
    m_pFirstEffect->SetPlayMode(PLAY_ONCE);
    m_pFirstEffect->Play(1, 80, 0, 0);
  }
  g_pStateManager->CloseArchive(kPlayArchive);
}

void PlayState::BuildSlot(int slot, const std::vector<Rect>& infoRects) {
  SlotView& view = m_Slots[slot];
  const PlayerInfo& record = slot == g_MyInfo.m_bySlot ? g_MyInfo : g_RoomPlayers[slot];
  const Rect info = RectAt(infoRects, slot + 1);
  view.panelW = std::max(1, info.right - info.left);
  view.panelH = std::max(1, info.bottom - info.top);
  const bool laterStage = m_eVariant == VARIANT_ALBUM && g_GameData.m_AlbumPlay.m_nStage > 0;
  view.panelX = laterStage ? info.left : 500;
  view.panelY = laterStage ? info.top : 200 + 40 * slot;
  BuildAvatar(slot, RectAt(m_vAvatarRects, slot + 1));
  auto* panel = new Drawable();
  const int depth =
      g_pDisplayManager && g_pDisplayManager->GetDisplay() ? g_pDisplayManager->GetDisplay()->GetBitDepth() : 16;
  if (panel->CreateOwnSurface(view.panelW, view.panelH, MEMORY_SYSTEM, ColorRefToPixel(kPanelKey, depth))) {
    DXSurface* surface = panel->GetSurface();
    const int team = record.m_byTeam;
    const uint32_t colour = team >= 1 && team <= 8 ? kTeamColours[team - 1] : 0xFFFFFF;
    char name[sizeof record.m_szName + 1] = {};
    std::memcpy(name, record.m_szName, sizeof record.m_szName);
    name[plat::CutAtCharBoundary(name, sizeof record.m_szName)] = 0;
    char level[32];
    std::snprintf(level, sizeof level, "Lv.%u", record.m_nLevel);
    if (Drawable* icon = MakePicture(ID_LEVEL_ICON, 0, 0)) {
      icon->SetFrame(std::clamp(static_cast<int>(record.m_nLevel / 10) + 1, 1, std::max(1, icon->GetFrameCount())), 0);
      icon->DrawFrame(0, 0, 0, nullptr, surface);
    }
    surface->DrawText(name, 22, 2, colour, m_pTextFont);
    surface->DrawText(level, 22, 18, 0xFFFFFF, m_pTextFont);
    panel->AttachSurface(surface, view.panelX, view.panelY, 0, DRAWMODE_KEYED, nullptr);
    panel->SetPlayMode(PLAY_STILL_FIRST);
    if (g_pDisplayManager) g_pDisplayManager->AddDrawable(panel, 0);
    view.panel = panel;
  } else {
    delete panel;
  }
  if (!laterStage) {
    view.loadingMark = MakePicture(ID_LOADING_MARK, view.panelW + 550, 190 + 40 * slot);
    if (view.loadingMark) {
      // The mark belongs to display layer 0 until the game starts.
      m_vPictures.pop_back();
      const bool loaded = slot != g_MyInfo.m_bySlot && g_RoomPlayers[slot].m_byPlayState == PLAY_STATE_PLAYING;
      view.loadingMark->SetFrame(loaded ? 3 : 2, 0);
      if (g_pDisplayManager) g_pDisplayManager->AddDrawable(view.loadingMark, 0);
    }
  }
  view.lifeBar = MakePicture(ID_LIFE_BAR, view.panelX + 22, view.panelY + view.panelH - 8);
  view.rank = MakePicture(ID_RANK, view.panelX, view.panelY);
  view.jamEffect = MakePicture(ID_SLOT_JAM, 0, 0);
  view.jamUnits = MakePicture(ID_SLOT_UNITS, 0, 0);
  view.jamTens = MakePicture(ID_SLOT_TENS, 0, 0);
  for (Drawable* d : {view.jamEffect, view.jamUnits, view.jamTens})
    if (d) d->SetPlayMode(PLAY_ONCE);
  view.shown = true;
}

void PlayState::LoadPlayResources() {
  if (g_pInputManager) g_pInputManager->SetMode(INPUT_MODE_LANES | INPUT_MODE_MOUSE | INPUT_MODE_KEYBOARD);
  if (!g_pStateManager) return;
  g_pStateManager->OpenArchive(kPlayArchive);
  BuildPlayControls(m_pLayout);
  const int32_t own = OwnLayoutScreen();
  if (own) BuildPlayControls(g_pStateManager->GetScreenLayout(own));
  const bool couple = m_eVariant == VARIANT_COUPLE;
  if (couple) {
    m_pCoupleKeys = MakeNamedPicture("CoupleKey_Effect.kxs", kPlayArchive, 0, 0);
    m_pCoupleLevel = MakeNamedPicture("CoupleMain_Level.kxs", kPlayArchive, 0, 0);
    for (Drawable* d : {m_pCoupleKeys, m_pCoupleLevel})
      if (d) d->SetFrame(1, 0);
  }
  if (m_nBackground == 19) {
    m_pBg19Animation = MakeNamedPicture("Playing_BG19Ani.kxs", kPlayArchive, 0, 0);
    if (m_pBg19Animation) {
      m_pBg19Animation->SetPlayMode(PLAY_LOOP);
      m_pBg19Animation->Play(0, 500, 0, 0);
    }
  }

  // The HUD pictures of the layout.
  for (int j = 0; j < 4; ++j) {
    // A judgement drawn as a textured quad repeats its frames; any other plays them once.
    m_pJudge[j] = MakePicture(ID_JUDGE_MISS + static_cast<uint32_t>(j), 0, 265);
    if (m_pJudge[j]) m_pJudge[j]->SetPlayMode(m_pJudge[j]->GetKind() == DRAWABLE_TEXTURE ? PLAY_REPEAT : PLAY_ONCE);
  }
  m_pCombo = MakePicture(ID_COMBO, 100, 190);
  for (Drawable*& digit : m_pComboDigits) digit = MakePicture(ID_COMBO_DIGIT, 0, 265);
  if (couple) {
    m_pComboRight = MakePicture(ID_COMBO, 702, 190);
    for (Drawable*& digit : m_pComboRightDigits) digit = MakePicture(ID_COMBO_DIGIT, 0, 265);
  }
  for (Drawable* label : {m_pCombo, m_pComboRight})
    if (label) label->SetPlayMode(PLAY_REPEAT);
  m_pJam = MakePicture(ID_JAM, 0, 0);
  if (m_pJam) m_pJam->SetPlayMode(PLAY_ONCE);
  m_pJamGauge = MakePicture(ID_JAM_GAUGE, 0, 0);
  if (m_pJamGauge) {
    m_pJamGauge->SetFrame(1, 0);
    const plat::Rect r = m_pJamGauge->GetImage()->GetFirstFrameRect();
    m_nJamGaugeWidth = r.right - r.left;
  }
  m_pProgress = MakePicture(ID_PROGRESS, 0, 0);
  if (m_pProgress) {
    m_pProgress->SetFrame(1, 0);
    const plat::Rect r = m_pProgress->GetImage()->GetFirstFrameRect();
    m_nProgressWidth = r.right - r.left;
  }
  const CurrentRoom& room = g_GameData.m_Room;
  m_pLevel = MakePicture(ID_LEVEL, 0, 0);
  if (m_pLevel)
    m_pLevel->SetFrame(std::min(room.m_bySpeed + 10 * room.m_byDifficulty + 1, m_pLevel->GetFrameCount()), 0);
  m_pKeyPress[0] = MakePicture(ID_KEY_PRESS1, 0, 0);
  m_pKeyPress[1] = MakePicture(ID_KEY_PRESS2, 0, 0);
  for (int lane = 0; lane < 7; ++lane) {
    const int x = couple ? kCoupleEffectX[lane] : kLaneEffectX[lane];
    m_pHitEffects[lane] = MakePicture(ID_HIT_EFFECT, kLaneEffectX[lane], 475);
    m_pKeyEffects[lane] = MakePicture(ID_KEY_EFFECT, x, 517);
    m_pHoldEffects[lane] = MakePicture(ID_HOLD_EFFECT, x, 440);
    for (Drawable* d : {m_pHitEffects[lane], m_pKeyEffects[lane]})
      if (d) d->SetPlayMode(PLAY_ONCE);
    if (m_pHoldEffects[lane]) m_pHoldEffects[lane]->SetPlayMode(PLAY_LOOP);
  }
  // Each equipped ring shows its item picture in its skill window.
  LoadRingIcons();
  for (int w = 0; w < 4; ++w) {
    const int dx = couple ? kCoupleRingDx : 0, dy = couple ? kCoupleRingDy : 0;
    m_pSkillWindows[w] = MakePicture(ID_SKILL_WINDOW, kRingX[w] + dx, kRingY[w] + dy);
    if (m_pSkillWindows[w]) m_pSkillWindows[w]->SetFrame(1, 0);
  }
  for (int k = 0; k < RECT_JAM_COUNT; ++k) {
    const Rect r = RectAt(m_vRects, RECT_JAM_FIRST + k);
    m_nJamX[k] = (r.left + r.right) / 2;
    m_nJamY[k] = (r.top + r.bottom) / 2;
  }
  for (int b = 0; b < 5; ++b) {
    const Rect r = RectAt(m_vRects, RECT_BUFFER_FIRST + b);
    m_nBufferX[b] = r.left;
    m_nBufferY[b] = r.top;
  }
  for (int e = 0; e < RECT_EQ_COUNT; ++e) {
    const Rect r = RectAt(m_vRects, RECT_EQ_FIRST + e);
    m_nEqX[e] = r.left;
    m_nEqY[e] = r.top;
  }
  g_pStateManager->CloseArchive(kPlayArchive);

  if (g_pDigitRenderer) g_pDigitRenderer->Load();
  RegisterVisibilityTextures();

  // The program image: the judgement-line glow, the note-option indicator, the measure line and the
  // note pictures.
  uint32_t size = 0;
  const uint8_t* image = FindProgramResource("BINARY", kProgramImageId, &size);
  m_Hud.Load(image, size);
  if (m_pField) {
    m_pField->SetHud(&m_Hud);
    if (image && size >= kNotesOffset + kNotesSize) m_pField->LoadNotePictures(image + kNotesOffset, kNotesSize);
    m_pField->GetNoteView().ReadNoteTail();
    m_pField->ReadNoteType();
  }
  UpdateIndicator();

  // The equaliser follows the song while its setting is on.
  ScreenApp* app = GetScreenApp();
  m_bEqualizer = app && app->ReadEqSetting() != 0;
  if (m_bEqualizer && g_pSoundManager) {
    g_pSoundManager->SetSpectrumOutput(m_Bands, 8);
    g_pSoundManager->EnableSpectrum(1);
  }

  // The play view carries the draw hook; it is shown when the game starts.
  if (!m_pPlayView) {
    m_pPlayView = new Drawable();
    m_pPlayView->SetDrawCallback([this] {
      DrawHook();
      return 1;
    });
    m_pPlayView->SetVisible(0);
    if (g_pDisplayManager) g_pDisplayManager->AddDrawable(m_pPlayView, 0);
  }
}

void PlayState::RegisterVisibilityTextures() {
  if (!m_pField || !g_pDisplayManager || m_bTexturesRegistered) return;
  DXNTexture* first = m_pField->GetVisibilityTexture(0);
  DXNTexture* second = m_pField->GetVisibilityTexture(1);
  if (!first && !second) return;
  const int size = m_eVariant == VARIANT_COUPLE ? 400 : 256;
  for (DXNTexture* texture : {first, second}) {
    if (!texture) continue;
    texture->SetScale(static_cast<float>(size), static_cast<float>(size), 1.0f);
    g_pDisplayManager->AddNTexture(texture);
  }
  m_bTexturesRegistered = true;
}

void PlayState::UpdateIndicator() {
  if (!m_pField) return;
  m_Hud.indicator.SetOptions(m_pField->GetNoteView().GetNoteTail(), m_pField->GetNoteType());
}

void PlayState::ReleasePlay() {
  if (g_pDisplayManager) {
    if (m_bTexturesRegistered) g_pDisplayManager->ClearNTextures();
    m_bTexturesRegistered = false;
    // The layer's drawables of the screen go with the layer (State::Leave); the pointers are dropped.
    if (m_pPlayView) m_pPlayView->SetDrawCallback(nullptr);
  }
  StopKeySounds();
  if (m_bEqualizer && g_pSoundManager) {
    g_pSoundManager->EnableSpectrum(0);
    g_pSoundManager->SetSpectrumOutput(nullptr, 8);
    m_bEqualizer = false;
  }
  ReleaseRingIcons();
  m_pChatEdit.reset();
  m_pChatBalloon.reset();
  m_bChatMode = false;
  for (Picture& picture : m_vPictures) delete picture.view;
  m_vPictures.clear();
  for (int slot = 0; slot < ROOM_SLOTS; ++slot) ReleaseAvatar(slot);
  for (SlotView& view : m_Slots) view = SlotView{};
  std::fill(std::begin(m_pJudge), std::end(m_pJudge), nullptr);
  m_pCombo = m_pComboRight = m_pJam = m_pJamGauge = m_pProgress = m_pLevel = m_pLifeGauge = nullptr;
  m_pFirstEffect = m_pBgAnimation = m_pBg19Animation = m_pExitPicture = m_pChatWindow = m_pCoupleKeys = m_pCoupleLevel =
      nullptr;
  for (Drawable** group : {m_pComboDigits, m_pComboRightDigits, m_pKeyPress, m_pSkillWindows})
    std::fill(group, group + (group == m_pKeyPress ? 2 : 4), nullptr);
  for (Drawable** lanes : {m_pKeyEffects, m_pHitEffects, m_pHoldEffects}) std::fill(lanes, lanes + 7, nullptr);
  m_pPlayView = m_pLoadingView = m_pStagePanel = nullptr;
  if (g_pInputManager) g_pInputManager->SetMode(0);
  if (m_pField) {
    m_pField->RestoreVolumes();
    m_pField->SetHud(nullptr);
    delete m_pField;
    m_pField = nullptr;
  }
  m_Hud.Release();
  if (g_pDigitRenderer) g_pDigitRenderer->Release();
  if (g_pDisplayManager) {
    g_pDisplayManager->DeleteFont(&m_pTextFont);
    g_pDisplayManager->SetScreenShotLimit(100);
  }
  m_pTextFont = nullptr;
  m_pLoadingImage = nullptr;  // the surface manager's group 0, released by the screen base
}

void PlayState::HideSlot(int slot) {
  if (slot < 0 || slot >= ROOM_SLOTS) return;
  SlotView& view = m_Slots[slot];
  ReleaseAvatar(slot);
  for (Drawable* d :
       {view.panel, view.loadingMark, view.lifeBar, view.rank, view.jamEffect, view.jamUnits, view.jamTens})
    if (d) d->SetVisible(0);
  view.shown = false;
}

void PlayState::MarkSlotLoaded(int slot) {
  if (slot < 0 || slot >= ROOM_SLOTS) return;
  if (Drawable* mark = m_Slots[slot].loadingMark) mark->SetFrame(3, 0);
}

void PlayState::HideSlotMarks() {
  for (SlotView& view : m_Slots) {
    for (Drawable* d : {view.loadingMark, view.rank})
      if (d) d->SetVisible(0);
  }
}
