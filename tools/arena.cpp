// tavrin-arena: plays complete simulated games between computer policies
// and reports each one's share of first places.
#include "fast_game.h"
#include "records.h"
#include "strategy.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace tavrin;

namespace {

// Printed as it stands by --help.
constexpr const char *Usage = R"(Usage: tavrin-arena [--games N] [--seed S] [--jobs J] P1 P2 [P3 [P4]]

Plays N complete games (every seat finished, as the rules play them) between
the policies P1..P4 and prints, for each policy position given, its share of
first places with a 95% Wilson interval, then the mean number of rolls per
game:

  P<i> <policy> wins <share>% [<low>%, <high>%]
  mean rolls per game <x>

Policies: random, greedy, easy, normal, hard, and the earlier levels
normal-v1 and hard-v1 (see rules/strategy.h).
Two policies play a game of seats 1 and 3, three of seats 1 to 3, four of
all four seats. The policies rotate over the seats from game to game, so
that each sits in every seat equally often (seat 1 rolls first).

Game g (0-based) draws its dice, and each policy its own random choices,
from generators seeded with S and g alone, so the results do not depend on
J, the number of threads that share the games.

Options:
  --games N   games to play (default 1000)
  --seed S    seed of the whole run (default 1)
  --jobs J    threads (default 1)
  --help      this text
)";

struct Options {
    long games = 1000;
    std::uint64_t seed = 1;
    int jobs = 1;
    std::vector<Policy> policies;
};

// Takes any integer type. The whole text must parse, so "12x" and "" are refused. std::from_chars
// also refuses a leading '+' and values out of range.
bool readNumber(const char *text, auto &value)
{
    const char *end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

// The options, or nothing after printing why not (or the help).
std::optional<Options> readOptions(int argc, char **argv, int &status)
{
    Options options;
    // 2 stays the exit status for every refusal; only --help sets 0. main returns whatever is left
    // here.
    status = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            status = 0;
            return std::nullopt;
        }
        // Each of these takes the next argument as its value. Games and jobs must be positive; the
        // seed may be any 64-bit value.
        if (arg == "--games" || arg == "--seed" || arg == "--jobs") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tavrin-arena: %s needs a value\n", argv[i]);
                return std::nullopt;
            }
            const char *value = argv[++i];
            const bool ok = arg == "--games"  ? readNumber(value, options.games) && options.games > 0
                            : arg == "--seed" ? readNumber(value, options.seed)
                                              : readNumber(value, options.jobs) && options.jobs > 0;
            if (!ok) {
                std::fprintf(stderr, "tavrin-arena: bad value for %s: %s\n", argv[i - 1], value);
                return std::nullopt;
            }
            continue;
        }
        // Every other argument must be a policy name. A policy may be given more than once, and
        // the count of two to four is checked only after all arguments are read.
        const std::optional<Policy> policy = policyNamed(arg);
        if (!policy) {
            std::fprintf(stderr, "tavrin-arena: unknown policy or option: %s (try --help)\n", argv[i]);
            return std::nullopt;
        }
        options.policies.push_back(*policy);
    }
    if (options.policies.size() < 2 || options.policies.size() > 4) {
        std::fputs("tavrin-arena: give two to four policies (try --help)\n", stderr);
        return std::nullopt;
    }
    return options;
}

// A well-mixed seed for stream `stream` of game `game` of the run `seed`.
std::uint64_t streamSeed(std::uint64_t seed, long game, int stream)
{
    // Stream 0 feeds the dice and stream i+1 feeds policy i. Shifting the game index by 8 bits
    // keeps it apart from the stream number. One output is thrown away and the second is returned.
    FastDice mix(seed ^ (std::uint64_t(game) << 8) ^ std::uint64_t(stream));
    mix.next();
    return mix.next();
}

// One tally per thread, so the games are counted without sharing.
struct Tally {
    std::vector<long> wins;
    long rolls = 0;
};

// Game g: returns the policy position (0-based) of the winner, adds the rolls.
int playGame(const Options &o, long g, long &rolls)
{
    const int n = int(o.policies.size());
    // Policy position i sits at the ((i + g) mod n)-th seat in play.
    std::array<int, SeatCount + 1> positionAt{};
    std::vector<std::unique_ptr<Strategy>> strategies;
    for (int i = 0; i < n; ++i) {
        // Example with two policies: in game 1, position 0 gets the 2nd seat in play and position
        // 1 gets the 1st. positionAt maps each seat back to its policy, so turns and the winner go
        // to the right one.
        positionAt[seatOfPlayer(n, int((i + g) % n) + 1)] = i;
        strategies.push_back(makeStrategy(o.policies[i], streamSeed(o.seed, g, i + 1)));
    }
    FastDice dice(streamSeed(o.seed, g, 0));
    FastGame game = FastGame::newGame(n);
    while (!game.over()) {
        const int d = dice.draw();
        ++rolls;
        const unsigned mask = game.movable(d);
        // With no movable piece (mask 0), no policy is asked and 0 is played.
        game.play(d, mask == 0 ? 0 : strategies[positionAt[game.toMove()]]->choose(game, d));
    }
    return positionAt[game.winner()];
}

// The 95% Wilson score interval of `wins` out of `n`.
std::pair<double, double> wilson(long wins, long n)
{
    // 1.959964 is the two-sided 95% normal quantile. Example: 500 wins of 1000 give p 0.5, centre
    // 0.5 and half-width about 0.0309, so the interval is [46.9%, 53.1%].
    const double z = 1.959964, p = double(wins) / n, z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4 * n)) / (1 + z2n);
    return {centre - half, centre + half};
}

} // namespace

int main(int argc, char **argv)
{
    int status = 0;
    const std::optional<Options> read = readOptions(argc, argv, status);
    if (!read)
        return status;
    const Options &o = *read;

    // The shared counter hands each thread the next game index until all games are taken. Which
    // thread plays a game does not matter, since each game seeds only from the run seed and its
    // index.
    std::atomic<long> next{0};
    std::vector<Tally> tallies(std::size_t(o.jobs), Tally{std::vector<long>(o.policies.size()), 0});
    auto work = [&](Tally &tally) {
        for (long g; (g = next.fetch_add(1)) < o.games;)
            ++tally.wins[std::size_t(playGame(o, g, tally.rolls))];
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < o.jobs; ++t)
        threads.emplace_back(work, std::ref(tallies[std::size_t(t)]));
    // The main thread does job 0's share, so --jobs 1 starts no extra thread.
    work(tallies[0]);
    for (std::thread &t : threads)
        t.join();

    // Summed only after every thread has joined.
    Tally total{std::vector<long>(o.policies.size()), 0};
    for (const Tally &t : tallies) {
        total.rolls += t.rolls;
        for (std::size_t i = 0; i < t.wins.size(); ++i)
            total.wins[i] += t.wins[i];
    }
    for (std::size_t i = 0; i < o.policies.size(); ++i) {
        // Each game has exactly one winning position, so the wins out of all games give each
        // share.
        const auto [low, high] = wilson(total.wins[i], o.games);
        std::printf("P%zu %s wins %.1f%% [%.1f%%, %.1f%%]\n", i + 1, std::string(policyName(o.policies[i])).c_str(),
                    100.0 * double(total.wins[i]) / double(o.games), 100 * low, 100 * high);
    }
    std::printf("mean rolls per game %.1f\n", double(total.rolls) / double(o.games));
    return 0;
}
