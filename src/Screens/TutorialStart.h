// The start of the tutorial from the lobby (its tutorial button and its welcome question): the
// local player and the room are set up for the tutorial chart, the tutorial screen is asked for
// and the server hears that the player leaves the lobby for a while.
#pragma once

void StartTutorial();
