// AbuseFilter: the chat word filter, loaded from the word list of the interface archive.
#pragma once

#include <string>
#include <vector>

class AbuseFilter {
 public:
  AbuseFilter();  // sets g_pAbuseFilter; loads the word list; the loaded flag tells whether it was read
  virtual ~AbuseFilter();
  AbuseFilter(const AbuseFilter&) = delete;
  AbuseFilter& operator=(const AbuseFilter&) = delete;

  // 1 when the text (code page 936) holds one of the words, else 0. The last word of the list
  // takes no part in the search; an empty word matches nothing.
  int Contains(const char* text) const;
  int IsLoaded() const { return m_bLoaded; }
  const std::vector<std::string>& GetWords() const { return m_vWords; }

  static constexpr const char* kEntryName = "abusedata.kxs";
  static constexpr int kArchive = 1;        // the interface archive
  static constexpr size_t kMaxUnits = 255;  // UTF-16 units compared (a terminator makes 256)

 private:
  int Load();
  void Split(const char* bytes, size_t size);

  int m_bLoaded = 0;                       // 1 when the word list was read
  std::vector<std::string> m_vWords;       // the words as stored (code page 936)
  std::vector<std::u16string> m_vWords16;  // the same words in UTF-16, as they are compared
};

extern AbuseFilter* g_pAbuseFilter;
