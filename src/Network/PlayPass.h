// The play passes the pass flags (GameData::m_nPassFlags) can name: each by its exact flag value,
// with its name and description as UTF-8 (plat::Lit gives the game's code page).
#pragma once

#include <cstdint>

struct PlayPass {
  uint32_t flags;
  const char* name;
  const char* description;
  bool weekend;  // the weekend passes, which the lobby's opening lines leave out
};

inline constexpr PlayPass kPlayPasses[] = {
    {2, "이지 전곡", "Rivva 모든 곡의 이지노트를 자유롭게 연주 할 수 있습니다.", false},
    {4, "한달 신곡", "플레이 날짜를 기준으로 최신 4주 신곡이 연속제공됩니다.", false},
    {8, "1일 전곡", "1일동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.", false},
    {16, "1주 전곡", "1주동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.", false},
    {32, "한달 전곡", "1개월 동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.", false},
    {64, "무료 쿠폰", "3일동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.", false},
    {128, "무료 쿠폰", "1주동안 이지노트 전곡을 자유롭게 연주 할 수 있습니다.", false},
    {256, "3일 전곡", "3일동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.", false},
    {512, "2주 전곡", "2주동안 Rivva 모든 곡을 자유롭게 연주 할 수 있습니다.", false},
    {1024, "주말 전곡", "주말(토, 일요일) 동안 모든 곡을 연주 할 수 있습니다.", true},
    {1056, "주말 전곡", "주말(토, 일요일) 동안 모든 곡을 연주 할 수 있습니다.", true},
};

// The pass of exactly these flags; null for any other value.
constexpr const PlayPass* FindPlayPass(uint32_t flags) {
  for (const PlayPass& pass : kPlayPasses)
    if (pass.flags == flags) return &pass;
  return nullptr;
}
