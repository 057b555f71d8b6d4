// WordListWriter: the chat word list (abusedata.kxs): one word a line in code page 936, CR LF ends.
#pragma once

#include <string>
#include <vector>

#include "assets/HostFile.h"

namespace assets {

// Words given in UTF-8 are converted to code page 936; every line ends in CR LF.
Bytes WriteWordList(const std::vector<std::string>& utf8Words);

}  // namespace assets
