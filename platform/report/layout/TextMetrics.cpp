#include "platform/report/layout/TextMetrics.h"

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>

#include "platform/core/Exception.h"

namespace r08::report::textmetrics {

namespace {

constexpr double kEpsilon = 1e-9;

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

// One face (family, weight, slant) at its design size: one pixel is one font unit, so the
// advances are the unhinted design advances.
class Face {
public:
    struct Glyph {
        quint32 index = 0;
        double advance = 0; // in ems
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

    const Glyph &glyph(char32_t c) {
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
        return glyphs_.emplace(c, g).first->second;
    }

    QRawFont sized(double pixelSize) {
        auto it = sized_.find(pixelSize);
        if (it == sized_.end()) {
            QRawFont copy = raw_;
            copy.setPixelSize(pixelSize);
            it = sized_.emplace(pixelSize, copy).first;
        }
        return it->second;
    }

private:
    QRawFont raw_;
    double unitsPerEm_ = 1;
    double ascent_ = 0;
    double descent_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::map<double, QRawFont> sized_;
};

using FaceKey = std::tuple<std::string, bool, bool>;

// The faces live until the application object goes, which also releases the font engines they
// hold while the font system is still there.
std::map<FaceKey, std::unique_ptr<Face>> *faces = nullptr;

void releaseFaces() {
    delete faces;
    faces = nullptr;
}

Face &faceOf(const Font &font) {
    if (!faces) {
        faces = new std::map<FaceKey, std::unique_ptr<Face>>;
        qAddPostRoutine(releaseFaces);
    }
    FaceKey key{font.name, font.bold, font.italic};
    auto it = faces->find(key);
    if (it == faces->end())
        it = faces->emplace(std::move(key), std::make_unique<Face>(font)).first;
    return *it->second;
}

double emSize(const Font &font) {
    return pointsToMm(font.size);
}

// Code points of a paragraph with each one's advance in mm.
struct Measured {
    QList<uint> codePoints;
    std::vector<double> advances;
};

Measured measure(Face &face, double em, QStringView text) {
    Measured m;
    m.codePoints = text.toUcs4();
    m.advances.reserve(static_cast<std::size_t>(m.codePoints.size()));
    for (uint c : m.codePoints)
        m.advances.push_back(face.glyph(static_cast<char32_t>(c)).advance * em);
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
    Face &face = faceOf(font);
    double w = 0;
    for (uint c : text.toUcs4())
        w += face.glyph(static_cast<char32_t>(c)).advance;
    return w * emSize(font);
}

std::vector<QString> wrap(const Font &font, const QString &text, double boxWidth, WrapMode mode) {
    std::vector<QString> lines;
    if (text.isEmpty())
        return lines;
    Face &face = faceOf(font);
    const double em = emSize(font);
    QString clean = text;
    clean.remove(QLatin1Char('\r'));
    QStringList paragraphs = clean.split(QLatin1Char('\n'));
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    for (const QString &p : paragraphs)
        wrapParagraph(measure(face, em, p), boxWidth, mode, lines);
    return lines;
}

ShapedLine shape(const Font &font, QStringView line) {
    Face &face = faceOf(font);
    const double em = emSize(font);
    ShapedLine shaped;
    for (uint c : line.toUcs4()) {
        const Face::Glyph &g = face.glyph(static_cast<char32_t>(c));
        shaped.glyphs.push_back(g.index);
        shaped.x.push_back(shaped.width);
        shaped.width += g.advance * em;
    }
    return shaped;
}

QRawFont rawFont(const Font &font, double pixelSize) {
    return faceOf(font).sized(pixelSize);
}

} // namespace r08::report::textmetrics
