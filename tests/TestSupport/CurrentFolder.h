// Makes a folder the current folder while it lives, as the program's installation folder is.
#pragma once

#include <filesystem>
#include <system_error>

namespace testsupport {

class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : m_saved(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code ec;
    std::filesystem::current_path(m_saved, ec);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path m_saved;
};

}  // namespace testsupport
