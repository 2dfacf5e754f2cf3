// tavrin-train: learns the weights of the learned evaluation by self-play
// (tools/td_training.h) and writes them as rules/learned_weights.inc.
#include "learned_eval.h"
#include "move_ranking.h"
#include "records.h"
#include "strategy.h"
#include "td_training.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using namespace tavrin;

namespace {

constexpr const char *Usage = R"(Usage: tavrin-train [--games N] [--seed S] [--check M] [--out FILE]
       tavrin-train --rank D [--seed S] [--out FILE]

Learns the weights of the learned evaluation by TD(lambda) self-play, N
games for each number of seats (two, three, four), all from seed S, on one
thread; the same options give the same weights on any run. Writes them in
the form of rules/learned_weights.inc to FILE (default: standard output);
rebuild to ship them.

With --check M, plays M games for each number of seats between the new
weights and the normal-v1 level (one seat learned, the others normal-v1,
rotated over the seats) and prints the learned seat's share of first places
on standard error: a quick look, the arena gives the figures.

With --rank D, instead fits the four-seat normal level's weights to rank
the moves of D seeded decisions by their play-out values
(tools/move_ranking.h) and writes them in the form of
rules/ranking_weights.inc.

Options:
  --games N   self-play games for each number of seats (default 100000)
  --seed S    seed (default 1)
  --check M   games of the quick look (default 0: none)
  --rate R, --final-rate F
              step size at the start and at the end (default 0.005, 0.0005)
  --lambda L  trace decay (default 0.7)
  --sparring K
              every K-th game, one seat learns against normal-v1 at the
              others (default 0: self-play only)
  --warm C    start from the normal-v1 evaluation times C (default 0:
              from all weights 0)
  --keep-v1 K with K 1, learn only the bias and the features normal-v1
              does not weigh (default 0: learn every weight)
  --drop M    leave out the features of bit mask M (bit i: feature i of
              LearnedFeature; default 0)
  --out FILE  where to write the weights
  --help      this text
)";

bool readNumber(const char *text, auto &value)
{
    const char *end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

// Share of first places of the learned weights `w` in one seat against
// normal-v1 at the others, over `games` games.
double check(int players, const LearnedWeights &w, long games, std::uint64_t seed)
{
    long won = 0;
    for (long g = 0; g < games; ++g) {
        const int learnedSeat = seatOfPlayer(players, int(g % players) + 1);
        FastDice dice(seed + 7919 * std::uint64_t(g));
        FastGame game = FastGame::newGame(players);
        while (game.winner() == 0) {
            const int d = dice.draw();
            if (game.movable(d) == 0) {
                game.play(d, 0);
                continue;
            }
            game.play(d, game.toMove() == learnedSeat ? learnedPick(game, d, w) : normalPick(game, d));
        }
        won += game.winner() == learnedSeat;
    }
    return double(won) / double(games);
}

// Writes `text` to the file `out`, or to standard output when it is empty;
// the exit status.
int write(const std::string &text, const std::string &out)
{
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::FILE *file = std::fopen(out.c_str(), "w");
    if (!file || std::fputs(text.c_str(), file) < 0 || std::fclose(file) != 0) {
        std::fprintf(stderr, "tavrin-train: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    long games = 100000, checkGames = 0, rankDecisions = 0;
    std::uint64_t seed = 1;
    std::string out;
    TrainingOptions base;
    double warm = 0;
    int keep = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "tavrin-train: unknown option or missing value: %s (try --help)\n", argv[i]);
            return 2;
        }
        const char *value = argv[++i];
        const bool ok = arg == "--games"        ? readNumber(value, games) && games > 0
                        : arg == "--seed"       ? readNumber(value, seed)
                        : arg == "--check"      ? readNumber(value, checkGames) && checkGames >= 0
                        : arg == "--rank"       ? readNumber(value, rankDecisions) && rankDecisions > 0
                        : arg == "--rate"       ? readNumber(value, base.rate)
                        : arg == "--final-rate" ? readNumber(value, base.finalRate)
                        : arg == "--lambda"     ? readNumber(value, base.lambda)
                        : arg == "--warm"       ? readNumber(value, warm) && warm >= 0
                        : arg == "--drop"       ? readNumber(value, base.dropped)
                        : arg == "--keep-v1"    ? readNumber(value, keep) && keep >= 0 && keep <= 1
                        : arg == "--sparring"   ? readNumber(value, base.sparringEvery) && base.sparringEvery >= 0
                        : arg == "--out"        ? (out = value, true)
                                                : false;
        if (!ok) {
            std::fprintf(stderr, "tavrin-train: bad option or value: %s %s\n", argv[i - 1], value);
            return 2;
        }
    }

    std::string text;
    if (rankDecisions > 0) {
        RankingOptions options;
        options.decisions = rankDecisions;
        options.seed = seed;
        const LearnedWeights w = fitMoveRanking(options);
        text = "// Written by tavrin-train --rank " + std::to_string(rankDecisions) + " --seed " + std::to_string(seed)
               + "\n// (tools/train.cpp): the four-seat normal level's weights, in the order of\n"
                 "// LearnedFeature. Do not edit by hand.\n{";
        for (int i = 0; i < FeatureCount; ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%s%.17g", i == 0 ? "" : ", ", w[std::size_t(i)]);
            text += number;
        }
        text += "}\n";
        return write(text, out);
    }
    char rates[160];
    std::snprintf(rates, sizeof rates,
                  " --rate %g --final-rate %g --lambda %g --sparring %d --warm %g --keep-v1 %d --drop %lu", base.rate,
                  base.finalRate, base.lambda, base.sparringEvery, warm, keep, base.dropped);
    text = "// Written by tavrin-train --games " + std::to_string(games) + " --seed " + std::to_string(seed) + rates
           + "\n// (tools/train.cpp): the learned evaluation's weights for two, three and four\n"
             "// seats, in the order of LearnedFeature. Do not edit by hand.\n";
    for (int players = 2; players <= 4; ++players) {
        TrainingOptions options = base;
        options.players = players;
        options.games = games;
        options.seed = seed + std::uint64_t(players);
        if (warm > 0)
            options.start = weightsOfNormalV1(players, warm, std::log(1.0 / (players - 1)));
        options.keepNormalV1 = keep != 0;
        const LearnedWeights w = trainByTemporalDifference(options);
        text += "{";
        for (int i = 0; i < FeatureCount; ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%s%.17g", i == 0 ? "" : ", ", w[std::size_t(i)]);
            text += number;
        }
        text += players < 4 ? "},\n" : "}\n";
        if (checkGames > 0)
            std::fprintf(stderr, "%d seats: learned against normal-v1 wins %.1f%% (fair share %.1f%%)\n", players,
                         100 * check(players, w, checkGames, seed), 100.0 / players);
    }
    return write(text, out);
}
