// The song catalogue and the album list: reading both files, the date sort, the music-folder scan,
// the present and downloaded marks, the per-song permissions and the song-list request.
#include "Songs/SongList.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ByteStream/ByteStream.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/ProtocolLobby.h"
#include "Network/ProtocolShop.h"
#include "Platform/FileSystem.h"
#include "Platform/Text.h"
#include "Utility/AppServices.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/File.h"
#include "Utility/PackFormat.h"

namespace {

// Chart header fields the catalogue reads.
constexpr size_t OFS_TITLE = 108, TITLE_SIZE = 64;
constexpr size_t OFS_ARTIST = 172, ARTIST_SIZE = 32;

constexpr size_t kMarkLineSize = 16, kPriceLineSize = 16, kDateLineSize = 4 + SONG_DATE_TEXT_SIZE;
constexpr uint32_t kSplitIdThreshold = 65536;  // charts of this id and above pair by "_"
constexpr uint32_t kChannelFirstDifficultyOnly = 1, kChannelFreeSongsOnly = 2;
constexpr uint32_t kPassAllSongs = 0x40;

std::string_view HeaderText(const SongEntry& entry, size_t offset, size_t width) {
  ByteReader in(entry.m_Header, sizeof entry.m_Header, offset);
  return in.Text(width);
}

// Decimal text to integer as the C library's conversion reads it (blanks, a sign, digits), kept to
// its low 16 bits; digits beyond what fits wrap instead of overflowing.
uint16_t DecimalLow16(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + uint32_t(text[i] - '0');
  return static_cast<uint16_t>(negative ? 0u - value : value);
}

// The number of whole lines of `width` bytes a section may read: its count as far as the bytes
// left hold them. Marks the contents cut when the count is missing or claims more.
uint32_t SectionCount(ByteReader& in, size_t width, CatalogueContents& out) {
  if (!out.whole) return 0;
  const uint32_t n = in.U32();
  if (in.Failed()) {
    out.whole = false;
    return 0;
  }
  const size_t fit = in.Remaining() / width;
  if (n > fit) {
    out.whole = false;
    return static_cast<uint32_t>(fit);
  }
  return n;
}

// A file is deleted as the system deletes one: a file that cannot be opened for writing is made
// plain first. Failures are ignored.
void DeleteGameFile(const std::string& path) {
  plat::FileHandle h = plat::OpenFile(path, plat::OpenMode::OpenAlways);
  if (h == plat::kNoFile)
    plat::SetFileAttributesNormal(path);
  else
    plat::CloseFile(h);
  plat::DeleteFile(path);
}

// The size of a file that opens for reading; -1 when it cannot be opened.
int64_t OpenedFileSize(const std::string& path, uint32_t* firstWord = nullptr) {
  plat::FileHandle h = plat::OpenFile(path, plat::OpenMode::ReadShared);
  if (h == plat::kNoFile) return -1;
  const int64_t size = plat::GetFileSize(h);
  if (firstWord != nullptr) {
    uint8_t bytes[4] = {};
    *firstWord = plat::ReadFile(h, bytes, 4) == 4 ? ByteReader(bytes, 4).U32() : 0;
  }
  plat::CloseFile(h);
  return size;
}

bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() && plat::EqualsNoCase(name.substr(name.size() - ending.size()), ending);
}

bool IsOwnedSong(uint32_t id) {
  const std::vector<uint32_t>& owned = g_GameData.m_vOwnedSongIds;
  return std::any_of(owned.begin(), owned.end(), [id](uint32_t o) { return SameSong(o, id); });
}

class CatalogueChartHost : public ChartHost {
 public:
  const uint8_t* FindSongHeader(uint32_t songId) override {
    const SongEntry* entry = SongList::FindSong(songId);
    return entry != nullptr ? entry->m_Header : nullptr;
  }
};

void ApplyDate(std::vector<SongEntry>& songs, uint32_t songId, std::string_view text) {
  for (SongEntry& entry : songs) {
    if (entry.GetSongId() != songId) continue;
    uint16_t* keys[3] = {&entry.m_wYear, &entry.m_wMonth, &entry.m_wDay};
    size_t part = 0, at = 0;
    while (at < text.size()) {
      while (at < text.size() && text[at] == '-') ++at;  // runs of separators count as one
      if (at >= text.size()) break;
      size_t end = text.find('-', at);
      if (end == std::string_view::npos) end = text.size();
      *keys[part % 3] = DecimalLow16(text.substr(at, end - at));
      ++part;
      at = end;
    }
  }
}

}  // namespace

std::string_view SongTitle(const SongEntry& entry) { return HeaderText(entry, OFS_TITLE, TITLE_SIZE); }
std::string_view SongArtist(const SongEntry& entry) { return HeaderText(entry, OFS_ARTIST, ARTIST_SIZE); }

CatalogueContents ReadCatalogue(const uint8_t* data, size_t size) {
  CatalogueContents out;
  ByteReader in(data, size);

  const uint32_t n = SectionCount(in, CHART_HEADER_SIZE, out);
  out.songs.resize(n);
  for (SongEntry& entry : out.songs) in.Read(entry.m_Header, CHART_HEADER_SIZE);

  const uint32_t m = SectionCount(in, kMarkLineSize, out);
  out.newSongIds.reserve(m);
  for (uint32_t i = 0; i < m; ++i) {
    const uint32_t id = in.U32();
    const int32_t newMark = in.S32(), weekMark = in.S32(), lastWeekMark = in.S32();
    for (SongEntry& entry : out.songs) {
      if (entry.GetSongId() != id) continue;
      entry.m_nNewMark = newMark;
      entry.m_nWeekMark = weekMark;
      entry.m_nLastWeekMark = lastWeekMark;
    }
    out.newSongIds.push_back(id);
  }

  const uint32_t k = SectionCount(in, kPriceLineSize, out);
  for (uint32_t i = 0; i < k; ++i) {
    const uint32_t id = in.U32(), cash = in.U32(), gem = in.U32();
    in.U32();  // reserved
    for (SongEntry& entry : out.songs) {
      if (entry.GetSongId() != id) continue;
      entry.m_nCashPrice = cash;
      entry.m_nGemPrice = gem;
    }
  }

  const uint32_t j = SectionCount(in, kDateLineSize, out);
  for (uint32_t i = 0; i < j; ++i) {
    const uint32_t id = in.U32();
    ApplyDate(out.songs, id, in.Text(SONG_DATE_TEXT_SIZE));
  }
  return out;
}

bool ReadAlbumList(const uint8_t* data, size_t size, std::vector<AlbumRecord> (&albums)[8]) {
  for (auto& list : albums) list.clear();
  ByteReader in(data, size);
  const uint32_t count = in.U32();
  const size_t whole = std::min<size_t>(count, in.Remaining() / ALBUM_RECORD_SIZE);
  if (in.Failed() || whole == 0) return false;
  for (size_t i = 0; i < whole; ++i) {
    AlbumRecord record = ReadRecord<AlbumRecord>(in);
    // The name is a text within its field: one that fills it is cut at a character boundary.
    const std::string_view name(record.m_szName, strnlen(record.m_szName, sizeof record.m_szName));
    const size_t keep = plat::CutAtCharBoundary(name, sizeof record.m_szName - 1);
    std::memset(record.m_szName + keep, 0, sizeof record.m_szName - keep);
    if (record.m_wPlanet >= 1 && record.m_wPlanet <= 8) albums[record.m_wPlanet - 1].push_back(record);
  }
  // Planets that share the albums of others, album by album.
  const std::vector<AlbumRecord> fourth = albums[3], fifth = albums[4];
  albums[5].insert(albums[5].end(), fourth.begin(), fourth.end());
  for (const AlbumRecord& record : fifth) {
    albums[6].push_back(record);
    albums[7].push_back(record);
  }
  return true;
}

void SongList::Load() {
  File file;
  if (!file.OpenRead(SONG_CATALOGUE_PATH)) {
    RequestNotice(NOTICE_CODE_QUIT, "Please update KXNList.dat   ");
    return;
  }
  std::vector<uint8_t> bytes(file.GetSize());
  bytes.resize(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
  file.Close();

  CatalogueContents contents = ReadCatalogue(bytes.data(), bytes.size());
  g_GameData.m_vSongs = std::move(contents.songs);
  g_GameData.m_vNewSongIds = std::move(contents.newSongIds);
  SortByDate();
  ScanMusicFolder();
  MarkPresent();
}

bool SongList::LoadAlbumList() {
  ArchiveAccess* archives = GetArchiveAccess();
  if (archives == nullptr) return false;
  archives->OpenArchive(ALBUM_LIST_ARCHIVE);
  PackEntry entry = {};
  File file;
  std::vector<uint8_t> bytes;
  if (archives->FindArchiveEntry(ALBUM_LIST_ARCHIVE, ALBUM_LIST_NAME, &entry) &&
      archives->SeekArchiveEntry(ALBUM_LIST_ARCHIVE, file, entry.offset)) {
    // No more than the archive holds after the entry's offset.
    const uint32_t fileSize = file.GetSize();
    const uint32_t available = entry.offset <= fileSize ? fileSize - entry.offset : 0;
    bytes.resize(std::min(entry.size, available));
    bytes.resize(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  archives->CloseArchive(ALBUM_LIST_ARCHIVE);
  return ReadAlbumList(bytes.data(), bytes.size(), g_GameData.m_vAlbums);
}

void SongList::ParseDate(uint32_t songId, const char* text, size_t width) {
  if (text == nullptr) return;
  ApplyDate(g_GameData.m_vSongs, songId, std::string_view(text, strnlen(text, width)));
}

void SongList::SortByDate() {
  std::vector<SongEntry>& songs = g_GameData.m_vSongs;
  // Entry k comes before entry i when it is newer; equal dates by descending id.
  auto first = [](const SongEntry& k, const SongEntry& i) {
    if (k.m_wYear != i.m_wYear) return k.m_wYear > i.m_wYear;
    if (k.m_wMonth != i.m_wMonth) return k.m_wMonth > i.m_wMonth;
    if (k.m_wDay != i.m_wDay) return k.m_wDay > i.m_wDay;
    return k.GetSongId() >= i.GetSongId();
  };
  for (size_t i = 0; i + 1 < songs.size(); ++i)
    for (size_t k = i + 1; k < songs.size(); ++k)
      if (first(songs[k], songs[i])) std::swap(songs[k], songs[i]);
}

void SongList::ScanMusicFolder() {
  const std::vector<SongEntry>& songs = g_GameData.m_vSongs;
  uint32_t lowest = UINT32_MAX, highest = 0;
  for (const SongEntry& entry : songs) {
    lowest = std::min(lowest, entry.GetSongId());
    highest = std::max(highest, entry.GetSongId());
  }

  int added = 0;
  for (const std::string& name : plat::ListFolder("music")) {
    if (!EndsWithNoCase(name, ".kxn") || !plat::IsPlainFileName(name)) continue;
    const std::string chart = "music\\" + name;
    uint32_t id = 0;
    if (OpenedFileSize(chart, &id) <= 0) continue;  // unreadable or empty: left alone

    // The sample file: the chart path up to its first "." (ids of 65536 and more: its first "_").
    const char cut = id < kSplitIdThreshold ? '.' : '_';
    const size_t at = chart.find(cut);
    // A chart of such an id without "_" in its name names no sample file: nothing is known of it.
    if (at == std::string::npos) continue;
    const std::string sample = chart.substr(0, at) + ".kxm";

    const int64_t sampleSize = OpenedFileSize(sample);
    if (sampleSize > 0) {
      const bool listed = !songs.empty() && id >= lowest && id <= highest && id != TUTORIAL_SONG_ID;
      // Each song is listed once (a second chart of the same song adds nothing).
      if (listed && added < PLAYER_SONGS_MAX &&
          std::none_of(g_MyInfo.m_aSongId, g_MyInfo.m_aSongId + added,
                       [id](uint32_t listedId) { return SameSong(listedId, id); })) {
        g_MyInfo.SetSong(added++, static_cast<uint16_t>(SongKey(id) | 0x8000));
      }
    } else if (sampleSize == 0) {
      DeleteGameFile(chart);
      DeleteGameFile(sample);
    } else if (plat::IsPathAbsent(sample)) {
      // Only a sample file that is truly not there loses its chart; one that cannot be opened for
      // another reason (a folder of that name, no permission) leaves both alone.
      DeleteGameFile(chart);
    }
  }
  g_MyInfo.SetSongCount(added);
}

void SongList::MarkPresent() {
  for (SongEntry& entry : g_GameData.m_vSongs) {
    entry.m_bPresent = g_MyInfo.HasSong(SongKey(entry.GetSongId())) ? 1 : 0;
    entry.m_bOwned = 0;
  }
}

int SongList::MarkDownloaded(uint32_t songId) {
  SongEntry* entry = FindSong(songId);
  if (entry == nullptr) return 0;
  entry->m_bPresent = 1;
  entry->m_nFlags |= SONG_FILES_READY;
  if (g_pGameClient != nullptr) {
    Packet packet;
    MakeSongDownloaded(packet, static_cast<uint16_t>(SongKey(songId)));
    g_pGameClient->SendRequest(packet);
  }
  return 1;
}

std::vector<uint16_t> SongList::ComputePermissions() {
  std::vector<uint16_t> playable;
  for (SongEntry& entry : g_GameData.m_vSongs) {
    const uint32_t id = entry.GetSongId();
    uint32_t flags = 0;
    if (entry.m_nCashPrice == 0 && entry.m_nGemPrice == 0) {
      entry.m_bOwned = 1;
      flags = SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3;
    }
    if ((g_GameData.m_nPassFlags & kPassAllSongs) != 0 && id != PASS_EXCLUDED_SONG_ID)
      flags |= SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3;
    if (IsOwnedSong(id)) {
      entry.m_bOwned = 1;
      flags |= SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3;
    }
    if (entry.m_bPresent) flags |= SONG_FILES_READY;
    if (g_GameData.m_nChannelSongMode == kChannelFirstDifficultyOnly) flags &= ~(SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3);
    if (g_GameData.m_nChannelSongMode == kChannelFreeSongsOnly && (entry.m_nCashPrice != 0 || entry.m_nGemPrice != 0))
      flags &= ~(SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3);
    entry.m_nFlags = flags;

    const bool ready = (flags & SONG_FILES_READY) != 0 && (flags & 7) != 0;
    const uint16_t packed = static_cast<uint16_t>(flags << 12 | SongKey(id));
    if (ready && std::none_of(playable.begin(), playable.end(), [id](uint16_t p) { return SameSong(p, id); }))
      playable.push_back(packed);
  }

  // A local song list longer than the playable list keeps only the playable songs.
  if (g_MyInfo.m_nSongCount > static_cast<int32_t>(playable.size())) {
    std::vector<uint32_t> listed(g_MyInfo.m_aSongId, g_MyInfo.m_aSongId + g_MyInfo.m_nSongCount);
    for (uint32_t id : listed)
      if (std::none_of(playable.begin(), playable.end(), [id](uint16_t p) { return SameSong(p, id); }))
        g_MyInfo.RemoveSong(id);
  }
  return playable;
}

void SongList::UpdatePermissions() {
  const std::vector<uint16_t> playable = ComputePermissions();
  if (g_pGameClient == nullptr) return;
  Packet packet;
  MakeSongList(packet, playable.data(), playable.size());
  g_pGameClient->SendRequest(packet);
}

AlbumFault AlbumSlotFault(const AlbumSong& slot, const std::vector<SongEntry>& songs, const AlbumSongRule& rule) {
  if (rule.skipEmpty && slot.m_nSongId == 0) return AlbumFault::None;
  const SongEntry* entry = SongList::FindSong(songs, slot.m_nSongId);
  if (entry == nullptr) return AlbumFault::Missing;
  if (!SongPlayableAt(entry->m_nFlags, slot.m_wDifficulty)) return AlbumFault::Unplayable;
  if (rule.roomToo && !SongPlayableAt(entry->m_nRoomFlags, slot.m_wDifficulty)) return AlbumFault::Unplayable;
  return AlbumFault::None;
}

AlbumFault FirstAlbumFault(const AlbumRecord& album, const std::vector<SongEntry>& songs, const AlbumSongRule& rule) {
  const int slots = std::clamp(rule.slots, 0, static_cast<int>(std::size(album.m_Songs)));
  for (int k = 0; k < slots; ++k) {
    const AlbumFault fault = AlbumSlotFault(album.m_Songs[k], songs, rule);
    if (fault != AlbumFault::None) return fault;
  }
  return AlbumFault::None;
}

SongEntry* SongList::FindSong(uint32_t songId) { return FindSong(g_GameData.m_vSongs, songId); }

int SongList::FindSongIndex(uint32_t songId) { return FindSongIndex(g_GameData.m_vSongs, songId); }

SongEntry* SongList::FindSong(std::vector<SongEntry>& songs, uint32_t songId) {
  const int index = FindSongIndex(songs, songId);
  return index >= 0 ? &songs[static_cast<size_t>(index)] : nullptr;
}

const SongEntry* SongList::FindSong(const std::vector<SongEntry>& songs, uint32_t songId) {
  const int index = FindSongIndex(songs, songId);
  return index >= 0 ? &songs[static_cast<size_t>(index)] : nullptr;
}

int SongList::FindSongIndex(const std::vector<SongEntry>& songs, uint32_t songId) {
  for (size_t i = 0; i < songs.size(); ++i)
    if (SameSong(songs[i].GetSongId(), songId)) return static_cast<int>(i);
  return -1;
}

ChartHost& SongList::GetChartHost() {
  static CatalogueChartHost host;
  return host;
}
