// SongEntry and AlbumRecord: a song of the catalogue and an album of the album list as the global
// data block keeps them (the catalogue and album loaders fill them).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ByteStream/ByteStream.h"

constexpr uint32_t SONG_FLAG_DIFF1 = 0x1;  // the first difficulty may be played
constexpr uint32_t SONG_FLAG_DIFF2 = 0x2;
constexpr uint32_t SONG_FLAG_DIFF3 = 0x4;
constexpr uint32_t SONG_FILES_READY = 0x8;  // chart and sample file are present
constexpr uint32_t TUTORIAL_SONG_ID = 8888;
constexpr uint32_t PASS_EXCLUDED_SONG_ID = 235;
constexpr size_t CHART_HEADER_SIZE = 300;

// Song ids travel in 12 bits (the player records' song lists, packed song values on the wire, room
// songs), while the catalogue's ids are 32-bit. Wherever a song id is compared, both sides are
// taken by their low 12 bits: a catalogue id and an id from a record or a message name the same
// song exactly when their keys are equal.
constexpr uint32_t SONG_KEY_MASK = 0xFFF;
constexpr uint32_t SongKey(uint32_t id) { return id & SONG_KEY_MASK; }
constexpr bool SameSong(uint32_t a, uint32_t b) { return SongKey(a) == SongKey(b); }

// One song of the catalogue; a freshly loaded entry is all zero except the header.
struct SongEntry {
  uint8_t m_Header[CHART_HEADER_SIZE] = {};                      // the chart header as in the song's chart file
  uint32_t m_bPresent = 0;                                       // chart and sample file are in the music folder
  uint32_t m_bOwned = 0;                                         // playable without buying it
  uint32_t m_bPlayed = 0;                                        // played since the program started
  uint8_t m_SlotFlags[8] = {};                                   // song flags of each room member
  int32_t m_nNewMark = 0, m_nWeekMark = 0, m_nLastWeekMark = 0;  // marks table
  uint32_t m_nCashPrice = 0, m_nGemPrice = 0;                    // both 0: free
  uint32_t m_nFlags = 0;                                         // SONG_FLAG_DIFF1..3, SONG_FILES_READY
  uint32_t m_nRoomFlags = 0;                                     // flags every member of the current room has
  uint16_t m_wYear = 0, m_wMonth = 0, m_wDay = 0;                // date keys, 0 without a date line

  uint32_t GetSongId() const { return ByteReader(m_Header, sizeof m_Header).U32At(0); }
};

// One song of an album: its id (0 none) and difficulty 0 to 2.
struct AlbumSong {
  uint32_t m_nSongId = 0;
  uint16_t m_wDifficulty = 0;  // 0 to 2; any other value is a difficulty nobody can play
  uint16_t m_wReserved = 0;

  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& r) {
    Field(s, r.m_nSongId);
    Field(s, r.m_wDifficulty);
    Field(s, r.m_wReserved);
  }
};

inline void Field(ByteReader& in, AlbumSong& v) { AlbumSong::Layout(in, v); }
inline void Field(ByteWriter& out, const AlbumSong& v) { AlbumSong::Layout(out, v); }

// One 160-byte record of the album list.
struct AlbumRecord {
  uint16_t m_wPlanet = 0;  // 1 to 8; 0: not listed
  uint16_t m_wReserved = 0;
  uint32_t m_nAlbumId = 0;
  char m_szName[64] = {};
  uint8_t m_byClass = 0;      // difficulty class 0 to 2
  uint8_t m_bySongCount = 0;  // 0 to 10
  uint8_t m_byLevel = 0;
  uint8_t m_byMark = 0;   // 1: highlighted row
  uint16_t m_wPrice = 0;  // gems; 0 free
  uint16_t m_wReserved2 = 0;
  AlbumSong m_Songs[10] = {};  // play order

  // The 160 stored bytes of the album list AlbumList.kxs (a 32-bit count, then the records).
  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& r) {
    Field(s, r.m_wPlanet);
    Field(s, r.m_wReserved);
    Field(s, r.m_nAlbumId);
    Field(s, r.m_szName);
    Field(s, r.m_byClass);
    Field(s, r.m_bySongCount);
    Field(s, r.m_byLevel);
    Field(s, r.m_byMark);
    Field(s, r.m_wPrice);
    Field(s, r.m_wReserved2);
    Field(s, r.m_Songs);
  }
};
constexpr size_t ALBUM_RECORD_SIZE = 160;
static_assert(sizeof(AlbumRecord) == 160);
