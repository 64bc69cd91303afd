#include "platform/report/layout/TextMetrics.h"

#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include <QCoreApplication>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include "platform/core/Exception.h"

namespace r08::report::textmetrics {

namespace {

constexpr double kEpsilon = 1e-9;

// The faces asked, in order, for a character the design face lacks: DejaVu Sans holds Arabic,
// Hebrew, the replacement character and the emoticons; Symbola the other emoji, as outlines that a
// PDF embeds and a printer prints like any text.
const QStringList kFallbackFamilies = {QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")};

// Lines that need Qt's text layout are laid out at this size, where its 1/64 pixel positions are
// far below what a page shows, and scaled to the font's size.
constexpr int kLayoutPixels = 1024;

bool isControl(char32_t c) {
    return QChar::category(c) == QChar::Other_Control;
}

bool isRightToLeft(char32_t c) {
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
        return true;
    default:
        return false;
    }
}

// One face (family, weight, slant) at its design size: one pixel is one font unit, so the
// advances are the unhinted design advances.
class Face {
public:
    struct Glyph {
        quint32 index = 0;  // 0: the face lacks the character
        double advance = 0; // in ems
        // Right-to-left, or lacking in the face (controls aside): the line needs Qt's text layout.
        bool needsLayout = false;
    };

    explicit Face(const Font &font) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            throw core::Exception("Measuring report text needs a QGuiApplication");
        QFont qfont(installedFamily(font.name));
        qfont.setBold(font.bold);
        qfont.setItalic(font.italic);
        qfont.setPixelSize(100);
        qfont.setHintingPreference(QFont::PreferNoHinting);
        raw_ = QRawFont::fromFont(qfont);
        if (!raw_.isValid())
            throw core::Exception("Font '" + font.name + "' is not available");
        unitsPerEm_ = raw_.unitsPerEm();
        raw_.setPixelSize(unitsPerEm_);
        ascent_ = raw_.ascent() / unitsPerEm_;
        descent_ = raw_.descent() / unitsPerEm_;
    }

    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    const QRawFont &raw() const { return raw_; }

    const Glyph &glyph(char32_t c) {
        // Most of a report's characters are Latin-1: those are looked up in a table.
        if (c < latin1_.size() && latin1Known_[c])
            return latin1_[c];
        auto it = glyphs_.find(c);
        if (it != glyphs_.end())
            return it->second;
        Glyph g;
        const QList<quint32> indexes = raw_.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (!indexes.isEmpty()) {
            g.index = indexes.first();
            const QList<QPointF> advances =
                raw_.advancesForGlyphIndexes(QList<quint32>{g.index}, QRawFont::UseDesignMetrics);
            if (!advances.isEmpty())
                g.advance = advances.first().x() / unitsPerEm_;
        }
        g.needsLayout = isRightToLeft(c) || (g.index == 0 && !isControl(c));
        if (c < latin1_.size()) {
            latin1Known_[c] = true;
            return latin1_[c] = g;
        }
        return glyphs_.emplace(c, g).first->second;
    }

private:
    QRawFont raw_;
    double unitsPerEm_ = 1;
    double ascent_ = 0;
    double descent_ = 0;
    std::array<Glyph, 256> latin1_{};
    std::bitset<256> latin1Known_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

using FaceKey = std::tuple<std::string, bool, bool>;
// A face drawn at a size: family, style name, weight, slant, pixels per em.
using SizedKey = std::tuple<QString, QString, int, int, double>;

// The faces and their drawing sizes live until the application object goes, which also releases
// the font engines they hold while the font system is still there.
struct Faces {
    std::map<FaceKey, std::unique_ptr<Face>> byFont;
    std::map<SizedKey, QRawFont> sized;
};
Faces *faces = nullptr;

void releaseFaces() {
    delete faces;
    faces = nullptr;
}

Faces &allFaces() {
    if (!faces) {
        faces = new Faces;
        qAddPostRoutine(releaseFaces);
    }
    return *faces;
}

Face &faceOf(const Font &font) {
    auto &byFont = allFaces().byFont;
    FaceKey key{font.name, font.bold, font.italic};
    auto it = byFont.find(key);
    if (it == byFont.end())
        it = byFont.emplace(std::move(key), std::make_unique<Face>(font)).first;
    return *it->second;
}

// The glyph that measures `c` when lines are broken: the design face's, else the first fallback
// face's that has it. Controls keep the design face's.
const Face::Glyph &measuringGlyph(const Font &font, Face &design, char32_t c) {
    const Face::Glyph &own = design.glyph(c);
    if (own.index != 0 || isControl(c))
        return own;
    for (const QString &family : kFallbackFamilies) {
        Font fallback = font;
        fallback.name = family.toStdString();
        if (const Face::Glyph &g = faceOf(fallback).glyph(c); g.index != 0)
            return g;
    }
    return own;
}

// A line shaped by Qt's text layout over the design face and the fallback faces: runs ordered by
// the bidirectional algorithm, Arabic letters joined, each character from the first face that
// has it. Advances are design advances, as elsewhere.
ShapedLine laidOut(const Font &font, QStringView text) {
    QFont qfont;
    qfont.setFamilies(QStringList{installedFamily(font.name)} + kFallbackFamilies);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setPixelSize(kLayoutPixels);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setKerning(false); // lines drawn glyph by glyph are not kerned either
    QTextLayout layout(text.toString(), qfont);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); // the object aligns the line, not its direction
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0);
    layout.endLayout();

    const double scale = pointsToMm(font.size) / kLayoutPixels;
    const double baseline = line.y() + line.ascent();
    ShapedLine shaped;
    shaped.width = line.naturalTextWidth() * scale;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        GlyphRun out;
        out.face = run.rawFont();
        out.glyphs = run.glyphIndexes();
        for (const QPointF &p : run.positions())
            out.positions.push_back(QPointF(p.x() * scale, (p.y() - baseline) * scale));
        shaped.runs.push_back(std::move(out));
    }
    return shaped;
}

double emSize(const Font &font) {
    return pointsToMm(font.size);
}

// Code points of a paragraph with each one's advance in mm.
struct Measured {
    QList<uint> codePoints;
    std::vector<double> advances;
};

Measured measure(const Font &font, Face &face, QStringView text) {
    const double em = emSize(font);
    Measured m;
    m.codePoints = text.toUcs4();
    m.advances.reserve(static_cast<std::size_t>(m.codePoints.size()));
    for (uint c : m.codePoints)
        m.advances.push_back(measuringGlyph(font, face, static_cast<char32_t>(c)).advance * em);
    return m;
}

QString slice(const Measured &m, qsizetype from, qsizetype to) {
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(m.codePoints.constData()) + from, to - from);
}

void wrapParagraph(const Measured &m, double boxWidth, WrapMode mode, std::vector<QString> &out) {
    const qsizetype n = m.codePoints.size();
    if (n == 0 || mode == WrapMode::None) {
        out.push_back(slice(m, 0, n));
        return;
    }
    auto isBlank = [&](qsizetype i) { return m.codePoints[i] == ' ' || m.codePoints[i] == '\t'; };
    qsizetype start = 0;
    while (start < n) {
        double w = 0;
        qsizetype i = start;
        qsizetype lastBlank = -1;
        qsizetype end = n;
        qsizetype next = n;
        for (; i < n; ++i) {
            if (mode == WrapMode::Word && isBlank(i))
                lastBlank = i;
            if (i > start && w + m.advances[static_cast<std::size_t>(i)] > boxWidth + kEpsilon) {
                if (mode == WrapMode::Character) {
                    end = next = i;
                } else if (isBlank(i)) {
                    end = i;
                    next = i + 1;
                } else if (lastBlank > start) {
                    end = lastBlank;
                    next = lastBlank + 1;
                } else {
                    end = next = i; // a word longer than the box breaks between characters
                }
                break;
            }
            w += m.advances[static_cast<std::size_t>(i)];
        }
        if (mode == WrapMode::Word) {
            while (end > start && isBlank(end - 1))
                --end;
            while (next < n && next > start && isBlank(next) && end < n)
                ++next;
        }
        out.push_back(slice(m, start, end));
        start = next;
    }
}

} // namespace

QString installedFamily(const std::string &name) {
    const QString design = QString::fromStdString(name);
    const QString key = design.toLower();
    if (key == QLatin1String("arial") || key == QLatin1String("ms sans serif") ||
        key == QLatin1String("helvetica"))
        return QStringLiteral("Liberation Sans");
    if (key == QLatin1String("times new roman"))
        return QStringLiteral("Liberation Serif");
    if (key == QLatin1String("courier new"))
        return QStringLiteral("Liberation Mono");
    return design;
}

const QStringList &fallbackFamilies() {
    return kFallbackFamilies;
}

double pointsToMm(double points) {
    return points * 25.4 / 72.0;
}

double ascent(const Font &font) {
    return faceOf(font).ascent() * emSize(font);
}

double descent(const Font &font) {
    return faceOf(font).descent() * emSize(font);
}

double lineHeight(const Font &font) {
    Face &face = faceOf(font);
    return (face.ascent() + face.descent()) * emSize(font);
}

double width(const Font &font, QStringView text) {
    // Lines with right-to-left text or characters the design face lacks are measured as Qt's text
    // layout sets them; every other line glyph by glyph at the design face's advances.
    Face &face = faceOf(font);
    double w = 0;
    for (uint c : text.toUcs4()) {
        const Face::Glyph &g = face.glyph(static_cast<char32_t>(c));
        if (g.needsLayout)
            return laidOut(font, text).width;
        w += g.advance;
    }
    return w * emSize(font);
}

std::vector<QString> wrap(const Font &font, const QString &text, double boxWidth, WrapMode mode) {
    std::vector<QString> lines;
    if (text.isEmpty())
        return lines;
    Face &face = faceOf(font);
    QString clean = text;
    clean.remove(QLatin1Char('\r'));
    QStringList paragraphs = clean.split(QLatin1Char('\n'));
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    for (const QString &p : paragraphs) {
        if (mode == WrapMode::None)
            lines.push_back(p); // a paragraph is a line: nothing to measure
        else
            wrapParagraph(measure(font, face, p), boxWidth, mode, lines);
    }
    return lines;
}

ShapedLine shape(const Font &font, QStringView line) {
    Face &face = faceOf(font);
    ShapedLine shaped;
    GlyphRun &run = shaped.runs.emplace_back();
    run.face = face.raw();
    run.glyphs.reserve(line.size());
    run.positions.reserve(line.size());
    const double em = emSize(font);
    double ems = 0; // the width as width() sums it, so that both agree to the last bit
    double x = 0;
    for (uint c : line.toUcs4()) {
        const Face::Glyph &g = face.glyph(static_cast<char32_t>(c));
        if (g.needsLayout)
            return laidOut(font, line);
        run.glyphs.push_back(g.index);
        run.positions.push_back(QPointF(x, 0));
        x += g.advance * em;
        ems += g.advance;
    }
    shaped.width = ems * em;
    return shaped;
}

std::vector<ShapedLine> shapeLines(const Font &font, const QString &text, double boxWidth, WrapMode mode) {
    std::vector<ShapedLine> shaped;
    const std::vector<QString> lines = wrap(font, text, boxWidth, mode);
    shaped.reserve(lines.size());
    for (const QString &line : lines)
        shaped.push_back(shape(font, line));
    return shaped;
}

QRawFont sized(const QRawFont &face, double pixelSize) {
    auto &cache = allFaces().sized;
    SizedKey key{face.familyName(), face.styleName(), face.weight(), static_cast<int>(face.style()),
                 pixelSize};
    auto it = cache.find(key);
    if (it == cache.end()) {
        QRawFont copy = face;
        copy.setPixelSize(pixelSize);
        it = cache.emplace(std::move(key), copy).first;
    }
    return it->second;
}

} // namespace r08::report::textmetrics
