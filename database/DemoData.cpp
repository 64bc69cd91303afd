// The writer of the demo data: draws the slaughter days of the scenario (database/DemoScenario.h) and
// inserts every row, through the platform's SQLite statements, in one savepoint.

#include "database/DemoData.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "database/DemoScenario.h"
#include "platform/core/Exception.h"
#include "platform/db/embedded/SqliteStatement.h"

static void initDemoResources() {
    Q_INIT_RESOURCE(demo_data);
}

namespace r08::database {

namespace {

using namespace demo;
using db::embedded::execSqlite;
using db::embedded::SqliteStatement;

// ---------------------------------------------------------------------------------------------------
// Random numbers. std::mt19937's output is fixed by the standard but the std:: distributions are not,
// so ranges are derived here and the data is the same with every standard library.

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    // lo..hi inclusive; the modulo bias does not matter for demo data.
    int between(int lo, int hi) {
        const auto span = static_cast<std::uint32_t>(hi - lo) + 1u;
        return lo + static_cast<int>(static_cast<std::uint32_t>(engine_()) % span);
    }
    bool percent(int p) { return between(0, 99) < p; }
    // The index of the weight hit.
    std::size_t weighted(std::span<const int> weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = between(0, total - 1);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }
    std::size_t weighted(std::initializer_list<int> weights) {
        return weighted(std::span<const int>(weights.begin(), weights.size()));
    }

private:
    std::mt19937 engine_;
};

// ---------------------------------------------------------------------------------------------------
// Inserting rows.

struct Null {};
constexpr Null kNull;
using Blob = QByteArray;

// One prepared INSERT, run once per row. Empty text is never stored: it is NULL, as is a value left out.
class Insert {
public:
    Insert(sqlite3 *db, const std::string &table, std::initializer_list<const char *> columns)
        : statement_(db, insertSql(table, columns)), table_(table), columns_(columns.size()) {}

    template <class... Values> void row(const Values &...values) {
        if (sizeof...(values) != columns_)
            throw core::Exception("wrong number of values for " + table_);
        int index = 0;
        (bind(++index, values), ...);
        statement_.step();
        statement_.reset(); // also clears the bindings: a parameter left unbound is NULL
    }

private:
    static std::string insertSql(const std::string &table, std::initializer_list<const char *> columns) {
        std::string names, marks;
        for (const char *column : columns) {
            names += std::string(names.empty() ? "\"" : ", \"") + column + "\"";
            marks += marks.empty() ? "?" : ", ?";
        }
        return "INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")";
    }

    // Whole numbers go in as doubles: the NUMBER columns' affinity stores them as integers.
    void bind(int i, int value) { statement_.bind(i, static_cast<double>(value)); }
    void bind(int i, double value) { statement_.bind(i, value); }
    void bind(int, Null) {}
    void bind(int i, const char *text) {
        if (text && *text)
            statement_.bind(i, std::string(text));
    }
    void bind(int i, const std::string &text) { bind(i, text.c_str()); }
    void bind(int i, const Blob &blob) {
        sqlite3_bind_blob(statement_.handle(), i, blob.constData(), static_cast<int>(blob.size()),
                          SQLITE_TRANSIENT);
    }
    template <class T> void bind(int i, const std::optional<T> &value) {
        if (value)
            bind(i, *value);
    }

    SqliteStatement statement_;
    std::string table_;
    std::size_t columns_;
};

// The database's DATE text, "YYYY-MM-DD HH:MM:SS".
std::string dateText(core::TDateTime value) {
    const core::DateParts p = core::decodeDateTime(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buffer;
}

core::TDateTime atTime(core::TDateTime day, int hour, int minute) {
    return day + (hour * 60 + minute) / 1440.0;
}

// Company 1's logo: the bitmap file database/DemoLogo.bmp, stored byte for byte.
Blob companyLogo() {
    initDemoResources();
    QFile file(QStringLiteral(":/database/DemoLogo.bmp"));
    if (!file.open(QIODevice::ReadOnly))
        throw core::Exception("the company logo is missing from the resources");
    return file.readAll();
}

// ---------------------------------------------------------------------------------------------------
// The slaughter days.

struct Anomaly {
    const char *point, *result;
    int code;
};

struct Side {
    std::optional<int> typification, address, chamberDestination, finalDestination;
    const Chamber *chamber = nullptr;
    std::vector<Anomaly> anomalies;

    // An 'NR'/'NE' finding before the chamber takes the side out of "Carcaças Conforme".
    const Anomaly *disqualifying() const {
        for (const Anomaly &a : anomalies)
            if ((std::string_view(a.result) == "NR" || std::string_view(a.result) == "NE") &&
                pointOrder(a.point) < kChamberPointOrder)
                return &a;
        return nullptr;
    }
    int effectiveDestination(int lotDestination) const {
        return chamberDestination.value_or(finalDestination.value_or(lotDestination));
    }
};

class DemoWriter {
public:
    DemoWriter(sqlite3 *db, const DemoOptions &options)
        : db_(db), options_(options), random_(options.rngSeed), chambers_(buildChambers()),
          lot_(db, "TALVO_PEC.LOTE_ABATE",
               {"ID_LOTE_ABATE", "ID_ORDEM_COMPRA_GADO", "ID_DESTINO_ABATE", "SEQUENCIA", "DATA"}),
          record_(db, "TALVO_PEC.REGISTRO_ABATE",
                  {"ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "CODIGO_EMPRESA", "DATA_ABATE", "SEQUENCIA_ABATE",
                   "NUMERO_BRINCO", "ID_DIA", "ID_TIPIFICACAO", "ID_TIPIFICACAO_B",
                   "ID_ENDERECO_ALMOXARIFADO", "ID_ENDERECO_ALMOXARIFADO_B", "PROCEDENCIA_CAMARA",
                   "PROCEDENCIA_CAMARA_B", "PROCEDENCIA_CLASSFINAL", "PROCEDENCIA_CLASSFINAL_B",
                   "RESULTADO_CLASSIFICACAO", "MOTIVO_DESCLASSIFICACAO"}),
          document_(db, "TALVO_PEC.DIA", {"ID_DIA", "NUMERO_DIA", "DESCLASSIFICADO"}),
          anomaly_(db, "TALVO_PEC.HISTORICO_ANOMALIA",
                   {"ID_HISTORICO_ANOMALIA", "ID_REGISTRO_ABATE", "PONTO_CONTROLE", "RESULTADO_CLASSIFICACAO",
                    "BANDA", "CODIGO_MOTIVO"}),
          conformity_(db, "TALVO_PEC.REGISTRO_ABATE_CONFORMIDADE",
                      {"ID_REGISTRO_ABATE", "BANDA", "ID_DESTINO_ABATE"}),
          opening_(db, "TALVO_PEC.HISTORICO_ABERTURA_CAMARA",
                   {"ID_HISTORICO_ABERTURA_CAMARA", "ID_CAMARA", "DATA_ABATE", "DATA_FECHAMENTO_CAMARA",
                    "MATURACAO"}) {}

    void writeReferenceData();
    void writeDay(core::TDateTime day);

private:
    struct LineDay {
        const Line &line;
        std::string date;
        int carcasses;
        std::vector<const Chamber *> rooms;
        const Chamber *sequestration;
        bool bySide;
    };

    const Chamber &chamber(int company, int number) const {
        for (const Chamber &c : chambers_)
            if (c.company == company && c.number == number)
                return c;
        throw core::Exception("no chamber " + std::to_string(company) + "/" + std::to_string(number));
    }
    const Line *fillingLine(const Chamber &c) const {
        for (const Line &line : kLines)
            if (line.company == c.company && line.firstRoom > 0 &&
                ((c.number >= line.firstRoom && c.number <= line.lastRoom) || c.number == line.sequestration))
                return &line;
        return nullptr;
    }

    void writeOpenings(core::TDateTime day);
    void writeLine(LineDay &ld, int &lotNumber);
    struct Classification {
        std::optional<std::string> result, reason;
    };

    void writeCarcass(const LineDay &ld, int sequence, int lotId, int lotDestination);
    std::optional<int> writeDocument(bool wanted);
    void applySpecialFindings(int sequence, Side &a, Side &b);
    Classification classify(const Side &a, const Side &b);
    void placeSides(const LineDay &ld, int sequence, Side &a, Side &b);
    Side makeSide(int lotDestination);
    std::vector<Anomaly> makeAnomalies();
    int downgrade(int from);
    void place(Side &side, const LineDay &ld, int sequence, bool sequestered);
    void moveToNextRoom(Side &b, const Side &a, const LineDay &ld);
    void writeSide(int record, const char *banda, const Side &side, int lotDestination);

    sqlite3 *db_;
    const DemoOptions &options_;
    Random random_;
    std::vector<Chamber> chambers_;
    std::map<int, std::vector<int>> orders_; // line id -> purchase orders
    Insert lot_, record_, document_, anomaly_, conformity_, opening_;
    int nextLot_ = 1, nextRecord_ = 1, nextDocument_ = 1, nextAnomaly_ = 1, nextOpening_ = 1;
};

void DemoWriter::writeReferenceData() {
    Insert empresa(db_, "TALVO_FIS.EMPRESA", {"CODIGO_EMPRESA", "NOME", "SIF", "CIDADE", "UF", "LOGOTIPO"});
    for (const Company &c : kCompanies) {
        if (c.code == kLogoCompany)
            empresa.row(c.code, c.name, c.sif, c.city, c.uf, companyLogo());
        else
            empresa.row(c.code, c.name, c.sif, c.city, c.uf, kNull);
    }
    // Company 3 has no parameter row: it counts as not classifying by side.
    Insert parametros(db_, "TALVO_PEC.PARAMETROS",
                      {"CODIGO_EMPRESA", "UTILIZA_DESCLASSIFICACAO_BANDA", "DATA_EMISSAO_RELATORIO"});
    parametros.row(kSideCompany, 1, 1);
    parametros.row(2, 0, 0);

    if (const QString user = QString::fromStdString(options_.demoUser).trimmed().toUpper(); !user.isEmpty()) {
        Insert permission(db_, "TALVO.USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
        permission.row(user.toStdString(), 1);
        permission.row(user.toStdString(), 2);
    }

    Insert linha(db_, "TALVO_PCP.LINHA_PRODUCAO",
                 {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "ATIVA", "TIPO_PROCESSO", "SIF",
                  "LOCAL_PRODUCAO"});
    for (const Line &l : kLines)
        linha.row(l.id, l.company, l.description, l.active, l.processType, l.sif, l.place);

    Insert almoxarifado(db_, "TALVO_MAT.ALMOXARIFADO", {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA"});
    for (const ChamberPlan &p : kChamberPlans) {
        almoxarifado.row(p.store, p.company);
        if (p.sequestrationStore != p.store)
            almoxarifado.row(p.sequestrationStore, p.company);
    }
    Insert camara(db_, "TALVO_MAT.CAMARA",
                  {"ID_CAMARA", "CODIGO_CAMARA", "NUMERO_CAMARA", "DESCRICAO", "ATIVO", "TIPO_CAMARA"});
    Insert endereco(db_, "TALVO_MAT.ENDERECO_ALMOXARIFADO",
                    {"ID_ENDERECO_ALMOXARIFADO", "ID_CAMARA", "CODIGO_ALMOXARIFADO"});
    for (const Chamber &c : chambers_) {
        camara.row(c.id, c.code, c.number, c.description, c.active, c.type);
        for (int rail = 1; rail <= kRails; ++rail)
            endereco.row(c.address(rail), c.id, c.store);
    }

    Insert destino(
        db_, "TALVO_PEC.DESTINO_ABATE",
        {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "LIMITE_PH", "TIPO_DESTINO", "PRIORIDADE", "ATIVO"});
    for (const Destination &d : kDestinations)
        destino.row(d.id, d.sigla, d.description, d.phLimit, d.type, d.priority, d.active);

    Insert tipificacao(db_, "TALVO_PEC.TIPIFICACAO_GADO",
                       {"ID_TIPIFICACAO_GADO", "DESCRICAO", "GRAXARIA", "MOTIVO_DESCLASSIFICACAO"});
    for (const Typification &t : kTypifications)
        tipificacao.row(t.id, t.description, t.rendering, t.reason);

    Insert motivo(db_, "TALVO_PEC.MOTIVO_DESCLASSIFICACAO", {"SIGLA", "CODIGO", "DESCRICAO"});
    for (const Reason &r : kReasons)
        motivo.row(r.sigla, r.code, r.description);

    Insert ponto(db_, "TALVO_PEC.PONTO_CONTROLE", {"PONTO_CONTROLE", "DESCRICAO", "ORDEM"});
    for (const ControlPoint &p : kControlPoints)
        ponto.row(p.code, p.description, p.order);

    Insert pecuarista(db_, "TALVO_PEC.PECUARISTA", {"ID_PECUARISTA", "NOME"});
    for (int i = 0; i < static_cast<int>(std::size(kOwners)); ++i)
        pecuarista.row(i + 1, kOwners[i]);
    Insert propriedade(db_, "TALVO_PEC.PROPRIEDADE_RURAL",
                       {"ID_PROPRIEDADE_RURAL", "ID_PECUARISTA", "NOME", "MUNICIPIO", "UF"});
    for (int i = 0; i < static_cast<int>(std::size(kFarms)); ++i)
        propriedade.row(i + 1, kFarms[i].owner, kFarms[i].name, kFarms[i].town, kFarms[i].uf);

    // Each slaughter line buys from every farm of its company's state.
    Insert ordem(db_, "TALVO_PEC.ORDEM_COMPRA_GADO",
                 {"ID_ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "ID_PECUARISTA",
                  "ID_PROPRIEDADE_RURAL"});
    for (const Line &l : kLines) {
        if (l.firstRoom == 0)
            continue;
        for (int i = 0; i < static_cast<int>(std::size(kFarms)); ++i) {
            if (std::string_view(kFarms[i].uf) != company(l.company).uf)
                continue;
            const int id = l.id * 100 + static_cast<int>(orders_[l.id].size()) + 1;
            ordem.row(id, l.company, l.id, kFarms[i].owner, i + 1);
            orders_[l.id].push_back(id);
        }
    }
}

void DemoWriter::writeDay(core::TDateTime day) {
    writeOpenings(day);

    // The main line takes what the shares leave, so the day has exactly the carcasses asked for.
    std::map<int, int> carcasses;
    int shared = 0;
    for (const Line &l : kLines) {
        if (l.firstRoom > 0 && l.id != kMainLine) {
            carcasses[l.id] = options_.carcassesPerDay * l.share / 100;
            shared += carcasses[l.id];
        }
    }
    carcasses[kMainLine] = options_.carcassesPerDay - shared;

    std::map<int, int> lotNumbers; // per company and day
    for (const Line &l : kLines) {
        if (l.firstRoom == 0)
            continue;
        LineDay ld{l,
                   dateText(day),
                   carcasses[l.id],
                   {},
                   &chamber(l.company, l.sequestration),
                   l.company == kSideCompany};
        for (int number = l.firstRoom; number <= l.lastRoom; ++number)
            ld.rooms.push_back(&chamber(l.company, number));
        writeLine(ld, lotNumbers[l.company]);
    }
}

void DemoWriter::writeOpenings(core::TDateTime day) {
    const std::string date = dateText(day);
    for (const Chamber &c : chambers_) {
        const Line *line = fillingLine(c);
        if (!c.active || c.is(kNoOpeningChamber) ||
            (!line && !c.is(kOpenedEmptyChamber) && !c.is(kSideBOnlyChamber)))
            continue;
        // The chamber still being filled and the sequestration chambers stay open.
        const bool open = std::string_view(c.type) == "S" || (line && c.number == line->lastRoom);
        const std::optional<std::string> closing =
            open ? std::nullopt : std::optional(dateText(atTime(day, 17, 15 * c.number)));
        if (c.is(kReopenedChamber))
            opening_.row(nextOpening_++, c.id, date, dateText(atTime(day, 11, 40)), 0);
        const bool maturation = std::string_view(c.type) == "C" && c.number % 3 == 0;
        opening_.row(nextOpening_++, c.id, date, closing, maturation ? 1 : 0);
    }
}

void DemoWriter::writeLine(LineDay &ld, int &lotNumber) {
    const std::vector<int> &orders = orders_.at(ld.line.id);
    int sequence = 0;
    while (sequence < ld.carcasses) {
        // Lots of 10 to 40 animals; the last ones are sized so that none falls short of 10.
        const int remaining = ld.carcasses - sequence;
        int size = remaining;
        if (remaining > 40) {
            size = random_.between(10, 40);
            if (remaining - size < 10)
                size = remaining - 10;
        }
        const int lotId = nextLot_++;
        const int order =
            orders[static_cast<std::size_t>(random_.between(0, static_cast<int>(orders.size()) - 1))];
        const int lotDestination = kLotDestinations[random_.weighted(kLotDestinationWeights)];
        lot_.row(lotId, order, lotDestination, ++lotNumber, ld.date);
        for (int i = 0; i < size; ++i)
            writeCarcass(ld, ++sequence, lotId, lotDestination);
    }
}

std::vector<Anomaly> DemoWriter::makeAnomalies() {
    static constexpr const char *results[] = {"NR", "NE", "LI", "AC"};
    static constexpr int resultWeights[] = {35, 35, 20, 10};
    static const std::vector<int> pointWeights = [] {
        std::vector<int> w;
        for (const ControlPoint &p : kControlPoints)
            w.push_back(p.weight);
        return w;
    }();
    std::vector<Anomaly> anomalies;
    for (int n = random_.between(1, 3); n > 0; --n)
        anomalies.push_back({kControlPoints[random_.weighted(pointWeights)].code,
                             results[random_.weighted(resultWeights)],
                             kReasons[random_.between(0, kReasonCount - 1)].code});
    return anomalies;
}

// A destination of lower rank than `from` (an active qualification, or industrial use after the last).
int DemoWriter::downgrade(int from) {
    std::vector<int> lower;
    for (const Destination &d : kDestinations)
        if (std::string_view(d.type) == "P" && d.active && d.priority > destination(from).priority)
            lower.push_back(d.id);
    if (lower.empty())
        return IND;
    return lower[static_cast<std::size_t>(random_.between(0, static_cast<int>(lower.size()) - 1))];
}

Side DemoWriter::makeSide(int lotDestination) {
    Side side;
    if (random_.percent(2))
        side.typification = random_.percent(70) ? kRendering : kRenderingWithDefect;
    else
        side.typification = 1 + static_cast<int>(random_.weighted(kNormalTypificationWeights));
    if (random_.percent(8))
        side.anomalies = makeAnomalies();
    if (random_.percent(12))
        side.finalDestination = downgrade(lotDestination);
    if (random_.percent(8))
        side.chamberDestination = downgrade(side.finalDestination.value_or(lotDestination));
    if (isRendering(side.typification))
        side.finalDestination = IND;
    return side;
}

// Side B to the chamber after side A's (the line's first one after its last or after sequestration).
void DemoWriter::moveToNextRoom(Side &b, const Side &a, const LineDay &ld) {
    const Chamber *after = ld.rooms.front();
    for (std::size_t i = 0; i + 1 < ld.rooms.size(); ++i)
        if (ld.rooms[i] == a.chamber)
            after = ld.rooms[i + 1];
    b.chamber = after;
    b.address = after->address(1);
}

// Chambers fill in slaughter order; a disqualified side is usually sequestered.
void DemoWriter::place(Side &side, const LineDay &ld, int sequence, bool sequestered) {
    const std::size_t room =
        static_cast<std::size_t>(sequence - 1) * ld.rooms.size() / static_cast<std::size_t>(ld.carcasses);
    side.chamber = sequestered && random_.percent(60) ? ld.sequestration : ld.rooms[room];
    side.address = side.chamber->address(random_.between(1, kRails));
}

std::optional<int> DemoWriter::writeDocument(bool wanted) {
    if (!random_.percent(90) || !wanted)
        return std::nullopt;
    char number[32];
    std::snprintf(number, sizeof number, "105%06d%06d", random_.between(0, 999999),
                  random_.between(0, 999999));
    const int id = nextDocument_++;
    document_.row(id, number, random_.percent(5) ? 1 : 0);
    return id;
}

// The findings that make the special carcasses of the main line.
void DemoWriter::applySpecialFindings(int sequence, Side &a, Side &b) {
    switch (sequence) {
    case UnlistedPointCarcass:
        a.anomalies.push_back({kUnlistedPoint, "NE", 110});
        break;
    case ManyAnomaliesCarcass:
        a.anomalies.clear();
        for (int i = 0; i < 12; ++i)
            a.anomalies.push_back({i % 2 ? "INS" : "EVI", "LI", kReasons[i].code});
        break;
    case HalfRenderedCarcass:
        b.typification = kRenderingWithDefect;
        b.finalDestination = IND;
        break;
    case RenderedCarcass:
        a.typification = b.typification = kRendering;
        a.finalDestination = b.finalDestination = IND;
        break;
    default:
        break;
    }
}

// The record's result follows its first disqualifying finding; otherwise mostly 'EX'.
DemoWriter::Classification DemoWriter::classify(const Side &a, const Side &b) {
    Classification c;
    if (const Anomaly *found = a.disqualifying() ? a.disqualifying() : b.disqualifying()) {
        c.result = found->result;
        c.reason = reasonShortCode(found->code);
        return c;
    }
    static constexpr const char *results[] = {"EX", "NE", "NR", nullptr};
    if (const char *result = results[random_.weighted({90, 5, 2, 3})]) {
        c.result = result;
        if (*c.result != "EX" && random_.percent(70))
            c.reason = kReasons[random_.between(0, kReasonCount - 1)].sigla;
    }
    return c;
}

void DemoWriter::placeSides(const LineDay &ld, int sequence, Side &a, Side &b) {
    place(a, ld, sequence, a.disqualifying() != nullptr);
    if (ld.bySide) {
        place(b, ld, sequence, b.disqualifying() != nullptr);
        // Both halves normally hang on the same rail; now and then a full rail sends side B on.
        if (b.chamber == a.chamber && a.chamber != ld.sequestration && random_.percent(2))
            moveToNextRoom(b, a, ld);
        else if (b.chamber == a.chamber)
            b.address = a.address;
    }
    if (ld.line.id == kMainLine && sequence == SideBMovedCarcass)
        moveToNextRoom(b, a, ld);
    if (ld.line.id == kNoSideLine && sequence == SideBMovedCarcass) {
        b.chamber = &chamber(kSideBOnlyChamber.company, kSideBOnlyChamber.number);
        b.address = b.chamber->address(1);
    }
    if (ld.line.id == kMainLine && sequence == InactiveChamberCarcass) {
        a.chamber = b.chamber = &chamber(kInactiveChamber.company, kInactiveChamber.number);
        a.address = b.address = a.chamber->address(1);
    }
}

void DemoWriter::writeCarcass(const LineDay &ld, int sequence, int lotId, int lotDestination) {
    const bool main = ld.line.id == kMainLine;
    const int record = nextRecord_++;
    char earTag[16];
    std::snprintf(earTag, sizeof earTag, "%08d", random_.between(0, 99999999));
    const std::optional<int> document = writeDocument(!(main && sequence == UndocumentedCarcass));

    Side a = makeSide(lotDestination);
    Side b;
    if (ld.bySide) {
        // The halves are mostly classified alike.
        b = makeSide(lotDestination);
        if (random_.percent(90))
            b.typification = a.typification;
        if (random_.percent(80)) {
            b.chamberDestination = a.chamberDestination;
            b.finalDestination = a.finalDestination;
        }
    }
    if (main)
        applySpecialFindings(sequence, a, b);
    Classification c = classify(a, b);
    if ((main || ld.line.id == kNoSideLine) && sequence == UnclassifiedCarcass)
        c = {};
    placeSides(ld, sequence, a, b);

    record_.row(record, lotId, ld.line.company, ld.date, sequence, std::string(earTag), document,
                a.typification, b.typification, a.address, b.address, a.chamberDestination,
                b.chamberDestination, a.finalDestination, b.finalDestination, c.result, c.reason);
    writeSide(record, ld.bySide ? "A" : "AB", a, lotDestination);
    if (ld.bySide)
        writeSide(record, "B", b, lotDestination);
}

// The side's anomalies and the destinations it conforms to: for a sound side its own qualification,
// usually the lower ones and always the home market; a disqualified side at most the home market; a side
// sent to rendering none (the report shows the rendering reason instead).
void DemoWriter::writeSide(int record, const char *banda, const Side &side, int lotDestination) {
    for (const Anomaly &a : side.anomalies)
        anomaly_.row(nextAnomaly_++, record, a.point, a.result, banda, a.code);
    if (isRendering(side.typification))
        return;
    if (side.disqualifying()) {
        if (random_.percent(40))
            conformity_.row(record, banda, static_cast<int>(MI));
        return;
    }
    // Most sound sides also qualify for every lower destination; some miss China (the animal's age),
    // a few keep only their own qualification.
    enum { AllLower, AllButChina, OwnOnly };
    const std::size_t profile = random_.weighted({80, 12, 8});
    const Destination &effective = destination(side.effectiveDestination(lotDestination));
    for (const Destination &d : kDestinations) {
        if (std::string_view(d.type) != "P" || !d.active)
            continue;
        const bool lower = d.priority > effective.priority &&
                           (profile == AllLower || (profile == AllButChina && d.id != CHN));
        if (d.id == effective.id || d.id == MI || lower)
            conformity_.row(record, banda, d.id);
    }
}

// A savepoint, so the fill is one transaction of its own or part of the caller's; undone unless released.
class Transaction {
public:
    explicit Transaction(sqlite3 *db) : db_(db) { execSqlite(db_, "SAVEPOINT demo_data"); }
    ~Transaction() {
        if (committed_)
            return;
        try {
            execSqlite(db_, "ROLLBACK TO demo_data; RELEASE demo_data");
        } catch (const core::Exception &) {
            // The error being thrown already tells what went wrong.
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit() {
        execSqlite(db_, "RELEASE demo_data");
        committed_ = true;
    }

private:
    sqlite3 *db_;
    bool committed_ = false;
};

} // namespace

void fillDemoData(sqlite3 *db, const DemoOptions &options) {
    if (options.carcassesPerDay < 0 || options.days < 1)
        throw core::Exception(
            "demo data: the number of carcasses must not be negative and there must be a day");
    try {
        Transaction transaction(db);
        {
            DemoWriter writer(db, options);
            writer.writeReferenceData();
            const core::TDateTime last = std::floor(options.lastDay);
            for (int d = options.days - 1; d >= 0; --d)
                writer.writeDay(last - d);
        }
        transaction.commit();
    } catch (const core::Exception &e) {
        throw core::Exception(std::string("demo data: ") + e.what());
    }
}

} // namespace r08::database
