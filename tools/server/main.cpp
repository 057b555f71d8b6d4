// rivva-server: the loopback game server for the demo and for manual tests.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "server/ServerScript.h"
#include "server/TestServer.h"
#include "server/WebSite.h"

namespace {

void Usage() {
  // Goes to stderr, so stdout carries only the address lines that main prints. It does not exit;
  // the callers return 2 themselves.
  std::fprintf(stderr,
               "usage: rivva-server [--port N] [--timeout SECONDS] [--script FILE] [--no-world]\n"
               "                    [--ping MS] [--account ID:PASSWORD[:ANSWER]] [--channels N]\n"
               "                    [--web FOLDER] [--web-port N] [--planets N] [--music FOLDER]\n"
               "Listens on 127.0.0.1 only; stops when its script ends or its time-out passes.\n"
               "--web serves the folder over HTTP (the notice text, the pages) on a port of its own.\n"
               "An account's ANSWER (-101, -2, ...) is what both logins answer for it.\n"
               "--planets gives planets 1 to N-1 ports of their own (printed as \"planet K on ...\"), each\n"
               "with --channels channels; --music lists the charts of the folder as the channels' songs.\n");
}

}  // namespace

// Options are gathered first, and whatever depends on several of them is worked out after the
// loop, so their order on the command line does not matter there. Exit status: 2 for a bad command
// line or script, 1 when a port cannot be served or the server reports errors, else 0.
int main(int argc, char** argv) {
  // Without this, writing to a socket whose peer has closed would kill the process; ignored, the
  // write fails with an error instead.
  std::signal(SIGPIPE, SIG_IGN);
  srv::ServerOptions options;
  // Ten minutes in milliseconds, kept unless --timeout, which is given in seconds, replaces it.
  options.timeoutMs = 600000;
  bool accountsGiven = false;
  int channels = 20;
  std::string webFolder;
  uint16_t webPort = 0;
  std::string musicFolder;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the following argument and moves i past it, so the loop does not read a value as an
    // option. For a last argument it gives null, which fails the condition below and ends in
    // Usage.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* value = nullptr;
    if (arg == "--no-world") {
      options.world = false;
    } else if ((arg == "--port" || arg == "--timeout" || arg == "--ping" || arg == "--channels" || arg == "--script" ||
                arg == "--account" || arg == "--web" || arg == "--web-port" || arg == "--planets" ||
                arg == "--music") &&
               (value = next()) != nullptr) {
      if (arg == "--web") webFolder = value;
      // Text that is not a number reads as 0 and so becomes 1; 12 becomes 8.
      if (arg == "--planets") options.planets = std::clamp(std::atoi(value), 1, 8);
      if (arg == "--music") musicFolder = value;
      if (arg == "--web-port") webPort = static_cast<uint16_t>(std::atoi(value));
      if (arg == "--port") options.port = static_cast<uint16_t>(std::atoi(value));
      if (arg == "--timeout") options.timeoutMs = static_cast<uint32_t>(std::atoi(value)) * 1000u;
      if (arg == "--ping") options.pingIntervalMs = static_cast<uint32_t>(std::atoi(value));
      if (arg == "--channels") channels = std::atoi(value);
      if (arg == "--account") {
        std::string pair = value;
        size_t colon = pair.find(':');
        if (colon == std::string::npos) return Usage(), 2;
        // Splits at the first colon: "bob:pw:-101" gives the ID "bob" and, for now, the password
        // "pw:-101".
        srv::Account account{pair.substr(0, colon), pair.substr(colon + 1)};
        // A last part that is a number is the account's answer.
        size_t second = account.password.rfind(':');
        char* end = nullptr;
        // For "pw:-101" the last colon is at 2, strtol reads -101 and end reaches the terminator,
        // so the password is cut to "pw". With "a:b" end stops at 'b' and the whole text stays the
        // password, as it does for a trailing colon.
        long answer = second != std::string::npos ? std::strtol(account.password.c_str() + second + 1, &end, 10) : 0;
        if (second != std::string::npos && second + 1 < account.password.size() && *end == 0) {
          account.answer = static_cast<int32_t>(answer);
          account.password.resize(second);
        }
        // The first --account drops the accounts already in the options; later ones add to the
        // list.
        if (!accountsGiven) options.accounts.clear();
        accountsGiven = true;
        options.accounts.push_back(account);
      }
      if (arg == "--script") {
        std::ifstream file(value);
        if (!file) return std::fprintf(stderr, "cannot read %s\n", value), 2;
        std::stringstream text;
        text << file.rdbuf();
        std::string error;
        if (!srv::ParseScript(text.str(), options.script, error))
          return std::fprintf(stderr, "%s: %s\n", value, error.c_str()), 2;
        options.stopAfterScript = true;
      }
    } else {
      Usage();
      return 2;
    }
  }
  // Done after the loop because --channels may follow --planets.
  options.channels = srv::PlanetChannels(0, channels);
  for (int k = 0; k < options.planets; ++k) options.planetChannels.push_back(srv::PlanetChannels(k, channels));
  if (!musicFolder.empty()) options.music = srv::ReadMusicFolder(musicFolder);

  srv::AddDemoLobby(options);
  srv::TestServer server;
  if (!server.Start(options)) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", options.port);
    return 1;
  }
  // Declared after server, so it is destroyed, and thereby stopped, first: the handler's reference
  // to server stays valid while the site runs.
  srv::WebSite web;
  // The payment pages' carts are the shop's orders.
  web.SetPostHandler(
      [&server](const std::string& path, const srv::FormFields& fields) { server.PlaceShopOrder(path, fields); });
  if (!webFolder.empty()) {
    if (!web.Start(webFolder, webPort)) {
      std::fprintf(stderr, "cannot serve %s on 127.0.0.1:%u\n", webFolder.c_str(), webPort);
      return 1;
    }
    std::printf("web on %s\n", web.GetHostWord().c_str());
  }
  // Planet 0 gets no line here, so a single planet prints none.
  for (int k = 1; k < options.planets; ++k) std::printf("planet %d on 127.0.0.1:%u\n", k, server.GetPlanetPort(k));
  std::printf("listening on 127.0.0.1:%u\n", server.GetPort());
  // Piped stdout is normally buffered in full, so a reader waiting for the ports would otherwise
  // see nothing while the loop below runs.
  std::fflush(stdout);
  while (server.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int status = 0;
  for (const std::string& e : server.GetErrors()) {
    std::fprintf(stderr, "%s\n", e.c_str());
    status = 1;
  }
  return status;
}
