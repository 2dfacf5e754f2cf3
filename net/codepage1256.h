// Windows-1256, the Arabic-script single-byte code page of the wire, without ICU.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>

namespace tavrin::cp1256 {

// The characters of bytes 0x80..0xFF (index = byte - 0x80). Bytes below 0x80
// are ASCII. Every byte has its own character, so any byte string decodes and
// encodes back to itself.
extern const std::array<char16_t, 128> UpperHalf;

// The byte of one character, or -1 when the code page has no byte for it and
// no usual equivalent (see encode).
int byteOf(char32_t ch);

// Decodes every byte to its character.
QString decode(const char *data, qsizetype size);
inline QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

// Encodes text. Characters the code page lacks are replaced by their near
// twins: Farsi yeh U+06CC by Arabic yeh U+064A, Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits by ASCII digits,
// the Arabic percent, decimal and thousands signs by '%', '.' and ',';
// anything else becomes one '?' per character (never the control byte 0x1A).
QByteArray encode(QStringView text);

} // namespace tavrin::cp1256
