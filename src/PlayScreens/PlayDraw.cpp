// The play screen's draw hook: the play field's frame, the 3D masking passes, the HUD pictures,
// the judgements rising into place, combo and JAM numbers, gauges, digits, volume bars, the slots,
// the lanes' effects and, last, the popup.
#include <algorithm>
#include <cstdlib>

#include "Controls/EditBox.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/Texture.h"
#include "Interface/DialogBase.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Play/DigitRenderer.h"
#include "PlayScreens/PlayLayout.h"
#include "PlayScreens/PlayState.h"
#include "Utility/AppServices.h"

namespace {

// The combo number's units digit for 1, 2, 3 or 4 digits, and the step of each further digit.
constexpr int kComboUnits3d[4] = {94, 116, 138, 160}, kComboUnits2d[4] = {86, 100, 113, 126};
constexpr int kComboStep3d = 44, kComboStep2d = 30;
constexpr int kCoupleRightShift = 602;  // the right player's combo and JAM numbers (100 -> 702)
constexpr int kRowStart = 265, kRowInPlace = 236;
constexpr uint32_t kNoticeMs = 2000;

bool PopupOpen() { return g_pStateManager && g_pStateManager->GetPopup() != nullptr; }

// One frame of a picture that animates: drawn while it plays; a finished textured quad is hidden
// (the 3D pass would keep showing its last frame).
void StepPicture(Drawable* d) {
  if (!d || !d->IsVisible()) return;
  if (d->IsPlaying() || d->GetKind() != DRAWABLE_TEXTURE) {
    if (d->IsPlaying()) d->Update(nullptr);
    return;
  }
  if (d->GetCurrentFrame() != 0) d->SetFrame(0, 0);
}

// A still picture at its current frame.
void DrawStill(Drawable* d) {
  if (d && d->IsVisible() && d->GetCurrentFrame() > 0) d->DrawFrame(0, d->GetX(), d->GetY(), nullptr, nullptr);
}

// A picture that stays after its animation: stepped and drawn while it plays, then its last frame.
void DrawAnimated(Drawable* d) {
  if (!d || !d->IsVisible()) return;
  if (d->IsPlaying())
    d->Update(nullptr);
  else
    DrawStill(d);
}

}  // namespace

DXSurface* PlayState::BackBuffer() {
  Display* display = g_pDisplayManager ? g_pDisplayManager->GetDisplay() : nullptr;
  return display ? display->GetBackBuffer() : nullptr;
}

void PlayState::DrawHook() {
  DXSurface* back = BackBuffer();
  if (!m_pField || !back) return;
  // 1. The song's frame.
  if (m_pField->GetState() == PLAYFIELD_PLAYING) {
    m_Hud.beat.Tick();
    m_pField->Update();
  }
  DrawLanes();
  DrawStill(m_pBgAnimation);
  StepPicture(m_pBg19Animation);
  DrawStill(m_pExitPicture);
  DrawStill(m_pChatWindow);
  DrawJudgements();
  DrawNewJam();
  DrawGauges();
  DrawNumbers();
  DrawVolumeBars();
  DrawSlots();
  DrawLaneEffects();
  DrawRings();
  DrawExtra();
  if (!m_Notice.empty()) {
    if (Now() - m_dwNoticeTime < kNoticeMs && g_pDisplayManager)
      g_pDisplayManager->DrawText(m_Notice.c_str(), 220, 300, 0x00FFFF, m_pTextFont);
    else
      m_Notice.clear();
  }
  RunPopup();
}

// The 3D masking pass, the HUD objects, the pressed keys, then the measure lines and the notes.
void PlayState::DrawLanes() {
  DXSurface* back = BackBuffer();
  const bool couple = m_eVariant == VARIANT_COUPLE;
  const int flags = m_pField->Get3DEffectFlags();
  DXSurface* notes = m_pField->GetNoteSurface();
  DXSurface* lines = m_pField->GetMeasureSurface();
  const plat::Rect mask{0, 0, couple ? 800 : 196, 480};
  if (flags != 0 && notes && g_pDisplayManager) {
    notes->DrawOpaque(back, 0, 0, &mask);
    g_pDisplayManager->DrawNTextures(0);
    back->DrawOpaque(notes, 0, 0, &mask);
  }
  m_Hud.glow.SetFrame(m_Hud.beat.GetState());
  m_Hud.glow.Draw();
  m_Hud.indicator.Draw(couple);
  if (g_MyInfo.m_byPlayState >= PLAY_STATE_PLAYING) {
    for (int lane = 0; lane < PlayField::kLanes; ++lane) {
      if (!m_pField->IsKeyDown(lane)) continue;
      for (Drawable* d : m_pKeyPress)
        if (d) d->DrawFrame(lane + 1, d->GetX(), d->GetY(), nullptr, nullptr);
    }
  }
  const plat::Rect shown{3, 0, couple ? 800 : 196, 480};
  if (lines) {
    lines->DrawKeyed(back, 3, 0, &shown);
    if (couple) lines->DrawKeyed(back, 603, 0, &shown);
  }
  if (!notes) return;
  DXNTexture* second = m_pField->GetVisibilityTexture(1);
  if ((flags & 2) == 0 || !second) {
    notes->DrawKeyed(back, 3, 0, &shown);
  } else {
    if (DXSurface* image = second->GetSurface()) notes->DrawOpaque(image, 3, 0, &shown);
    if (DXSurface* maskImage = second->GetMask()) back->DrawOpaque(maskImage, 3, 0, &shown);
  }
}

void PlayState::PlayJudgement(int judgement) {
  for (Drawable* d : m_pJudge)
    if (d) d->Stop();
  m_nJudgeShown = judgement - 1;
  Drawable* d = m_pJudge[m_nJudgeShown];
  m_nJudgeRow = kRowStart;
  m_bJudgeInPlace = false;
  m_dwRiseTimer = Now();
  if (!d) return;
  d->SetVisible(1);
  if (d->GetKind() == DRAWABLE_TEXTURE && d->GetTexture()) {
    d->GetTexture()->SetScaleFactor(0.5f);
    d->Play(50, 30, 0, 0);
  } else {
    d->Play(1, 30, 0, 0);
  }
  d->SetPos(d->GetX(), m_nJudgeRow);
}

void PlayState::ShowCombo(int combo, bool couple, bool right) {
  m_nCombo = combo;
  m_bComboRight = couple && right;
  if (combo == 0) return;
  Drawable* label = m_bComboRight ? m_pComboRight : m_pCombo;
  m_nComboRow = kRowStart;
  m_bComboInPlace = false;
  m_bComboShown = true;
  if (!label) return;
  label->SetVisible(1);
  label->SetPos(m_bComboRight ? 702 : 100, 190);
  label->Play(3, 60, 0, 0);
}

// Step 4 of the hook: the lanes' new judgements start their pictures; the pictures rise into place
// and go again; nothing of it moves or shows while a popup is open.
void PlayState::DrawJudgements() {
  if (g_MyInfo.m_byPlayState < PLAY_STATE_PLAYING) return;
  const bool couple = m_eVariant == VARIANT_COUPLE;
  for (int lane = 0; lane < PlayField::kLanes; ++lane) {
    const int judgement = m_pField->GetLastJudgement(lane);
    if (judgement < JUDGEMENT_MISS || judgement > JUDGEMENT_COOL) continue;
    const int combo = m_pField->GetShownCombo();
    if (judgement >= JUDGEMENT_GOOD) {
      if (Drawable* hit = m_pHitEffects[lane]) {
        if (couple) hit->SetPos(m_pField->IsCouple() ? PlayField::kCoupleLaneX[lane] : hit->GetX(), hit->GetY());
        hit->SetVisible(1);
        hit->Play(1, 30, 0, 0);
      }
      ShowCombo(combo, couple, lane >= 4);
    } else {
      m_bComboShown = false;
      for (Drawable* d : {m_pCombo, m_pComboRight})
        if (d) d->Stop();
    }
    PlayJudgement(judgement);
    m_pField->ClearLastJudgement(lane);
  }
  if (PopupOpen()) return;
  StepRisingPictures();
  if (m_nJudgeShown >= 0 && m_pJudge[m_nJudgeShown]) {
    Drawable* d = m_pJudge[m_nJudgeShown];
    d->SetPos(d->GetX(), m_nJudgeRow);
    if (d->GetKind() == DRAWABLE_TEXTURE)
      StepPicture(d);
    else
      DrawAnimated(d);
  }
  if (!m_bComboShown || m_nCombo == 0) return;
  DrawAnimated(m_bComboRight ? m_pComboRight : m_pCombo);
  Drawable** digits = m_bComboRight ? m_pComboRightDigits : m_pComboDigits;
  const int value = std::min(m_nCombo, 9999);
  const int length = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
  int x = (m_bMode3d ? kComboUnits3d : kComboUnits2d)[length - 1] + (m_bComboRight ? kCoupleRightShift : 0);
  const int step = m_bMode3d ? kComboStep3d : kComboStep2d;
  int rest = value;
  for (int place = 0; place < 4; ++place, x -= step) {
    Drawable* d = digits[place];
    if (!d) continue;
    if (place >= length) continue;  // places beyond the number stay hidden
    const int digit = rest % 10;
    rest /= 10;
    const int shift = digit == 1 ? 5 : digit == 2 ? 1 : 0;
    d->DrawFrame(digit + 1, x + shift, m_nComboRow, nullptr, nullptr);
  }
}

void PlayState::StepRisingPictures() {
  const uint32_t now = Now();
  while (now - m_dwRiseTimer >= 10 && (m_nJudgeRow >= kRowInPlace || m_nComboRow >= kRowInPlace)) {
    m_dwRiseTimer += 10;
    if (m_nJudgeRow >= kRowInPlace) {
      m_nJudgeRow -= 6;
      if (m_nJudgeRow < kRowInPlace) {
        m_bJudgeInPlace = true;
        m_dwJudgeInPlace = now;
      }
    }
    if (m_nComboRow >= kRowInPlace) {
      m_nComboRow -= 6;
      if (Drawable* label = m_bComboRight ? m_pComboRight : m_pCombo) label->MoveBy(0, -2);
      if (m_nComboRow < kRowInPlace) {
        m_bComboInPlace = true;
        m_dwComboInPlace = now;
      }
    }
  }
  if (now - m_dwRiseTimer > 100) m_dwRiseTimer = now;  // nothing rising: no catching up later
  if (m_bJudgeInPlace && now - m_dwJudgeInPlace >= 500 && m_nJudgeShown >= 0) {
    if (Drawable* d = m_pJudge[m_nJudgeShown]) d->Stop();
    m_nJudgeShown = -1;
    m_bJudgeInPlace = false;
  }
  if (m_bComboInPlace && now - m_dwComboInPlace >= 1000) {
    m_bComboShown = false;
    m_bComboInPlace = false;
  }
}

// Step 6: a new JAM starts the JAM picture; its count is drawn while the picture shows.
void PlayState::DrawNewJam() {
  if (m_pField->GetNewJamFlag()) {
    m_nLastJamCount = m_pField->GetJamAtLatest();
    if (m_pJam) {
      m_pJam->SetVisible(1);
      m_pJam->Play(1, 75, 0, 0);
    }
    m_bJamShown = true;
    m_pField->ClearNewJamFlag();
  }
  if (PopupOpen() || !m_bJamShown) return;
  if (m_pJam) {
    StepPicture(m_pJam);
    m_bJamShown = m_pJam->IsPlaying() != 0;
  } else {
    m_bJamShown = false;
  }
  if (!g_pDigitRenderer || !m_bJamShown) return;
  const int x = m_nLastJamCount >= 10 ? 102 : 85;
  g_pDigitRenderer->DrawJamCount(static_cast<uint32_t>(m_nLastJamCount), x, 120);
  if (m_eVariant == VARIANT_COUPLE)
    g_pDigitRenderer->DrawJamCount(static_cast<uint32_t>(m_nLastJamCount), x + 602, 120);
}

// Steps 7 and 8: the life gauge, the JAM gauge, the progress bar and the play time.
void PlayState::DrawGauges() {
  const uint32_t now = Now();
  const int life = g_MyInfo.m_wLife;
  if (m_pLifeGauge && m_nLifeGaugeHeight > 0) {
    if (!m_bGaugeFilled) {
      const int top = m_eVariant == VARIANT_ALBUM ? life : 1000;
      while (now - m_dwGaugeTimer >= 10 && m_nGauge < top) {
        m_dwGaugeTimer += 10;
        m_nGauge = std::min(m_nGauge + 10, top);
      }
      if (m_nGauge >= top) m_bGaugeFilled = true;
    }
    const int value = m_bGaugeFilled ? life : m_nGauge;
    int cut = static_cast<int>(m_nLifeGaugeHeight * (1.0 - value / 1000.0));
    if (m_bGaugeFilled && life > 0) cut += std::rand() % 10;
    cut = std::clamp(cut, 0, m_nLifeGaugeHeight);
    if (cut < m_nLifeGaugeHeight) {
      const plat::Rect source{0, cut, 800, m_nLifeGaugeHeight};
      m_pLifeGauge->DrawFrame(1, 0, cut, &source, nullptr);
    }
  }
  if (m_pJamGauge && m_nJamGaugeWidth > 0) {
    const int width = m_nJamGaugeWidth * (g_MyInfo.m_wJamGauge % 50) / 50;
    if (width > 0) {
      const plat::Rect source{0, 0, width, 600};
      m_pJamGauge->DrawFrame(1, 0, 0, &source, nullptr);
    }
  }
  m_pField->UpdateProgress();
  if (m_pProgress && m_nProgressWidth > 0) {
    const int width = m_nProgressWidth * std::min(m_pField->GetProgress(), 100) / 100;
    if (width > 0) {
      const plat::Rect source{0, 0, width, 600};
      m_pProgress->DrawFrame(1, 0, 0, &source, nullptr);
    }
  }
  if (!g_pDigitRenderer) return;
  const bool couple = m_eVariant == VARIANT_COUPLE;
  const int seconds = std::max(0, static_cast<int>(m_pField->GetPlayTime()));
  const uint32_t value =
      seconds < 60 ? static_cast<uint32_t>(seconds) : static_cast<uint32_t>(seconds / 60 * 100 + seconds % 60);
  g_pDigitRenderer->DrawPlayTime(value, couple ? 342 : 382, 569);
  if (seconds < 60) {
    g_pDigitRenderer->DrawPlayTime(0, couple ? (seconds < 10 ? 281 : 283) : 320, 569);
    if (seconds < 10) g_pDigitRenderer->DrawPlayTime(0, couple ? 316 : 355, 569);
  }
}

// Step 9: the score and the counts.
void PlayState::DrawNumbers() {
  if (!g_pDigitRenderer) return;
  uint32_t score = g_MyInfo.m_nScore;
  if (m_eVariant == VARIANT_ALBUM) score += g_GameData.m_AlbumPlay.m_nTotalScore;
  g_pDigitRenderer->DrawScore(score, 175, 567);
  if (m_eVariant == VARIANT_COUPLE) {
    g_pDigitRenderer->DrawScore(score, 770, 567);
    return;
  }
  g_pDigitRenderer->DrawNoteCount(g_MyInfo.m_wCool, 305, 534);
  g_pDigitRenderer->DrawNoteCount(g_MyInfo.m_wGood, 375, 534);
  g_pDigitRenderer->DrawNoteCount(g_MyInfo.m_wBad, 305, 544);
  g_pDigitRenderer->DrawNoteCount(g_MyInfo.m_wMiss, 375, 544);
  g_pDigitRenderer->DrawNoteCount(g_MyInfo.m_wMaxCombo, 375, 515);
}

// Step 10: the volume bars and the equaliser.
void PlayState::DrawVolumeBars() {
  if (!g_pDigitRenderer) return;
  const bool couple = m_eVariant == VARIANT_COUPLE;
  const int background = static_cast<int>((m_pField->GetNoteBgVolume() - 51) / 204.0 * 8);
  const int keys = static_cast<int>(m_pField->GetNoteKeyVolume() / 255.0 * 8);
  if (background >= 1 && background <= 8) g_pDigitRenderer->DrawEqualizerFrame(background - 1, couple ? 378 : 416, 588);
  if (keys >= 1 && keys <= 8) g_pDigitRenderer->DrawEqualizerFrame(keys - 1, couple ? 386 : 424, 588);
  if (!m_bEqualizer) return;
  for (int band = 0; band < 23; ++band) {
    const int n = m_Bands[band].load(std::memory_order_relaxed);
    if (n >= 1 && n <= 8) g_pDigitRenderer->DrawEqualizerFrame(n - 1, m_nEqX[band], m_nEqY[band]);
  }
}

// Step 11: the slots' life bars, rank marks and JAM numbers, and the banked buffers.
void PlayState::DrawSlots() {
  LocalSlotRecord().SetLife(g_MyInfo.m_wLife);
  for (int slot = 0; slot < ROOM_SLOTS; ++slot) {
    SlotView& view = m_Slots[slot];
    if (!view.shown) continue;
    const PlayerInfo& record = g_RoomPlayers[slot];
    if (slot != g_MyInfo.m_bySlot && record.m_byPlayState <= 3) continue;
    // LATER: the avatar's falling animation once its life reaches 0, when the avatar view has one.
    DrawAvatar(slot);
    if (Drawable* bar = view.lifeBar) {
      const plat::Rect full{0, 0, 46, 8};
      bar->DrawFrame(1, bar->GetX(), bar->GetY(), &full, nullptr);
      if (record.m_wLife > 21) {
        const plat::Rect part{0, 0, record.m_wLife * 46 / 1000, 8};
        bar->DrawFrame(2, bar->GetX(), bar->GetY(), &part, nullptr);
      }
    }
    const PlayerInfo& ranked = slot == g_MyInfo.m_bySlot ? g_MyInfo : record;
    if (view.rank && ranked.m_byRank < 8)
      view.rank->DrawFrame(ranked.m_byRank + 1, view.rank->GetX(), view.rank->GetY(), nullptr, nullptr);
    if (!PopupOpen()) {
      for (Drawable* d : {view.jamUnits, view.jamTens, view.jamEffect}) StepPicture(d);
    }
    if (g_pDigitRenderer) {
      const PlayerInfo& counts = slot == g_MyInfo.m_bySlot ? g_MyInfo : record;
      g_pDigitRenderer->DrawNoteCount(std::min<uint32_t>(counts.m_wJamCount, 99), view.panelX + view.panelW - 6,
                                      view.panelY + 4);
    }
  }
  if (!g_pDigitRenderer) return;
  const uint32_t buffers = std::min<uint32_t>(g_MyInfo.m_nStreakBonus, 5);
  for (uint32_t b = 0; b < buffers; ++b) {
    g_pDigitRenderer->DrawBufferGauge(0, m_nBufferX[b], m_nBufferY[b]);
    if (m_eVariant == VARIANT_COUPLE) g_pDigitRenderer->DrawBufferGauge(0, m_nBufferX[b] + 372, m_nBufferY[b]);
  }
}

void PlayState::DrawLaneEffects() {
  for (int lane = 0; lane < PlayField::kLanes; ++lane) {
    StepPicture(m_pKeyEffects[lane]);
    StepPicture(m_pHitEffects[lane]);
    if (m_bMode3d) StepPicture(m_pHoldEffects[lane]);
  }
  StepPicture(m_pFirstEffect);
  if (m_bChatMode && m_pChatEdit) EditBox::DrawAll();
}

void PlayState::DrawRings() {
  if ((g_GameData.m_Room.m_nSong & 0x0FFFFFFF) == TUTORIAL_SONG_ID) return;
  if (m_eVariant != VARIANT_COUPLE)
    for (Drawable* d : m_pSkillWindows) DrawStill(d);
  DrawRingIcons();
}

// Step 13: the popup stays on top of the play screen.
void PlayState::RunPopup() {
  if (!g_pStateManager) return;
  DialogBase* popup = g_pStateManager->GetPopup();
  if (!popup) return;
  popup->Process();
  AppServices* app = GetAppServices();
  if (!app || app->IsActive()) popup->Render();
}

void PlayState::ShowJamNumber(int value, int slot) {
  if (value <= 0 || slot < 0 || slot >= ROOM_SLOTS) return;
  SlotView& view = m_Slots[slot];
  if (!view.jamEffect) return;
  int place = 0;
  if (m_eVariant == VARIANT_ALBUM) {
    place = slot;
  } else if (m_eVariant == VARIANT_COUPLE) {
    place = 4;
  } else if ((g_GameData.m_Room.m_nSong & 0x0FFFFFFF) == TUTORIAL_SONG_ID || m_eVariant == VARIANT_TUTORIAL) {
    place = 6;
  } else {
    for (int s = 0; s < slot; ++s) place += g_GameData.m_Room.m_bySlotState[s] == 1 ? 1 : 0;
  }
  place = std::clamp(place, 0, playlayout::RECT_JAM_COUNT - 1);
  const int cx = m_nJamX[place], cy = m_nJamY[place];
  // Two digit places: a value of 100 or more shows its last two digits.
  const int shown = value % 100;
  const int units = shown % 10, tens = shown / 10;
  auto play = [](Drawable* d, int digit, int x, int y) {
    if (!d || !d->GetImage() || d->GetImage()->GetFrameCount() < 8 * digit + 8) return;
    d->SetVisible(1);
    d->SetPos(x, y);
    d->SetFrame(8 * digit + 1, 8 * digit + 8);
    d->Play(1, 50, 0, 0);
  };
  if (value < 10) {
    play(view.jamUnits, units, cx, cy);
    if (view.jamTens) view.jamTens->Stop();
  } else {
    play(view.jamUnits, units, cx + 23, cy);
    play(view.jamTens, tens, cx - 23, cy);
  }
  view.jamEffect->SetVisible(1);
  view.jamEffect->SetPos(cx, cy);
  view.jamEffect->Play(1, 50, 0, 0);
}
