// TD(lambda) self-play over FastGame.
#include "td_training.h"

#include "records.h"
#include "strategy.h"

namespace tavrin {

namespace {

// A well-mixed seed for game g of a run.
std::uint64_t gameSeed(std::uint64_t seed, long g)
{
    // Uses the same scheme as the move-ranking fit, but with a different multiplier, so the two
    // tools draw different dice from the same seed.
    FastDice mix(seed * 0x9E3779B97F4A7C15ull ^ std::uint64_t(g));
    mix.next();
    return mix.next();
}

double dot(const LearnedWeights &w, const LearnedFeatures &f)
{
    double sum = 0;
    for (int i = 0; i < FeatureCount; ++i)
        sum += w[std::size_t(i)] * f[std::size_t(i)];
    return sum;
}

// One seat's part of the learning in a game.
struct Learner {
    // The eligibility trace: each of the seat's own steps decays it by lambda and adds the
    // gradient of its prediction.
    LearnedFeatures trace{};
    LearnedFeatures last{}; // features of its last position
    bool started = false;

    // Moves the weights so that the last position predicts `target` better.
    void learn(LearnedWeights &w, double target, double rate, const LearnedFeatures &learning) const
    {
        // A seat that has not yet reached any position has no prediction to correct.
        if (!started)
            return;
        // The error is scaled per feature by the trace and by the mask, so features with a 0 in
        // `learning` keep their starting weights.
        const double error = target - logistic(dot(w, last));
        for (int i = 0; i < FeatureCount; ++i)
            w[std::size_t(i)] += rate * error * trace[std::size_t(i)] * learning[std::size_t(i)];
    }
    // The seat has reached a new position with features f.
    void step(const LearnedWeights &w, const LearnedFeatures &f, double lambda)
    {
        // The slope v(1-v) is the derivative of the logistic at this position. For example, v =
        // 0.5 gives 0.25.
        const double v = logistic(dot(w, f));
        const double slope = v * (1 - v);
        for (int i = 0; i < FeatureCount; ++i)
            trace[std::size_t(i)] = lambda * trace[std::size_t(i)] + slope * f[std::size_t(i)];
        // `learn` must run before `step`, because it corrects the previous position with the trace
        // as it stood before this one is added.
        last = f;
        started = true;
    }
};

// 1 for the features whose weights are learned, 0 for those kept.
LearnedFeatures learningMask(bool keepNormalV1, unsigned long dropped)
{
    LearnedFeatures mask;
    mask.fill(1);
    // Bit i of `dropped` freezes feature i.
    for (int i = 0; i < FeatureCount; ++i)
        if ((dropped >> i) & 1u)
            mask[std::size_t(i)] = 0;
    if (keepNormalV1)
        for (const LearnedFeature f : {Progress, Out, Home, Risk, Late, Threat, Opponents, Danger, Exposed})
            mask[f] = 0;
    return mask;
}

} // namespace

LearnedWeights trainByTemporalDifference(const TrainingOptions &o)
{
    LearnedWeights w = o.start;
    const LearnedFeatures learning = learningMask(o.keepNormalV1, o.dropped);
    for (long g = 0; g < o.games; ++g) {
        // The step size falls linearly from `rate` to `finalRate`. For example, 0.005 to 0.0005
        // over 100000 games gives 0.00275 at g = 50000.
        const double rate = o.rate + (o.finalRate - o.rate) * double(g) / double(o.games);
        FastDice dice(gameSeed(o.seed, g));
        FastGame game = FastGame::newGame(o.players);
        // Indexed by seat number, 1 to SeatCount; entry 0 is unused.
        std::array<Learner, SeatCount + 1> seats{};
        // The seat that learns in a sparring game, 0 when every seat does.
        const int learner = o.sparringEvery > 0 && g % o.sparringEvery == o.sparringEvery - 1
                                ? seatOfPlayer(o.players, int(g / o.sparringEvery % o.players) + 1)
                                : 0;
        while (game.winner() == 0) {
            const int d = dice.draw();
            const int s = game.toMove();
            // A forced pass teaches nothing and leaves the traces untouched.
            if (game.movable(d) == 0) {
                game.play(d, 0);
                continue;
            }
            const bool learns = learner == 0 || s == learner;
            game.play(d, learns ? learnedPick(game, d, w) : normalPick(game, d));
            // A winning move skips the bootstrap update; the final update below uses the real
            // result instead.
            if (game.winner() != 0)
                break;
            if (!learns)
                continue;
            const LearnedFeatures f = learnedFeatures(game, s);
            // The target is the current weights' prediction of the new position, which is the
            // TD(lambda) bootstrap.
            seats[std::size_t(s)].learn(w, logistic(dot(w, f)), rate, learning);
            seats[std::size_t(s)].step(w, f, o.lambda);
        }
        // A seat that never learned in this game, such as the normal-v1 seats in a sparring game,
        // never started, so its `learn` returns at once.
        for (int s = 1; s <= SeatCount; ++s)
            seats[std::size_t(s)].learn(w, game.winner() == s ? 1 : 0, rate, learning);
    }
    return w;
}

LearnedWeights weightsOfNormalV1(int players, double scale, double bias)
{
    const Features &v = normalWeights(players);
    LearnedWeights w{};
    // The bias is set directly and is not multiplied by `scale`.
    w[Bias] = bias;
    w[Progress] = scale * v.progress;
    w[Out] = scale * v.out;
    w[Home] = scale * v.home;
    w[Risk] = scale * v.risk;
    w[Late] = scale * v.late;
    w[Threat] = scale * v.threat;
    w[Opponents] = scale * v.opponents;
    w[Danger] = scale * v.danger;
    w[Exposed] = scale * v.exposed;
    return w;
}

} // namespace tavrin
