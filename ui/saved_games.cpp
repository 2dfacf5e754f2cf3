// The program's folder of saved games.
#include "saved_games.h"

namespace tavrin {

namespace {
GameLibrary *library = nullptr;
} // namespace

GameLibrary *savedGames()
{
    return library;
}

void setSavedGames(GameLibrary *l)
{
    library = l;
}

} // namespace tavrin
