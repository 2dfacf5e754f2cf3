// The embedded sound effects: each is a WAV file the board can play as it
// is (16-bit mono PCM at 44.1 kHz), short, gentle, free of clicks at its
// edges, and shaped like the event it stands for (how many strikes, which
// way its pitch goes).
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double FullScale = 32768.0;

struct Pcm {
    int format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    std::vector<double> samples; // as fractions of full scale
    QString error;
};

// Walks the RIFF chunks of a WAV file and reads its format and its samples.
Pcm readWav(const QByteArray &bytes)
{
    Pcm pcm;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        pcm.error = QStringLiteral("not a RIFF WAVE file");
        return pcm;
    }
    const auto u16 = [&](qsizetype at) { return int(qFromLittleEndian<quint16>(bytes.constData() + at)); };
    const auto u32 = [&](qsizetype at) { return qint64(qFromLittleEndian<quint32>(bytes.constData() + at)); };
    if (u32(4) != bytes.size() - 8)
        pcm.error = QStringLiteral("RIFF size %1 for a file of %2 bytes").arg(u32(4)).arg(bytes.size());
    bool sawFormat = false, sawData = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = u32(at + 4);
        const qsizetype body = at + 8;
        if (body + size > bytes.size()) {
            pcm.error = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
            return pcm;
        }
        if (id == "fmt " && size >= 16) {
            sawFormat = true;
            pcm.format = u16(body);
            pcm.channels = u16(body + 2);
            pcm.rate = int(u32(body + 4));
            pcm.byteRate = int(u32(body + 8));
            pcm.blockAlign = u16(body + 12);
            pcm.bits = u16(body + 14);
        } else if (id == "data") {
            sawData = true;
            for (qsizetype i = body; i + 1 < body + size; i += 2)
                pcm.samples.push_back(qFromLittleEndian<qint16>(bytes.constData() + i) / FullScale);
        }
        at = body + size + (size & 1);
    }
    if (!sawFormat || !sawData)
        pcm.error = QStringLiteral("no fmt or no data chunk");
    return pcm;
}

double peakOf(const std::vector<double> &s, size_t from = 0, size_t to = SIZE_MAX)
{
    double peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(s[i]));
    return peak;
}

// Strikes in the sound: the envelope (peak of each 5 ms) rising above 35 %
// of the sound's peak after it had fallen below 12 %.
int countStrikes(const std::vector<double> &s)
{
    const double peak = peakOf(s);
    const size_t window = Rate / 200;
    int strikes = 0;
    bool armed = true;
    for (size_t at = 0; at < s.size(); at += window) {
        const double envelope = peakOf(s, at, at + window);
        if (armed && envelope > 0.35 * peak) {
            ++strikes;
            armed = false;
        } else if (envelope < 0.12 * peak) {
            armed = true;
        }
    }
    return strikes;
}

// The strongest frequency between 100 Hz and 5 kHz in `length` samples
// from `from`, to 5 Hz, by a Hann-windowed Fourier sum.
double dominantFrequency(const std::vector<double> &s, size_t from, size_t length)
{
    constexpr double Pi = std::numbers::pi;
    double best = 0, bestPower = -1;
    for (double f = 100; f <= 5000; f += 5) {
        double re = 0, im = 0;
        for (size_t k = 0; k < length; ++k) {
            const double w = 0.5 - 0.5 * std::cos(2 * Pi * double(k) / double(length - 1));
            const double phase = 2 * Pi * f * double(k) / Rate;
            re += w * s[from + k] * std::cos(phase);
            im += w * s[from + k] * std::sin(phase);
        }
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = f;
        }
    }
    return best;
}

enum class Pitch { Any, Rising, Falling };

// The dominant frequency of the first and of the last 40 ms stretch that
// still sounds at a quarter of the peak or more.
std::pair<double, double> pitchAtEdges(const std::vector<double> &s)
{
    const double peak = peakOf(s);
    const size_t window = Rate / 25;
    std::vector<size_t> loud;
    for (size_t at = 0; at + window <= s.size(); at += window)
        if (peakOf(s, at, at + window) >= 0.25 * peak)
            loud.push_back(at);
    if (loud.empty())
        return {0, 0};
    return {dominantFrequency(s, loud.front(), window), dominantFrequency(s, loud.back(), window)};
}

} // namespace

class TestSounds : public QObject {
    Q_OBJECT

private slots:
    void sound_data();
    void sound();
    void readerRefusesBrokenFiles();
};

void TestSounds::sound_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    QTest::addColumn<int>("minStrikes"); // -1: not counted (ringing notes overlap)
    QTest::addColumn<int>("maxStrikes");
    QTest::addColumn<Pitch>("pitch");

    QTest::newRow("roll: a rattle") << ":/sounds/roll.wav" << 0.2 << 0.8 << 4 << 8 << Pitch::Any;
    QTest::newRow("move: one knock") << ":/sounds/move.wav" << 0.08 << 0.5 << 1 << 1 << Pitch::Any;
    QTest::newRow("capture: two falling hits") << ":/sounds/capture.wav" << 0.15 << 0.8 << 2 << 2 << Pitch::Falling;
    QTest::newRow("finish: a rising chime") << ":/sounds/finish.wav" << 0.3 << 0.8 << -1 << -1 << Pitch::Rising;
    QTest::newRow("end: a fanfare") << ":/sounds/end.wav" << 0.8 << 2.0 << -1 << -1 << Pitch::Rising;
}

void TestSounds::sound()
{
    QFETCH(QString, path);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);
    QFETCH(int, minStrikes);
    QFETCH(int, maxStrikes);
    QFETCH(Pitch, pitch);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is not embedded")));
    const Pcm pcm = readWav(file.readAll());
    QVERIFY2(pcm.error.isEmpty(), qPrintable(pcm.error));

    // A format every audio back end plays without conversion surprises.
    QCOMPARE(pcm.format, 1);
    QCOMPARE(pcm.channels, 1);
    QCOMPARE(pcm.rate, Rate);
    QCOMPARE(pcm.bits, 16);
    QCOMPARE(pcm.blockAlign, 2);
    QCOMPARE(pcm.byteRate, Rate * 2);

    const std::vector<double> &s = pcm.samples;
    const double seconds = double(s.size()) / Rate;
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

    // Gentle: audible, but well below full scale, so nothing clips.
    const double peak = peakOf(s);
    QVERIFY2(peak >= 0.15 && peak <= 0.6, qPrintable(QStringLiteral("peak %1").arg(peak)));

    // No click at either edge: it starts and ends at silence, and its last
    // millisecond is already faded.
    QVERIFY2(std::abs(s.front()) <= 0.005, qPrintable(QString::number(s.front())));
    QVERIFY2(std::abs(s.back()) <= 0.005, qPrintable(QString::number(s.back())));
    QVERIFY2(peakOf(s, s.size() - Rate / 1000) <= 0.05 * peak, "the end is not faded out");

    if (minStrikes >= 0) {
        const int strikes = countStrikes(s);
        QVERIFY2(strikes >= minStrikes && strikes <= maxStrikes, qPrintable(QStringLiteral("%1 strikes").arg(strikes)));
    }
    if (pitch != Pitch::Any) {
        const auto [first, last] = pitchAtEdges(s);
        const QString heard = QStringLiteral("%1 Hz, then %2 Hz").arg(first).arg(last);
        if (pitch == Pitch::Rising)
            QVERIFY2(last > first * 1.2, qPrintable(heard));
        else
            QVERIFY2(last < first / 1.2, qPrintable(heard));
    }
}

// The reader above must not pass what a player cannot hear.
void TestSounds::readerRefusesBrokenFiles()
{
    QFile file(QStringLiteral(":/sounds/move.wav"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    QVERIFY(readWav(good).error.isEmpty());

    QVERIFY(!readWav(good.left(good.size() - 100)).error.isEmpty()); // cut short
    QByteArray notWave = good;
    notWave.replace(8, 4, "AVI ");
    QVERIFY(!readWav(notWave).error.isEmpty());
    QVERIFY(!readWav(QByteArray("RIFF")).error.isEmpty());
}

QTEST_GUILESS_MAIN(TestSounds)
#include "test_sounds.moc"
