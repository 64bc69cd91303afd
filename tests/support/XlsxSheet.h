#pragma once

// The first worksheet of an .xlsx file read back as a user's spreadsheet program sees it: the file is
// a zip of XML parts, taken out with unzip and read with Qt's XML reader.

#include <map>
#include <string>
#include <vector>

#include <QString>
#include <QXmlStreamReader>

#include "tests/support/Subprocess.h"

namespace r08::testing {

struct XlsxCell {
    enum class Type { Number, Text } type = Type::Number;
    std::string value; // the number as written, or the text
    int style = 0;     // index of the cell format (0: the default)
};

struct XlsxSheet {
    std::vector<std::map<int, XlsxCell>> rows; // by row number - 1, then column index from 0
    std::string sheetXml;
    std::string workbookXml;
    std::string coreXml;

    const XlsxCell *cell(std::size_t row, int column) const {
        if (row >= rows.size())
            return nullptr;
        const auto it = rows[row].find(column);
        return it == rows[row].end() ? nullptr : &it->second;
    }
};

inline std::string xlsxPart(const std::string &file, const std::string &part) {
    return runCommand("unzip -p '" + file + "' '" + part + "'").output;
}

inline int xlsxColumn(const QString &ref) {
    int column = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column - 1;
}

inline XlsxSheet readXlsx(const std::string &file) {
    XlsxSheet sheet;
    sheet.sheetXml = xlsxPart(file, "xl/worksheets/sheet1.xml");
    sheet.workbookXml = xlsxPart(file, "xl/workbook.xml");
    sheet.coreXml = xlsxPart(file, "docProps/core.xml");

    std::vector<std::string> strings;
    QXmlStreamReader shared(QByteArray::fromStdString(xlsxPart(file, "xl/sharedStrings.xml")));
    while (!shared.atEnd())
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == QLatin1String("t"))
            strings.push_back(shared.readElementText().toStdString());

    QXmlStreamReader xml(QByteArray::fromStdString(sheet.sheetXml));
    QString ref;
    bool isString = false;
    int style = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const int number = xml.attributes().value("r").toInt();
            sheet.rows.resize(static_cast<std::size_t>(number));
        } else if (xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value("r").toString();
            isString = xml.attributes().value("t") == QLatin1String("s");
            style = xml.attributes().value("s").toInt();
        } else if (xml.name() == QLatin1String("v")) {
            const std::string v = xml.readElementText().toStdString();
            XlsxCell c;
            c.style = style;
            if (isString) {
                c.type = XlsxCell::Type::Text;
                c.value = strings.at(std::stoul(v));
            } else {
                c.value = v;
            }
            sheet.rows.back()[xlsxColumn(ref)] = c;
        }
    }
    return sheet;
}

} // namespace r08::testing
