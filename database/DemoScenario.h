#pragma once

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
// DemoData.cpp draws the slaughter days from the tables below and writes the rows.

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace r08::database::demo {

// Reference data: the same for every seed.

struct Company {
    int code;
    const char *name, *sif, *city, *uf;
};
inline constexpr Company kCompanies[] = {
    {1, "Frigorífico Boi Verde Ltda", "1234", "Campo Grande", "MS"},
    {2, "Frigorífico Vale do Araguaia S.A.", "2471", "Barra do Garças", "MT"},
    {3, "Frigorífico Coxilha Gaúcha Ltda", "3390", "Bagé", "RS"},
};
const Company &company(int code);
inline constexpr int kSideCompany = 1; // the company that classifies by side
inline constexpr int kLogoCompany = 1; // its logo is the bitmap database/DemoLogo.bmp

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
inline constexpr Line kLines[] = {
    {11, 1, "Abate Bovino - Linha 1", 1, "M", "1234", "Campo Grande - MS", 40, 1, 8, 15},
    {12, 1, "Abate Bovino - Linha 2", 1, "M", nullptr, "Unidade Anhanduí", 20, 9, 13, 16},
    {13, 1, "Desossa", 1, "A", "1234", "Campo Grande - MS", 0, 0, 0, 0},
    {14, 1, "Abate Bovino - Linha 3 (desativada)", 0, "M", "1234", "Campo Grande - MS", 0, 0, 0, 0},
    {21, 2, "Abate Bovino", 1, "M", nullptr, nullptr, 25, 1, 6, 9},
    {22, 2, "Miúdos e Triparia", 1, "A", nullptr, "Barra do Garças - MT", 0, 0, 0, 0},
    {31, 3, "Abate Bovino", 1, "M", "3390", "Bagé - RS", 15, 1, 4, 5},
};
inline constexpr int kMainLine = 11;   // gets the rounding rest and most special carcasses
inline constexpr int kNoSideLine = 21; // special carcasses of a company that does not classify by side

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
inline constexpr ChamberPlan kChamberPlans[] = {
    {1, 16, 14, 15, 16, 10, 11},
    {2, 10, 8, 9, 10, 20, 20},
    {3, 6, 6, 5, 5, 30, 30},
};
inline constexpr int kRails = 3; // storage addresses per chamber

struct ChamberRef {
    int company, number;
};
inline constexpr ChamberRef kReopenedChamber{1, 3};     // two opening records a day
inline constexpr ChamberRef kNoOpeningChamber{1, 8};    // filled without an opening record
inline constexpr ChamberRef kInactiveChamber{1, 14};    // holds one carcass, never reported
inline constexpr ChamberRef kOpenedEmptyChamber{2, 10}; // opened every day, never filled
inline constexpr ChamberRef kSideBOnlyChamber{2, 7};    // holds only the side B of line 21's carcass 3

struct Chamber {
    int id, code, number, company, store, active;
    const char *type;
    std::string description;

    bool is(ChamberRef ref) const { return company == ref.company && number == ref.number; }
    int address(int rail) const { return id * 10 + rail; }
};

// The chambers of kChamberPlans, numbered 1.. over all companies.
std::vector<Chamber> buildChambers();

struct Destination {
    int id;
    const char *sigla, *description;
    std::optional<double> phLimit;
    const char *type;
    int priority, active;
};
enum DestinationId { UE = 1, HL, CHN, EUA, CHI, RUS, ARB, CAN, MI, IND, DEF, CONS };
inline constexpr Destination kDestinations[] = {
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
inline constexpr int kLotDestinations[] = {UE, HL, CHN, EUA, CHI, RUS, ARB, MI};
inline constexpr int kLotDestinationWeights[] = {20, 8, 25, 10, 10, 5, 7, 15};

const Destination &destination(int id);

struct Typification {
    int id;
    const char *description;
    int rendering;
    const char *reason;
};
inline constexpr Typification kTypifications[] = {
    {1, "Macho Castrado - Acabamento Mediano", 0, nullptr},
    {2, "Macho Inteiro - Acabamento Escasso", 0, nullptr},
    {3, "Novilho Precoce - Acabamento Uniforme", 0, nullptr},
    {4, "Fêmea - Acabamento Mediano", 0, nullptr},
    {5, "Vaca de Descarte - Acabamento Escasso", 0, nullptr},
    {6, "Graxaria - Condenação Total", 1, "GRAX"},
    {7, "Graxaria - Defeito de Carcaça", 1, "GRAX,DEF"},
};
inline constexpr int kNormalTypificationWeights[] = {30, 20, 20, 20, 10};
inline constexpr int kRendering = 6, kRenderingWithDefect = 7;

bool isRendering(const std::optional<int> &typification);

struct Reason {
    const char *sigla;
    int code;
    const char *description;
};
inline constexpr Reason kReasons[] = {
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
inline constexpr int kReasonCount = static_cast<int>(std::size(kReasons));

const char *reasonShortCode(int code);

struct ControlPoint {
    const char *code, *description;
    int order, weight; // weight: how often anomalies are found there
};
inline constexpr ControlPoint kControlPoints[] = {
    {"ABT", "Abate e Sangria", 1, 15},        {"EVI", "Evisceração", 3, 25}, {"INS", "Inspeção Final", 5, 35},
    {"CAM", "Câmara de Resfriamento", 7, 10}, {"DES", "Desossa", 9, 10},     {"EXP", "Expedição", 11, 5},
};
inline constexpr int kChamberPointOrder = 7;
// A laboratory finding: its point is not in the control-point view, so it counts as order 0.
inline constexpr const char *kUnlistedPoint = "LAB";

int pointOrder(const char *point);

inline constexpr const char *kOwners[] = {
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
inline constexpr Farm kFarms[] = {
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

} // namespace r08::database::demo
