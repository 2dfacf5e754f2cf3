// Throughput of the wire codec: cutting arrivals into messages, reading them
// as typed messages and their numbers, and encoding, beside a plain memchr
// scan of the same bytes.
#include "protocol.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace tavrin;

namespace {

// A play transcript as it reaches a guest: mostly hovers, with rolls, picks
// and an occasional seat list carrying Persian names.
QByteArray transcript(int messages)
{
    const QString name = QStringLiteral(u"\u0645\u064A\u0647\u0645\u0627\u0646");
    const QString zeroed(10, QChar(0));
    const wire::SeatList seats{{{{true, true, name, 8, 2, false},
                                 {true, true, name, 7, 7, false},
                                 {true, true, name, 6, 7, false},
                                 {false, false, zeroed, 0, 0, false}}}};
    QByteArray all;
    for (int i = 0; i < messages; ++i) {
        const int seat = i % 4 + 1;
        const int piece = i / 4 % 4 + 1;
        if (i % 50 == 0)
            all += wire::encode(seats);
        else if (i % 10 == 0)
            all += wire::encode(wire::Roll{seat, i % 6 + 1});
        else if (i % 10 == 5)
            all += wire::encode(wire::Pick{seat, seat, piece});
        else
            all += wire::encode(wire::Hover{seat, seat, piece});
    }
    return all;
}

const QByteArray &sample()
{
    static const QByteArray bytes = transcript(100000);
    return bytes;
}

// Adds up the numbers of a game message, so that reading them is not
// optimised away; anything else counts as zero.
int numbersOf(const wire::HostMessage &m)
{
    if (const auto *hover = std::get_if<wire::Hover>(&m))
        return hover->sender + hover->seat + hover->piece;
    if (const auto *pick = std::get_if<wire::Pick>(&m))
        return pick->sender + pick->seat + pick->piece;
    if (const auto *roll = std::get_if<wire::Roll>(&m))
        return roll->seat + roll->value;
    return 0;
}

// Hands the sample to a framer in arrivals of range(0) bytes (0: one
// arrival), reads every message as a guest does and adds up its numbers.
void BM_FrameParseRead(benchmark::State &state)
{
    const QByteArray &bytes = sample();
    const qsizetype chunk = state.range(0) > 0 ? state.range(0) : bytes.size();
    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    std::int64_t messages = 0;
    for (auto _ : state) {
        wire::Framer framer;
        std::int64_t sum = 0;
        int read = 0;
        const auto sink = [&](QByteArrayView message) {
            if (const auto m = wire::readHostMessage(message)) {
                sum += numbersOf(*m);
                ++read;
            }
        };
        for (const char *at = begin; at < end; at += chunk) {
            const QByteArrayView arrival(at, std::min<qsizetype>(chunk, end - at));
            if (!framer.feed(arrival, sink)) {
                state.SkipWithError("framer refused the transcript");
                return;
            }
        }
        benchmark::DoNotOptimize(sum);
        messages += read;
    }
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_FrameParseRead)->Arg(0)->Arg(1460)->Arg(15)->Arg(1)->Unit(benchmark::kMillisecond);

// The yardstick: finding every terminator with memchr and nothing else.
void BM_MemchrScan(benchmark::State &state)
{
    const QByteArray &bytes = sample();
    std::int64_t messages = 0;
    for (auto _ : state) {
        const char *p = bytes.constData();
        const char *end = p + bytes.size();
        std::int64_t found = 0;
        while (p < end) {
            const void *hit = std::memchr(p, '\\', size_t(end - p));
            if (!hit)
                break;
            p = static_cast<const char *>(hit) + 1;
            if (p < end && *p == '1')
                ++found;
        }
        benchmark::DoNotOptimize(found);
        messages += found;
    }
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_MemchrScan)->Unit(benchmark::kMillisecond);

// Encoding the most frequent message.
void BM_BuildMove(benchmark::State &state)
{
    const wire::HostMessage move = wire::Hover{3, 3, 4};
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray message = wire::encode(move);
        bytes += message.size();
        benchmark::DoNotOptimize(message.constData());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BuildMove);

} // namespace

BENCHMARK_MAIN();
