// Why the program ends, as recorded through AppServices::SetExitCode and shown in a message box
// at shutdown.
#pragma once

enum {
  EXIT_NONE = 0,
  EXIT_UPDATE_INSTALLED = 1,  // the update files were installed: the player starts again
  EXIT_AVATAR_IMAGES = 2,     // the avatar archive is missing
  EXIT_INTERFACE_IMAGES = 3,  // the interface archive is missing
  EXIT_PLAY_IMAGES = 4,       // the play archive is missing
};
