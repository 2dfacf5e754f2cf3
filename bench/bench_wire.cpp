// Throughput of the wire codec: cutting, parsing and decoding arrivals, and
// building messages, beside a plain memchr scan of the same bytes.
#include "protocol.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace tavrin;

namespace {

// A play transcript as it reaches a host: mostly hovers, with rolls, picks
// and an occasional seat list carrying Persian names.
QByteArray transcript(int messages)
{
    const QString name = QStringLiteral(u"\u0645\u064A\u0647\u0645\u0627\u0646");
    const QStringList property = {"True", "True", name, "8", "2", "False",
                                  "True", "True", name, "7", "7", "False",
                                  "True", "True", name, "6", "7", "False",
                                  "False", "False", QString(10, QChar(0)), "0", "0", "False"};
    QByteArray all;
    for (int i = 0; i < messages; ++i) {
        const QString seat = QString::number(i % 4 + 1);
        const QString piece = QString::number(i / 4 % 4 + 1);
        if (i % 50 == 0)
            all += wire::build("Property", property);
        else if (i % 10 == 0)
            all += wire::build("Dice", {seat, QString::number(i % 6 + 1)});
        else if (i % 10 == 5)
            all += wire::build("Click", {seat, seat, piece});
        else
            all += wire::build("Move", {seat, seat, piece});
    }
    return all;
}

const QByteArray &sample()
{
    static const QByteArray bytes = transcript(100000);
    return bytes;
}

// Cuts the sample into arrivals of range(0) bytes (0: one arrival), frames,
// parses and reads every game message.
void BM_FrameParseRead(benchmark::State &state)
{
    const QByteArray &bytes = sample();
    const qsizetype chunk = state.range(0) > 0 ? state.range(0) : bytes.size();
    QList<QByteArray> arrivals;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        arrivals << bytes.mid(at, chunk);

    std::int64_t messages = 0;
    for (auto _ : state) {
        wire::Framer framer;
        int valid = 0;
        for (const QByteArray &arrival : arrivals) {
            const auto got = framer.feed(arrival);
            if (!got) {
                state.SkipWithError("framer refused the transcript");
                return;
            }
            for (const wire::Message &m : *got) {
                valid += wire::readPiece(m).has_value() || wire::readDice(m).has_value();
                ++messages;
            }
        }
        benchmark::DoNotOptimize(valid);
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

// Building the most frequent message.
void BM_BuildMove(benchmark::State &state)
{
    const QStringList fields = {"3", "3", "4"};
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray message = wire::build("Move", fields);
        bytes += message.size();
        benchmark::DoNotOptimize(message.constData());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BuildMove);

} // namespace

BENCHMARK_MAIN();
