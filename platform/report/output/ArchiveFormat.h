#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <zlib.h>

#include "platform/report/output/ReportArchive.h"

namespace r08::report::archive {

// An archive file, all numbers little-endian:
//
//   magic    8 bytes  "\x89R08ARC\n" (a high byte and a line end: a text-mode copy is caught)
//   version  u16      the format's version, kFormatVersion; a reader refuses a newer one
//   flags    u16      0
//   sections, each:
//     tag       4 bytes  what the section holds
//     version   u16      the section's own version
//     encoding  u8       0 stored, 1 deflated (zlib)
//     stored    u64      bytes of payload in the file; never beyond the end of the file
//     plain     u64      bytes of the payload once inflated (stored ones: the same)
//     crc       u32      CRC-32 of the plain payload, so a bad inflation is caught too
//     payload
//   the section "END " (empty) closes the file; nothing may follow it.
//
// A reader skips a section whose tag it does not know (a newer writer's optional section) and
// refuses a known one of a newer version than it reads. Sections:
//   PICT  the pictures, each once (a logo drawn on every page is kept once)
//   DOCU  page set-up and pages: the drawing operations, pictures by their index in PICT
//   FONT  font files by family and style
//   ROWS  the printed data rows
//   OUTL  the outline's settings, the document's title, subject and author, and the outline's
//         nodes (caption, page, children), nested at most kDeepestOutline levels
inline constexpr char kMagic[8] = {'\x89', 'R', '0', '8', 'A', 'R', 'C', '\n'};
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::uint16_t kSectionVersion = 1;
inline constexpr std::size_t kDeepestOutline = 32;
inline constexpr std::size_t kSectionHeader = 4 + 2 + 1 + 8 + 8 + 4;
// Deflate never shrinks more than about 1032 to 1: a section claiming more is damaged, and no
// section may claim more than this in any case.
inline constexpr std::uint64_t kLargestInflation = 1100;
inline constexpr std::uint64_t kLargestSection = std::uint64_t(1) << 30;

// Appends numbers and strings to a buffer.
class Sink {
public:
    QByteArray bytes;

    template <typename T> void put(T value) {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        bytes.append(raw, sizeof raw);
    }
    void u8(std::uint8_t v) { put(v); }
    void u16(std::uint16_t v) { put(v); }
    void u32(std::uint32_t v) { put(v); }
    void u64(std::uint64_t v) { put(v); }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void blob(QByteArrayView data) {
        u32(static_cast<std::uint32_t>(data.size()));
        bytes.append(data.data(), data.size());
    }
    void str(std::string_view s) { blob(QByteArrayView(s.data(), static_cast<qsizetype>(s.size()))); }
};

// Reads what a Sink wrote, refusing to read past the end.
class Cursor {
public:
    Cursor(QByteArrayView data, const char *what) : data_(data), what_(what) {}

    std::size_t left() const { return static_cast<std::size_t>(data_.size()) - pos_; }
    bool atEnd() const { return left() == 0; }

    template <typename T> T get() {
        need(sizeof(T));
        const T v = qFromLittleEndian<T>(data_.data() + pos_);
        pos_ += sizeof(T);
        return v;
    }
    std::uint8_t u8() { return get<std::uint8_t>(); }
    std::uint16_t u16() { return get<std::uint16_t>(); }
    std::uint32_t u32() { return get<std::uint32_t>(); }
    std::uint64_t u64() { return get<std::uint64_t>(); }
    double f64() {
        const std::uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    bool flag() {
        const std::uint8_t v = u8();
        if (v > 1)
            fail("a yes/no value is neither");
        return v == 1;
    }
    QByteArrayView bytes(std::size_t n) {
        need(n);
        const QByteArrayView out = data_.sliced(static_cast<qsizetype>(pos_), static_cast<qsizetype>(n));
        pos_ += n;
        return out;
    }
    QByteArrayView blob() { return bytes(u32()); }
    std::string str() {
        const QByteArrayView b = blob();
        return std::string(b.data(), static_cast<std::size_t>(b.size()));
    }
    // A count of items that each take at least `minimum` bytes: never more than the bytes left allow.
    std::size_t count(std::size_t minimum) {
        const std::uint32_t n = u32();
        if (minimum > 0 && n > left() / minimum)
            fail("a count runs past the end of its section");
        return n;
    }

    [[noreturn]] void fail(const std::string &why) const {
        throw ArchiveError(std::string("The report archive is damaged: ") + why + " (" + what_ + ")");
    }

private:
    void need(std::size_t n) const {
        if (n > left())
            fail("it ends in the middle of a value");
    }

    QByteArrayView data_;
    const char *what_;
    std::size_t pos_ = 0;
};

inline std::uint32_t checksum(QByteArrayView data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(data.data()), static_cast<uInt>(data.size())));
}

inline void appendHeader(Sink &file, std::uint16_t version = kFormatVersion) {
    file.bytes.append(kMagic, sizeof kMagic);
    file.u16(version);
    file.u16(0);
}

// Appends a section, deflated at the fastest level (more effort buys little: most of the rest is
// font files) unless `deflate` is false or deflating does not make it smaller.
inline void appendSection(Sink &file, const char (&tag)[5], QByteArrayView payload, bool deflate = true,
                          std::uint16_t version = kSectionVersion) {
    QByteArray stored;
    if (deflate) {
        stored.resize(static_cast<qsizetype>(compressBound(static_cast<uLong>(payload.size()))));
        uLongf storedSize = static_cast<uLongf>(stored.size());
        deflate = compress2(reinterpret_cast<Bytef *>(stored.data()), &storedSize,
                            reinterpret_cast<const Bytef *>(payload.data()),
                            static_cast<uLong>(payload.size()), Z_BEST_SPEED) == Z_OK &&
                  storedSize < static_cast<uLongf>(payload.size());
        stored.truncate(static_cast<qsizetype>(storedSize));
    }
    if (!deflate)
        stored = payload.toByteArray();
    file.bytes.append(tag, 4);
    file.u16(version);
    file.u8(deflate ? 1 : 0);
    file.u64(static_cast<std::uint64_t>(stored.size()));
    file.u64(static_cast<std::uint64_t>(payload.size()));
    file.u32(checksum(payload));
    file.bytes.append(stored);
}

} // namespace r08::report::archive
