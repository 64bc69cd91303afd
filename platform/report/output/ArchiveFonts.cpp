/*
 * Collects the font files a rendered document's text needs so they can travel with it, and
 * installs them where a family is missing. documentFonts gathers each face (installed family,
 * bold, italic) used by text ops and fetches its file through fontconfig, caching the bytes per
 * face. If any face lacks a character of its text, the fallback families are added in every style
 * in use. installFonts adds archived data only for families the font database does not list.
 */
#include <map>
#include <set>
#include <tuple>

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <fontconfig/fontconfig.h>

#include "platform/report/layout/TextMetrics.h"
#include "platform/report/output/ReportArchive.h"

namespace r08::report {

namespace {

using FaceKey = std::tuple<std::string, bool, bool>; // installed family, bold, italic

// The file fontconfig serves for the face, when it serves one of that very family.
QByteArray fontFile(const FaceKey &face) {
    const auto &[family, bold, italic] = face;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The substitution steps complete the pattern the way fontconfig's matching expects before
    // FcFontMatch picks the closest face.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    QByteArray data;
    FcChar8 *matchedFamily = nullptr;
    FcChar8 *path = nullptr;
    // fontconfig returns its nearest face even for an unknown family, so a different family name
    // rejects the match and the result stays empty rather than holding a substitute.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        family == reinterpret_cast<const char *>(matchedFamily) &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        QFile file(QFile::decodeName(reinterpret_cast<const char *>(path)));
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    }
    if (match)
        FcPatternDestroy(match);
    return data;
}

} // namespace

std::vector<ArchiveFont> documentFonts(const Document &document) {
    std::set<FaceKey> faces;
    std::map<FaceKey, QByteArray> files;
    // Each face's file is read at most once, and an empty result is cached too.
    const auto fileOf = [&](const FaceKey &face) -> const QByteArray & {
        auto it = files.find(face);
        return it != files.end() ? it->second : files.emplace(face, fontFile(face)).first->second;
    };
    std::map<FaceKey, QRawFont> raw;
    bool needsFallback = false;
    for (const Page &page : document.pages)
        for (const DrawOp &op : page.ops) {
            const auto *text = std::get_if<TextOp>(&op);
            if (!text)
                continue;
            const FaceKey face{textmetrics::installedFamily(text->font.name).toStdString(), text->font.bold,
                               text->font.italic};
            faces.insert(face);
            // Once a fallback is needed, later faces are only recorded and their characters are
            // not checked.
            if (needsFallback)
                continue;
            auto it = raw.find(face);
            if (it == raw.end()) {
                // A raw font built from empty data is not valid, so a face without a file never
                // sets needsFallback.
                it = raw.emplace(face, QRawFont(fileOf(face), 10)).first;
            }
            // Characters the face lacks are drawn from the fallback faces, which then travel too.
            for (char32_t c : QString::fromStdString(text->text).toUcs4())
                if (c != '\n' && c != '\r' && it->second.isValid() && !it->second.supportsCharacter(c))
                    needsFallback = true;
        }
    if (needsFallback)
        for (const QString &family : textmetrics::fallbackFamilies())
            for (const auto &[name, bold, italic] : std::set<FaceKey>(faces))
                faces.insert({family.toStdString(), bold, italic});

    std::vector<ArchiveFont> out;
    for (const FaceKey &face : faces)
        if (const QByteArray &data = fileOf(face); !data.isEmpty())
            out.push_back({std::get<0>(face), std::get<1>(face), std::get<2>(face), data});
    return out;
}

void installFonts(const std::vector<ArchiveFont> &fonts) {
    const QStringList installed = QFontDatabase::families();
    for (const ArchiveFont &font : fonts)
        if (!installed.contains(QString::fromStdString(font.family)))
            QFontDatabase::addApplicationFontFromData(font.data);
}

} // namespace r08::report
