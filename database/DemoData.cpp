// Demo data of the enterprise database: what a reader of the cold-chamber report will find.
//
// Companies (the demo user may see 1 and 2, not 3):
//   1 Frigorífico Boi Verde (Campo Grande-MS, SIF 1234): classifies by side (rows 'A' and 'B'), prints
//     the emission date, has a logo. Line 11 "Abate Bovino - Linha 1" has its own SIF and place; line 12
//     a place only (the company's SIF is printed); 13 (process 'A') and 14 (inactive) are not offered.
//   2 Frigorífico Vale do Araguaia (Barra do Garças-MT, SIF 2471): does not classify by side (one 'AB'
//     row per carcass, side-B columns empty), no logo. Line 21 has no place (the company's city-UF is
//     printed); 22 is a process-'A' line.
//   3 Frigorífico Coxilha Gaúcha (Bagé-RS, SIF 3390): no parameter row; line 31.
// Each day's carcasses are shared 40/20/25/15 % between lines 11, 12, 21 and 31, in lots of 10-40
// animals numbered per company and day. A line fills its chambers in slaughter order; a side with an
// 'NR'/'NE' anomaly before the chamber ('ABT', 'EVI', 'INS') usually hangs in its sequestration chamber.
// Conformities: a sound side conforms to its own qualification, usually the lower ones, always 'MI'.
//
// Chambers, as company/number (32 in all; 'S' = sequestration):
//   line 11 fills 1/1-1/8 and 1/15 (S); line 12 1/9-1/13 and 1/16 (S); 1/14 is inactive;
//   line 21 fills 2/1-2/6 and 2/9 (S); 2/8 is inactive; line 31 fills 3/1-3/4 and 3/5 (S); 3/6 inactive.
// Opening records: one per chamber in use and day, with maturation on 'C' chambers whose number is a
// multiple of 3, closed in the evening, except each line's last chamber and the sequestration chambers
// (no closing date). Special chambers, every day:
//   - 1/3 has two opening records (closed 11:40 without maturation, then in the evening with it): the
//     report shows it twice;
//   - 1/8 is filled without an opening record ("SEM MATURAÇÃO", the current date);
//   - 1/14, inactive, holds exactly one carcass (line 11, sequence 2): the report leaves it out;
//   - 2/7 holds only the side B of line 21's carcass 3: listed in the report, without carcass rows;
//   - 2/10 is opened but receives nothing.
// Special carcasses of line 11, by sequence number, every day: 3 side B in the next chamber; 4 no
// identification document (the ear tag is printed); 5 no classification result (listed, but the lot
// list does not count it); 6 an 'NE' anomaly at 'LAB', a control point the view does not list (it
// counts as before the chamber); 7 twelve anomaly codes on side A (cut at 40 characters); 8 side B to
// rendering ('GRAX,DEF'); 9 both sides to rendering ('GRAX'). Line 21: 5 has no classification result
// either. Random ones besides: a few null results, sides B in another chamber, carcasses without a
// document, anomalies before, at and after 'CAM'.
// The reference data is fixed; the seed drives the slaughter days.

#include "database/DemoData.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "platform/core/Exception.h"

namespace r08::database {

namespace {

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
using Blob = std::vector<unsigned char>;

void exec(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw core::Exception("demo data: " + message);
    }
}

// One prepared INSERT, run once per row.
class Insert {
public:
    Insert(sqlite3 *db, const std::string &table, std::initializer_list<const char *> columns) : db_(db) {
        std::string names, marks;
        for (const char *column : columns) {
            names += std::string(names.empty() ? "\"" : ", \"") + column + "\"";
            marks += marks.empty() ? "?" : ", ?";
        }
        const std::string sql = "INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")";
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            fail();
    }
    ~Insert() { sqlite3_finalize(stmt_); }
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    template <class... Values> void row(const Values &...values) {
        if (static_cast<int>(sizeof...(values)) != sqlite3_bind_parameter_count(stmt_))
            throw core::Exception("demo data: wrong number of values for " + std::string(sqlite3_sql(stmt_)));
        int index = 0;
        (bind(++index, values), ...);
        if (sqlite3_step(stmt_) != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(db_);
            sqlite3_reset(stmt_);
            throw core::Exception("demo data: " + message);
        }
        sqlite3_reset(stmt_);
    }

private:
    [[noreturn]] void fail() const {
        throw core::Exception(std::string("demo data: ") + sqlite3_errmsg(db_));
    }

    void bind(int i, int value) { sqlite3_bind_int(stmt_, i, value); }
    void bind(int i, double value) { sqlite3_bind_double(stmt_, i, value); }
    void bind(int i, Null) { sqlite3_bind_null(stmt_, i); }
    // Empty text is never stored: it is NULL.
    void bind(int i, const char *text) {
        if (text && *text)
            sqlite3_bind_text(stmt_, i, text, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt_, i);
    }
    void bind(int i, const std::string &text) { bind(i, text.c_str()); }
    void bind(int i, const Blob &blob) {
        sqlite3_bind_blob(stmt_, i, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    }
    template <class T> void bind(int i, const std::optional<T> &value) {
        if (value)
            bind(i, *value);
        else
            sqlite3_bind_null(stmt_, i);
    }

    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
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

// ---------------------------------------------------------------------------------------------------
// Reference data: the same for every seed.

struct Company {
    int code;
    const char *name, *sif, *city, *uf;
};
constexpr Company kCompanies[] = {
    {1, "Frigorífico Boi Verde Ltda", "1234", "Campo Grande", "MS"},
    {2, "Frigorífico Vale do Araguaia S.A.", "2471", "Barra do Garças", "MT"},
    {3, "Frigorífico Coxilha Gaúcha Ltda", "3390", "Bagé", "RS"},
};
constexpr int kSideCompany = 1; // the company that classifies by side

// A production line. Slaughter lines (firstRoom > 0) take `share` percent of each day's carcasses (the
// main line takes the rest) and fill chambers firstRoom..lastRoom of their company in slaughter order;
// sequestered sides go to chamber `sequestration`.
struct Line {
    int id, company;
    const char *description;
    int active;
    const char *processType, *sif, *place;
    int share, firstRoom, lastRoom, sequestration;
};
constexpr Line kLines[] = {
    {11, 1, "Abate Bovino - Linha 1", 1, "M", "1234", "Campo Grande - MS", 40, 1, 8, 15},
    {12, 1, "Abate Bovino - Linha 2", 1, "M", nullptr, "Unidade Anhanduí", 20, 9, 13, 16},
    {13, 1, "Desossa", 1, "A", "1234", "Campo Grande - MS", 0, 0, 0, 0},
    {14, 1, "Abate Bovino - Linha 3 (desativada)", 0, "M", "1234", "Campo Grande - MS", 0, 0, 0, 0},
    {21, 2, "Abate Bovino", 1, "M", nullptr, nullptr, 25, 1, 6, 9},
    {22, 2, "Miúdos e Triparia", 1, "A", nullptr, "Barra do Garças - MT", 0, 0, 0, 0},
    {31, 3, "Abate Bovino", 1, "M", "3390", "Bagé - RS", 15, 1, 4, 5},
};
constexpr int kMainLine = 11;   // gets the rounding rest and most special carcasses
constexpr int kNoSideLine = 21; // special carcasses of a company that does not classify by side

// Special carcasses: slaughter sequence numbers of the main line (and of line 21 where said), every day.
enum SpecialCarcass {
    InactiveChamberCarcass = 2, // hung in an inactive chamber
    SideBMovedCarcass = 3,      // side B in another chamber (also line 21)
    UndocumentedCarcass = 4,    // no identification document
    UnclassifiedCarcass = 5,    // no classification result (also line 21)
    UnlistedPointCarcass = 6,   // an anomaly at a control point the view does not list
    ManyAnomaliesCarcass = 7,   // more anomaly codes on side A than the report's column holds
    HalfRenderedCarcass = 8,    // side B to rendering
    RenderedCarcass = 9,        // both sides to rendering
};

// Chambers per company: numbers 1..count, one inactive, a range of sequestration chambers ('S') kept in
// their own store when the company has one.
struct ChamberPlan {
    int company, count, inactive, firstSequestration, lastSequestration, store, sequestrationStore;
};
constexpr ChamberPlan kChamberPlans[] = {
    {1, 16, 14, 15, 16, 10, 11},
    {2, 10, 8, 9, 10, 20, 20},
    {3, 6, 6, 5, 5, 30, 30},
};
constexpr int kRails = 3; // storage addresses per chamber

struct ChamberRef {
    int company, number;
};
constexpr ChamberRef kReopenedChamber{1, 3};     // two opening records a day
constexpr ChamberRef kNoOpeningChamber{1, 8};    // filled without an opening record
constexpr ChamberRef kInactiveChamber{1, 14};    // holds one carcass, never reported
constexpr ChamberRef kOpenedEmptyChamber{2, 10}; // opened every day, never filled
constexpr ChamberRef kSideBOnlyChamber{2, 7};    // holds only the side B of line 21's carcass 3

struct Chamber {
    int id, code, number, company, store, active;
    const char *type;
    std::string description;

    bool is(ChamberRef ref) const { return company == ref.company && number == ref.number; }
    int address(int rail) const { return id * 10 + rail; }
};

std::vector<Chamber> buildChambers() {
    std::vector<Chamber> chambers;
    for (const ChamberPlan &plan : kChamberPlans) {
        for (int number = 1; number <= plan.count; ++number) {
            const bool sequestration = number >= plan.firstSequestration && number <= plan.lastSequestration;
            const bool active = number != plan.inactive;
            char text[64];
            if (sequestration)
                std::snprintf(text, sizeof text, "Sequestro Sanitário %02d", number);
            else
                std::snprintf(text, sizeof text,
                              active ? "Resfriamento %02d" : "Resfriamento %02d - Em Manutenção", number);
            chambers.push_back({static_cast<int>(chambers.size()) + 1, plan.company * 100 + number, number,
                                plan.company, sequestration ? plan.sequestrationStore : plan.store,
                                active ? 1 : 0, sequestration ? "S" : "C", text});
        }
    }
    return chambers;
}

struct Destination {
    int id;
    const char *sigla, *description;
    std::optional<double> phLimit;
    const char *type;
    int priority, active;
};
enum DestinationId { UE = 1, HL, CHN, EUA, CHI, RUS, ARB, CAN, MI, IND, DEF, CONS };
constexpr Destination kDestinations[] = {
    {UE, "UE", "União Europeia", 5.8, "P", 1, 1},
    {HL, "HL", "Cota Hilton", 5.8, "P", 2, 1},
    {CHN, "CHN", "China", 6.0, "P", 3, 1},
    {EUA, "EUA", "Estados Unidos", 6.0, "P", 4, 1},
    {CHI, "CHI", "Chile", 6.0, "P", 5, 1},
    {RUS, "RUS", "Rússia", 6.2, "P", 6, 1},
    {ARB, "ARB", "Arábia Saudita (Halal)", 6.0, "P", 7, 1},
    {CAN, "CAN", "Canadá", 5.9, "P", 8, 0},
    {MI, "MI", "Mercado Interno", 6.4, "P", 9, 1},
    {IND, "IND", "Industrialização", std::nullopt, "O", 20, 1},
    {DEF, "DEF", "Defeito - Aproveitamento Condicional", std::nullopt, "O", 21, 1},
    {CONS, "CONS", "Conserva", std::nullopt, "O", 22, 0},
};
// Lot destinations and how often each is bought for.
constexpr int kLotDestinations[] = {UE, HL, CHN, EUA, CHI, RUS, ARB, MI};
constexpr int kLotDestinationWeights[] = {20, 8, 25, 10, 10, 5, 7, 15};

const Destination &destination(int id) {
    return kDestinations[id - 1];
}

struct Typification {
    int id;
    const char *description;
    int rendering;
    const char *reason;
};
constexpr Typification kTypifications[] = {
    {1, "Macho Castrado - Acabamento Mediano", 0, nullptr},
    {2, "Macho Inteiro - Acabamento Escasso", 0, nullptr},
    {3, "Novilho Precoce - Acabamento Uniforme", 0, nullptr},
    {4, "Fêmea - Acabamento Mediano", 0, nullptr},
    {5, "Vaca de Descarte - Acabamento Escasso", 0, nullptr},
    {6, "Graxaria - Condenação Total", 1, "GRAX"},
    {7, "Graxaria - Defeito de Carcaça", 1, "GRAX,DEF"},
};
constexpr int kNormalTypificationWeights[] = {30, 20, 20, 20, 10};
constexpr int kRendering = 6, kRenderingWithDefect = 7;

bool isRendering(const std::optional<int> &typification) {
    return typification && kTypifications[*typification - 1].rendering == 1;
}

struct Reason {
    const char *sigla;
    int code;
    const char *description;
};
constexpr Reason kReasons[] = {
    {"CONT", 101, "Contaminação gastrointestinal"},
    {"HEMA", 102, "Hematoma"},
    {"ABSC", 103, "Abscesso"},
    {"CIST", 104, "Cisticercose"},
    {"PH", 105, "pH acima do limite"},
    {"FRAT", 106, "Fratura"},
    {"LVAC", 107, "Lesão de vacina"},
    {"TUB", 108, "Suspeita de tuberculose"},
    {"DENT", 109, "Idade acima do permitido (dentição)"},
    {"SISB", 110, "Documento de identificação irregular"},
    {"ACAB", 111, "Acabamento de gordura insuficiente"},
    {"PELO", 112, "Contaminação por pelos"},
    {"ART", 113, "Artrite"},
};
constexpr int kReasonCount = static_cast<int>(std::size(kReasons));

const char *reasonSigla(int code) {
    for (const Reason &r : kReasons)
        if (r.code == code)
            return r.sigla;
    return nullptr;
}

struct ControlPoint {
    const char *code, *description;
    int order, weight; // weight: how often anomalies are found there
};
constexpr ControlPoint kControlPoints[] = {
    {"ABT", "Abate e Sangria", 1, 15},        {"EVI", "Evisceração", 3, 25}, {"INS", "Inspeção Final", 5, 35},
    {"CAM", "Câmara de Resfriamento", 7, 10}, {"DES", "Desossa", 9, 10},     {"EXP", "Expedição", 11, 5},
};
constexpr int kChamberPointOrder = 7;
// A laboratory finding: its point is not in the control-point view, so it counts as order 0.
constexpr const char *kUnlistedPoint = "LAB";

int pointOrder(const char *point) {
    for (const ControlPoint &p : kControlPoints)
        if (std::string_view(p.code) == point)
            return p.order;
    return 0;
}

constexpr const char *kOwners[] = {
    "João Batista de Oliveira",   "Maria Aparecida Souza",    "Antônio Carlos Pereira",
    "José Roberto Ferreira",      "Francisco de Assis Lima",  "Agropecuária Santa Fé Ltda",
    "Ana Cristina Ribeiro",       "Paulo Sérgio Martins",     "Carlos Eduardo Rodrigues",
    "Pedro Henrique Gomes",       "Sebastião Nogueira Filho", "Agropecuária Vale do Xingu Ltda",
    "Marcos Vinícius Barbosa",    "Rita de Cássia Teixeira",  "Joaquim Mendes Neto",
    "Helena Cardoso Arruda",      "Raimundo Nonato Freitas",  "Otávio Queiroz Brum",
    "Cabanha Coxilha Verde Ltda", "Luís Antônio Bergmann",
};

struct Farm {
    int owner; // 1-based index into kOwners
    const char *name, *town, *uf;
};
constexpr Farm kFarms[] = {
    {1, "Fazenda Santa Helena", "Aquidauana", "MS"},
    {1, "Fazenda Boa Vista", "Ribas do Rio Pardo", "MS"},
    {2, "Fazenda São João", "Coxim", "MS"},
    {3, "Fazenda Três Irmãos", "Camapuã", "MS"},
    {4, "Fazenda Esperança", "Nova Andradina", "MS"},
    {5, "Fazenda Água Limpa", "Bonito", "MS"},
    {6, "Fazenda Rio Negro", "Rio Verde de Mato Grosso", "MS"},
    {6, "Fazenda Lagoa Bonita", "Paranaíba", "MS"},
    {7, "Fazenda Ouro Verde", "Cassilândia", "MS"},
    {8, "Fazenda Paraíso", "Corumbá", "MS"},
    {9, "Fazenda Recanto Verde", "Jardim", "MS"},
    {10, "Fazenda Santa Clara", "Sidrolândia", "MS"},
    {11, "Fazenda Bela Vista", "Barra do Garças", "MT"},
    {12, "Fazenda Santa Rita", "Nova Xavantina", "MT"},
    {12, "Fazenda Pontal", "Pontal do Araguaia", "MT"},
    {13, "Fazenda Primavera", "Primavera do Leste", "MT"},
    {14, "Fazenda Cachoeira", "Água Boa", "MT"},
    {15, "Fazenda Mata Velha", "Canarana", "MT"},
    {16, "Fazenda Novo Horizonte", "Querência", "MT"},
    {17, "Estância Velha", "Bagé", "RS"},
    {18, "Fazenda Coxilha Grande", "Dom Pedrito", "RS"},
    {19, "Cabanha Cerro Largo", "Santana do Livramento", "RS"},
    {20, "Estância São Miguel", "Alegrete", "RS"},
    {20, "Fazenda Capão Alto", "Uruguaiana", "RS"},
};

const Company &company(int code) {
    return kCompanies[code - 1];
}

// A 64x32 24-bit Windows bitmap: a white diamond with a red core on green, inside a white frame.
Blob companyLogo() {
    constexpr int width = 64, height = 32, rowBytes = width * 3; // 192: already a multiple of 4
    constexpr std::uint32_t headerBytes = 14 + 40, pixelBytes = rowBytes * height;
    Blob bmp;
    auto put16 = [&](std::uint32_t v) {
        bmp.push_back(static_cast<unsigned char>(v & 0xff));
        bmp.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xffff);
        put16(v >> 16);
    };
    bmp.push_back('B');
    bmp.push_back('M');
    put32(headerBytes + pixelBytes);
    put32(0); // reserved
    put32(headerBytes);
    put32(40); // BITMAPINFOHEADER
    put32(width);
    put32(height); // positive: rows stored bottom-up
    put16(1);      // planes
    put16(24);     // bits per pixel
    put32(0);      // no compression
    put32(pixelBytes);
    put32(2835); // 72 dpi in pixels per metre
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::abs(x - 31.5) / 26.0 + std::abs(y - 15.5) / 12.0;
            const bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            unsigned char r = 0x2e, g = 0x7d, b = 0x32; // green
            if (frame || (d <= 1.0 && d > 0.55))
                r = g = b = 0xff;
            else if (d <= 0.55)
                r = 0xc6, g = 0x28, b = 0x28;
            bmp.push_back(b);
            bmp.push_back(g);
            bmp.push_back(r);
        }
    }
    return bmp;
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
        throw core::Exception("demo data: no chamber " + std::to_string(company) + "/" +
                              std::to_string(number));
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
        if (c.code == 1)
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
        c.reason = reasonSigla(found->code);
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
    explicit Transaction(sqlite3 *db) : db_(db) { exec(db_, "SAVEPOINT demo_data"); }
    ~Transaction() {
        if (!committed_)
            sqlite3_exec(db_, "ROLLBACK TO demo_data; RELEASE demo_data", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit() {
        exec(db_, "RELEASE demo_data");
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
    Transaction transaction(db);
    {
        DemoWriter writer(db, options);
        writer.writeReferenceData();
        const core::TDateTime last = std::floor(options.lastDay);
        for (int d = options.days - 1; d >= 0; --d)
            writer.writeDay(last - d);
    }
    transaction.commit();
}

} // namespace r08::database
