#include "lookup/SearchStatement.h"

#include <algorithm>

#include <QString>

#include "platform/core/Exception.h"

namespace r08::lookup {

const std::vector<std::string> &operatorItems() {
    static const std::vector<std::string> items = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                                   "<=",       ">",          ">=",       "<>"};
    return items;
}

int markerLine(const std::vector<std::string> &lines, std::string_view marker) {
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (lines[static_cast<std::size_t>(i)].find(marker) != std::string::npos)
            return i;
    return -1;
}

std::string upperAZ(std::string text) {
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string lowerAZ(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string literalText(std::string_view value) {
    // Every control character goes, not only those at the ends: a line break would split the
    // condition line, and a NUL would cut the statement short.
    const QString typed = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    QString kept;
    kept.reserve(typed.size());
    for (QChar c : typed)
        if (c.category() != QChar::Other_Control)
            kept.append(c);
    std::string text = kept.trimmed().toStdString();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(c);
        if (c == '\'')
            out.push_back('\'');
    }
    return out;
}

std::string quotedIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out.push_back(c);
        if (c == '"')
            out.push_back('"');
    }
    out.push_back('"');
    return out;
}

std::string Predicado(const std::string &operador, const std::string &valor) {
    // Only an operator of the list (or none) may stand outside the literal.
    const auto &items = operatorItems();
    if (!operador.empty() && std::find(items.begin(), items.end(), operador) == items.end())
        throw core::Exception("Operador de pesquisa inválido: " + operador);
    const std::string v = literalText(valor);
    if (operador == "Contendo")
        return "LIKE '%" + v + "%' ";
    if (operador == "Iniciado")
        return "LIKE '" + v + "%' ";
    if (operador == "Finalizado")
        return "LIKE '%" + v + "' ";
    return operador + " '" + v + "' ";
}

std::string conditionLine(std::string_view column, const std::string &operador, const std::string &valor,
                          CaseOption caseOption) {
    const std::string name = quotedIdentifier(column);
    switch (caseOption) {
    case CaseOption::Maiusculas:
        return "WHERE Upper(" + name + ") " + Predicado(operador, upperAZ(valor));
    case CaseOption::Minusculas:
        return "WHERE Lower(" + name + ") " + Predicado(operador, lowerAZ(valor));
    case CaseOption::Identico:
        break;
    }
    return "WHERE " + name + " " + Predicado(operador, valor);
}

void putCondition(std::vector<std::string> &lines, const std::string &condition) {
    const int w = markerLine(lines, kWhereMarker);
    const int o = markerLine(lines, kOrderByMarker);
    if (w < 0)
        throw core::Exception("Search statement without its WHERE marker");
    if (o - w > 0)
        lines.erase(lines.begin() + w, lines.begin() + o);
    lines.insert(lines.begin() + w, std::string(kWhereMarker));
    lines.insert(lines.begin() + w + 1, condition);
}

void putOrderBy(std::vector<std::string> &lines, std::string_view fieldName) {
    const int o = markerLine(lines, kOrderByMarker);
    if (o >= 0)
        lines.erase(lines.begin() + o, lines.end());
    lines.emplace_back(kOrderByMarker);
    lines.push_back("ORDER BY " + quotedIdentifier(fieldName));
}

} // namespace r08::lookup
