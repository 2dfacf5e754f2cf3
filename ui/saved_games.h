// Where this copy keeps its games: the program sets the per-user folder
// once at start; until then (and in tests that do not set one) nothing is
// saved.
#pragma once

namespace tavrin {

class GameLibrary;

GameLibrary *savedGames();
void setSavedGames(GameLibrary *library);

} // namespace tavrin
