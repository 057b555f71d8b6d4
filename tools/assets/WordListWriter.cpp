// WordListWriter: the bytes of the chat word list.
#include "assets/WordListWriter.h"

#include "Platform/Text.h"

namespace assets {

Bytes WriteWordList(const std::vector<std::string>& utf8Words) {
  Bytes out;
  for (const std::string& word : utf8Words) {
    std::string line = plat::Utf8ToCp936(word) + "\r\n";
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

}  // namespace assets
