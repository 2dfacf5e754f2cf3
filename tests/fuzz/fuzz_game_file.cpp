// Fuzzes the game file's reader: any bytes give either a game or a refusal
// with a message, never a crash; a game it takes plays by the rules to the
// end of its actions, and written again reads back as the same game.
#include "game_file.h"

#include <cstdint>
#include <cstdlib>

using namespace tavrin;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const GameFileRead read = readGameFile(bytes);
    if (const auto *error = std::get_if<GameFileError>(&read)) {
        check(!error->message.isEmpty());
        return 0;
    }
    const GameFile &game = std::get<GameFile>(read);
    const PlayCheck play = checkPlay(game);
    check(play.refused < 0);
    check(game.finished() == play.over);
    const GameFileRead again = readGameFile(writeGameFile(game));
    const auto *back = std::get_if<GameFile>(&again);
    check(back != nullptr);
    GameFile expected = game;
    expected.version = GameFileVersion;
    check(*back == expected);
    return 0;
}
