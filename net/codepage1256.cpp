// Windows-1256 table and the conversions built on it.
#include "codepage1256.h"

#include <algorithm>

namespace tavrin::cp1256 {

// The standard mapping of the code page's upper half, as published by its
// maker; it is frozen.
// clang-format off
const std::array<char16_t, 128> UpperHalf = {
    // 0x80
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688,
    // 0x90
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA,
    // 0xA0
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    // 0xB0
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F,
    // 0xC0
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,
    // 0xD0
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,
    // 0xE0
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,
    // 0xF0
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};
// clang-format on

namespace {

struct Entry {
    char16_t ch;
    unsigned char byte;
};

// The upper half sorted by character, for a binary search when encoding.
const std::array<Entry, 128> &reverseTable()
{
    static const std::array<Entry, 128> table = [] {
        std::array<Entry, 128> t{};
        for (int i = 0; i < 128; ++i)
            t[size_t(i)] = Entry{UpperHalf[size_t(i)], static_cast<unsigned char>(0x80 + i)};
        std::sort(t.begin(), t.end(), [](const Entry &a, const Entry &b) { return a.ch < b.ch; });
        return t;
    }();
    return table;
}

} // namespace

int byteOf(char32_t ch)
{
    if (ch < 0x80)
        return int(ch);
    // What a Persian keyboard types and the code page lacks, by its near
    // twin, so that a typed name survives as one would read it.
    switch (ch) {
    case 0x06CC: // Farsi yeh: the code page only has the Arabic one
        ch = 0x064A;
        break;
    case 0x066A: // Arabic percent sign (Persian keyboard)
        return '%';
    case 0x066B: // Arabic decimal separator
        return '.';
    case 0x066C: // Arabic thousands separator
        return ',';
    default:
        break;
    }
    if (ch >= 0x06F0 && ch <= 0x06F9)
        return '0' + int(ch - 0x06F0);
    if (ch >= 0x0660 && ch <= 0x0669)
        return '0' + int(ch - 0x0660);
    if (ch > 0xFFFF)
        return -1;
    const auto &table = reverseTable();
    const auto it =
        std::lower_bound(table.begin(), table.end(), ch, [](const Entry &e, char32_t c) { return e.ch < c; });
    if (it != table.end() && it->ch == ch)
        return it->byte;
    return -1;
}

QString decode(const char *data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[i] = b < 0x80 ? QChar(b) : QChar(UpperHalf[b - 0x80]);
    }
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t ch = c.unicode();
        // A surrogate pair is one character outside the code page: one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        }
        const int b = byteOf(ch);
        bytes.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

} // namespace tavrin::cp1256
