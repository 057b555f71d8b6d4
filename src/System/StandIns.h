// Stand-ins for work still to come, so that the play screens run in the whole client: the song
// catalogue from the music folder's charts, and the handlers of the server messages a room game
// needs. Both are marked LATER where they are installed and go when their work lands.
#pragma once

class GameClient;

// Fills the catalogue with the header of every chart in the music folder (the tutorial's excepted)
// and installs it as the chart loader's host.
void LoadFolderCatalogueStandIn();
void RemoveFolderCatalogueStandIn();
// The handlers of the room join and leave replies and of the game's messages (start, loaded, sync,
// player out, results, back to the room): the records and the room as a room game needs them, then
// the message to the screen.
void InstallRoomGameStandIns(GameClient& client);
