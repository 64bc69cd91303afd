/*
 * Turns a JSON report definition into a ReportDefinition: page setup, output, outline and event
 * settings, pipelines, then the report body with its columns, bands, groups, objects and nested
 * child reports. Every JSON object is read through an ObjectReader, which records each key it
 * reads; finish(), called after all reads, rejects any key that was never read. Each reader
 * carries a path such as "report.bands[2].objects[0] (Total)", so a failure names its place.
 * Reading errors are thrown as DefinitionError and rethrown once at the top, prefixed with the
 * source.
 */
#include "platform/report/model/DefinitionLoader.h"

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/core/Exception.h"

namespace r08::report {

namespace {

// A separate type so that parseReportDefinition can catch only reading errors and add the source
// prefix to them.
class DefinitionError : public core::Exception {
public:
    using core::Exception::Exception;
};

// Reads the members of one JSON object, remembering which were read, so that a misspelt
// property is reported instead of silently ignored.
class ObjectReader {
public:
    // where_ is set in the initialiser list, so a value that is not an object already fails with
    // its path.
    ObjectReader(const QJsonValue &value, std::string where) : where_(std::move(where)) {
        if (!value.isObject())
            fail("an object is expected");
        object_ = value.toObject();
    }

    const std::string &where() const { return where_; }
    [[noreturn]] void fail(const std::string &what) const { throw DefinitionError(where_ + ": " + what); }

    // has() does not mark the key as read; only value() does. Any key tested with has() must still
    // be read with value() before finish().
    bool has(const char *key) const { return object_.contains(QLatin1String(key)); }
    // The key counts as read even when it is absent, which is harmless because finish() only
    // checks keys that are present.
    QJsonValue value(const char *key) {
        used_.insert(key);
        return object_.value(QLatin1String(key));
    }

    // Both a null and an absent member give the fallback here. boolean(), number() and array()
    // give the fallback only when the member is absent, so for them a JSON null fails.
    std::string string(const char *key, std::string fallback = {}) {
        const QJsonValue v = value(key);
        if (v.isUndefined() || v.isNull())
            return fallback;
        if (!v.isString())
            fail(std::string("'") + key + "' must be a text");
        return v.toString().toStdString();
    }
    bool boolean(const char *key, bool fallback) {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(std::string("'") + key + "' must be true or false");
        return v.toBool();
    }
    double number(const char *key, double fallback) {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            fail(std::string("'") + key + "' must be a number");
        return v.toDouble();
    }
    // The number is checked before it is converted. For example, 2.5 fails as not whole, 3e10
    // fails as out of range, and NaN fails because every comparison with it is false.
    int integer(const char *key, int fallback) {
        const double d = number(key, fallback);
        // Range first: converting a double beyond int is undefined.
        if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
            d != static_cast<int>(d))
            fail(std::string("'") + key + "' must be a whole number");
        return static_cast<int>(d);
    }
    // A length in millimetres, given either in millimetres under `mmKey`'s plain name ("left")
    // or in thousandths of a millimetre under `mmKey` ("mmLeft").
    double length(const char *key, const char *mmKey, double fallback) {
        // For example, "mmLeft": 12500 gives 12.5 mm, and "left": 12.5 gives the same value.
        // mmLeft must be a whole number. Giving both keys fails, and giving neither gives the
        // fallback.
        if (has(key) && has(mmKey))
            fail(std::string("give either '") + key + "' or '" + mmKey + "'");
        if (has(mmKey))
            return integer(mmKey, 0) / 1000.0;
        return number(key, fallback);
    }
    // An absent key gives an empty list, so a missing "bands", "groups" or "objects" means none.
    QJsonArray array(const char *key) {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(std::string("'") + key + "' must be a list");
        return v.toArray();
    }
    // Matching is exact and case-sensitive. A null or a non-string value becomes an empty text
    // through toString() and fails with "cannot be ''". fail() does not return, so control never
    // reaches the end of the function.
    template <typename Enum, std::size_t N>
    Enum choice(const char *key, Enum fallback, const std::pair<const char *, Enum> (&choices)[N]) {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        const std::string text = v.toString().toStdString();
        for (const auto &[name, e] : choices)
            if (text == name)
                return e;
        fail(std::string("'") + key + "' cannot be '" + text + "'");
    }

    // Call last: every property must have been read.
    void finish() const {
        // Reports only the first unread key found in the object's iteration order.
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!used_.contains(it.key().toStdString()))
                fail("unknown property '" + it.key().toStdString() + "'");
    }

private:
    QJsonObject object_;
    std::string where_;
    // The keys passed to value(), which finish() compares against the object's keys.
    std::set<std::string> used_;
};

// Only a string that QColor::fromString accepts is a colour, such as "#ff0000" or a named colour.
// Numbers, null and unknown names fail with the key's name.
QColor parseColor(ObjectReader &r, const QJsonValue &v, const char *key) {
    const QColor c = v.isString() ? QColor::fromString(v.toString()) : QColor();
    if (!c.isValid())
        r.fail(std::string("'") + key + "' is not a colour");
    return c;
}

// An absent key keeps the fallback. Any present value, null included, must parse as a colour.
QColor colorValue(ObjectReader &r, const char *key, QColor fallback) {
    const QJsonValue v = r.value(key);
    return v.isUndefined() ? fallback : parseColor(r, v, key);
}

// A fill: a colour, or "none" for a transparent interior.
std::optional<QColor> fillValue(ObjectReader &r, std::optional<QColor> fallback) {
    // A non-string value gives an empty text from toString(), so it is not taken as "none" and
    // then fails in parseColor.
    const QJsonValue v = r.value("fill");
    if (v.isUndefined())
        return fallback;
    if (v.toString() == QLatin1String("none"))
        return std::nullopt;
    return parseColor(r, v, "fill");
}

// A border: {"color", "width" (mm)}, or "none".
std::optional<Border> borderValue(ObjectReader &r, std::optional<Border> fallback) {
    // Any value other than "none" must be an object, so a colour string given directly as the
    // border fails with "an object is expected".
    const QJsonValue v = r.value("border");
    if (v.isUndefined())
        return fallback;
    if (v.toString() == QLatin1String("none"))
        return std::nullopt;
    ObjectReader b(v, r.where() + ".border");
    Border border;
    border.color = colorValue(b, "color", border.color);
    border.width = b.number("width", border.width);
    b.finish();
    return border;
}

// These tables feed choice(). Their left-hand texts are the exact, case-sensitive spellings a
// definition must use.
const std::pair<const char *, Alignment> kAlignments[] = {
    {"Left", Alignment::Left}, {"Center", Alignment::Center}, {"Right", Alignment::Right}};
const std::pair<const char *, WrapMode> kWraps[] = {
    {"None", WrapMode::None}, {"Word", WrapMode::Word}, {"Character", WrapMode::Character}};
const std::pair<const char *, CalcType> kCalcs[] = {{"Sum", CalcType::Sum}, {"Count", CalcType::Count}};
const std::pair<const char *, SystemVariable> kVariables[] = {
    {"PrintDateTime", SystemVariable::PrintDateTime},
    {"Date", SystemVariable::Date},
    {"Time", SystemVariable::Time},
    {"PageNumber", SystemVariable::PageNumber},
    {"PageDescription", SystemVariable::PageDescription}};
const std::pair<const char *, LinePosition> kLinePositions[] = {{"Top", LinePosition::Top},
                                                                {"Bottom", LinePosition::Bottom},
                                                                {"Left", LinePosition::Left},
                                                                {"Right", LinePosition::Right}};
const std::pair<const char *, Orientation> kOrientations[] = {{"Portrait", Orientation::Portrait},
                                                              {"Landscape", Orientation::Landscape}};
const std::pair<const char *, ColumnTraversal> kTraversals[] = {
    {"TopToBottom", ColumnTraversal::TopToBottom}, {"LeftToRight", ColumnTraversal::LeftToRight}};
// No group kinds appear here, so an entry of "bands" can never be a group band. Group bands come
// only from a group's "header" and "footer".
const std::pair<const char *, BandKind> kBandKinds[] = {{"Title", BandKind::Title},
                                                        {"PageHeader", BandKind::PageHeader},
                                                        {"ColumnHeader", BandKind::ColumnHeader},
                                                        {"Detail", BandKind::Detail},
                                                        {"ColumnFooter", BandKind::ColumnFooter},
                                                        {"PageFooter", BandKind::PageFooter},
                                                        {"Summary", BandKind::Summary}};

struct Paper {
    const char *name;
    double width, height;
};
// Sizes are in millimetres, width first and height second, in portrait. Orientation is read
// separately and does not change this table.
constexpr Paper kPapers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};

// An absent "font" gives a default Font. The size check runs after finish(), so a misspelt font
// property is reported before a bad size.
Font readFont(ObjectReader &owner) {
    Font font;
    const QJsonValue v = owner.value("font");
    if (v.isUndefined())
        return font;
    ObjectReader r(v, owner.where() + ".font");
    font.name = r.string("name", font.name);
    font.size = r.number("size", font.size);
    font.bold = r.boolean("bold", font.bold);
    font.italic = r.boolean("italic", font.italic);
    font.color = colorValue(r, "color", font.color);
    r.finish();
    if (font.size <= 0)
        r.fail("the font size must be above 0");
    return font;
}

// alignment, wrap and autoSize start from the object's own defaults, so a TppLabel keeps autoSize
// true and a TppDBMemo keeps Word wrapping. displayFormat and blankWhenZero ignore any earlier
// value and default to empty and false.
void readText(ObjectReader &r, TextComponent &c) {
    c.font = readFont(r);
    c.alignment = r.choice("alignment", c.alignment, kAlignments);
    c.wrap = r.choice("wrap", c.wrap, kWraps);
    c.autoSize = r.boolean("autoSize", c.autoSize);
    c.displayFormat = r.string("displayFormat");
    c.blankWhenZero = r.boolean("blankWhenZero", false);
}

// Declared ahead because the reading recurses: a sub-report holds a child report, whose bands hold
// objects that may be sub-reports again.
std::unique_ptr<ChildReport> readChildReport(const QJsonValue &v, const std::string &where);
void readBody(ObjectReader &r, ReportBody &body);

// The kind is read first to pick the class, then the kind's own keys, then the keys every object
// shares, then finish(). A missing "kind" reads as empty and fails as unknown kind ''.
std::unique_ptr<Component> readComponent(const QJsonValue &v, const std::string &where) {
    ObjectReader r(v, where);
    const std::string kindText = r.string("kind");
    const auto kind = kindFromName(kindText);
    if (!kind)
        r.fail("unknown kind '" + kindText + "'");

    // The switch has a case for every ComponentKind, so c is set after it.
    std::unique_ptr<Component> c;
    switch (*kind) {
    case ComponentKind::TppLabel: {
        auto o = std::make_unique<TppLabel>();
        readText(r, *o);
        o->caption = r.string("caption");
        c = std::move(o);
        break;
    }
    case ComponentKind::TppDBText: {
        auto o = std::make_unique<TppDBText>();
        readText(r, *o);
        o->pipeline = r.string("pipeline");
        o->field = r.string("field");
        c = std::move(o);
        break;
    }
    case ComponentKind::TppDBMemo: {
        auto o = std::make_unique<TppDBMemo>();
        readText(r, *o);
        o->pipeline = r.string("pipeline");
        o->field = r.string("field");
        o->stretch = r.boolean("stretch", o->stretch);
        c = std::move(o);
        break;
    }
    case ComponentKind::TppDBCalc: {
        auto o = std::make_unique<TppDBCalc>();
        readText(r, *o);
        o->pipeline = r.string("pipeline");
        o->field = r.string("field");
        o->calc = r.choice("calc", o->calc, kCalcs);
        o->resetGroup = r.string("resetGroup");
        c = std::move(o);
        break;
    }
    case ComponentKind::TppSystemVariable: {
        auto o = std::make_unique<TppSystemVariable>();
        readText(r, *o);
        o->variable = r.choice("variable", o->variable, kVariables);
        c = std::move(o);
        break;
    }
    case ComponentKind::TppShape: {
        auto o = std::make_unique<TppShape>();
        o->fill = fillValue(r, o->fill);
        o->border = borderValue(r, o->border);
        c = std::move(o);
        break;
    }
    case ComponentKind::TppLine: {
        auto o = std::make_unique<TppLine>();
        o->position = r.choice("position", o->position, kLinePositions);
        o->weight = r.number("weight", o->weight);
        o->color = colorValue(r, "color", o->color);
        c = std::move(o);
        break;
    }
    case ComponentKind::TppImage: {
        auto o = std::make_unique<TppImage>();
        o->stretch = r.boolean("stretch", false);
        o->maintainAspectRatio = r.boolean("maintainAspectRatio", false);
        o->center = r.boolean("center", false);
        // The picture is loaded from this path while parsing. An empty path leaves a null image,
        // and a path that cannot be read fails here.
        const std::string picture = r.string("picture");
        if (!picture.empty() && !o->picture.load(QString::fromStdString(picture)))
            r.fail("cannot read the picture '" + picture + "'");
        c = std::move(o);
        break;
    }
    case ComponentKind::TppRegion: {
        auto o = std::make_unique<TppRegion>();
        o->fill = fillValue(r, o->fill);
        o->border = borderValue(r, o->border);
        o->stretch = r.boolean("stretch", o->stretch);
        c = std::move(o);
        break;
    }
    case ComponentKind::TppSubReport: {
        auto o = std::make_unique<TppSubReport>();
        o->keepTogether = r.boolean("keepTogether", false);
        o->outlineNode = r.boolean("outlineNode", true);
        o->outlineCaption = r.string("outlineCaption");
        // A sub-report without "report" fails, so every TppSubReport read here owns a child
        // report.
        const QJsonValue child = r.value("report");
        if (child.isUndefined())
            r.fail("a sub-report needs its 'report'");
        o->report = readChildReport(child, where + ".report");
        c = std::move(o);
        break;
    }
    }

    // Common keys are read after the kind's own keys. reprintOnOverflow defaults to the
    // constructor's value, which is true for TppLine and false for the other kinds.
    c->name = r.string("name");
    c->left = r.length("left", "mmLeft", 0);
    c->top = r.length("top", "mmTop", 0);
    c->width = r.length("width", "mmWidth", 0);
    c->height = r.length("height", "mmHeight", 0);
    c->visible = r.boolean("visible", true);
    c->tag = r.integer("tag", 0);
    c->region = r.string("region");
    c->shiftRelativeTo = r.string("shiftRelativeTo");
    c->anchorBottom = r.boolean("anchorBottom", false);
    c->fullHeight = r.boolean("fullHeight", false);
    c->stretchWithParent = r.boolean("stretchWithParent", false);
    c->fullWidth = r.boolean("fullWidth", false);
    c->reprintOnOverflow = r.boolean("reprintOnOverflow", c->reprintOnOverflow);
    // finish() runs before the checks below, so an unknown property is reported before a missing
    // name or a negative size. A width or height of 0 is accepted.
    r.finish();
    if (c->name.empty())
        r.fail("an object needs a name");
    if (c->width < 0 || c->height < 0)
        r.fail("sizes cannot be negative");
    return c;
}

// The caller builds the reader with the band's path, so errors name the band's place in "bands" or
// in its group. "events" may hold only "BeforePrint".
std::unique_ptr<Band> readBand(ObjectReader &r, BandKind kind) {
    auto band = std::make_unique<Band>();
    band->kind = kind;
    band->name = r.string("name");
    band->height = r.length("height", "mmHeight", 0);
    band->grows = r.boolean("grows", false);
    band->visible = r.boolean("visible", true);
    band->newPage = r.boolean("newPage", false);
    band->printOnce = r.boolean("printOnce", false);
    const QJsonValue events = r.value("events");
    if (!events.isUndefined()) {
        ObjectReader e(events, r.where() + ".events");
        band->beforePrint = e.string("BeforePrint");
        e.finish();
    }
    const QJsonArray objects = r.array("objects");
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The name is used only to label the path. An entry that is not an object gives an empty
        // name here, and readComponent then fails with "an object is expected".
        const QString objectName = objects[i].toObject().value(QLatin1String("name")).toString();
        band->objects.push_back(readComponent(objects[i], r.where() + ".objects[" + std::to_string(i) +
                                                              "] (" + objectName.toStdString() + ")"));
    }
    r.finish();
    if (band->name.empty())
        r.fail("a band needs a name");
    if (band->height < 0)
        r.fail("a band's height cannot be negative");
    return band;
}

// An absent header or footer leaves the group without that band.
std::unique_ptr<Band> readGroupBand(ObjectReader &group, const char *key, BandKind kind) {
    const QJsonValue v = group.value(key);
    if (v.isUndefined())
        return nullptr;
    ObjectReader r(v, group.where() + "." + key);
    return readBand(r, kind);
}

// Without "columns" the body keeps its defaults. Inside it, count defaults to 1 and width to 0.
void readColumns(ObjectReader &owner, Columns &columns) {
    const QJsonValue v = owner.value("columns");
    if (v.isUndefined())
        return;
    ObjectReader r(v, owner.where() + ".columns");
    columns.count = r.integer("count", 1);
    columns.width = r.number("width", 0);
    for (const QJsonValue &p : r.array("positions")) {
        if (!p.isDouble())
            r.fail("column positions must be numbers");
        columns.positions.push_back(p.toDouble());
    }
    columns.traversal = r.choice("traversal", columns.traversal, kTraversals);
    r.finish();
    if (columns.count < 1)
        r.fail("a report needs at least one column");
    // Positions are optional, but when given there must be exactly one per column. For example,
    // count 3 accepts [0, 70, 140] and rejects [0, 70].
    if (!columns.positions.empty() && static_cast<int>(columns.positions.size()) != columns.count)
        r.fail("give one position per column");
}

// Reads name, pipeline, columns, bands and groups from the caller's reader without calling
// finish(). The same JSON object also holds the caller's other keys, so the caller calls finish()
// after its own reads.
void readBody(ObjectReader &r, ReportBody &body) {
    body.name = r.string("name");
    body.pipeline = r.string("pipeline");
    readColumns(r, body.columns);
    const QJsonArray bands = r.array("bands");
    for (qsizetype i = 0; i < bands.size(); ++i) {
        ObjectReader b(bands[i], r.where() + ".bands[" + std::to_string(i) + "]");
        // Detail is only a placeholder value for a missing kind, which the has() check below
        // rejects. kBandKinds has no group kinds, so the switch sets slot for every kind choice()
        // can return.
        const BandKind kind = b.choice("kind", BandKind::Detail, kBandKinds);
        std::unique_ptr<Band> *slot = nullptr;
        switch (kind) {
        case BandKind::Title:
            slot = &body.title;
            break;
        case BandKind::PageHeader:
            slot = &body.pageHeader;
            break;
        case BandKind::ColumnHeader:
            slot = &body.columnHeader;
            break;
        case BandKind::Detail:
            slot = &body.detail;
            break;
        case BandKind::ColumnFooter:
            slot = &body.columnFooter;
            break;
        case BandKind::PageFooter:
            slot = &body.pageFooter;
            break;
        case BandKind::Summary:
            slot = &body.summary;
            break;
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
            break;
        }
        if (!b.has("kind"))
            b.fail("a band needs its 'kind'");
        // A second band of the same kind fails instead of replacing the first.
        if (*slot)
            b.fail("a report has one band of each kind");
        *slot = readBand(b, kind);
    }
    // Groups keep their list order. The name and break field are checked after finish(), so an
    // unknown key is reported first.
    const QJsonArray groups = r.array("groups");
    for (qsizetype i = 0; i < groups.size(); ++i) {
        ObjectReader g(groups[i], r.where() + ".groups[" + std::to_string(i) + "]");
        auto group = std::make_unique<Group>();
        group->name = g.string("name");
        group->pipeline = g.string("pipeline");
        group->breakField = g.string("breakField");
        group->newPage = g.boolean("newPage", false);
        group->keepTogether = g.boolean("keepTogether", false);
        group->reprintHeader = g.boolean("reprintHeader", false);
        group->outlineField = g.string("outlineField");
        group->header = readGroupBand(g, "header", BandKind::GroupHeader);
        group->footer = readGroupBand(g, "footer", BandKind::GroupFooter);
        g.finish();
        if (group->name.empty() || group->breakField.empty())
            g.fail("a group needs a name and a break field");
        body.groups.push_back(std::move(group));
    }
}

// A child report is a body plus its own page width and left and right margins, all defaulting to
// 0. Its name is required.
std::unique_ptr<ChildReport> readChildReport(const QJsonValue &v, const std::string &where) {
    ObjectReader r(v, where);
    auto child = std::make_unique<ChildReport>();
    readBody(r, *child);
    child->pageWidth = r.number("pageWidth", 0);
    const QJsonValue margins = r.value("margins");
    if (!margins.isUndefined()) {
        ObjectReader m(margins, where + ".margins");
        child->marginLeft = m.number("left", 0);
        child->marginRight = m.number("right", 0);
        m.finish();
    }
    r.finish();
    if (child->name.empty())
        r.fail("a child report needs a name");
    return child;
}

// Without "page" the PageSetup defaults are returned as they are, without the printable-area check
// below.
PageSetup readPage(ObjectReader &owner) {
    PageSetup page;
    const QJsonValue v = owner.value("page");
    if (v.isUndefined())
        return page;
    ObjectReader r(v, owner.where() + ".page");
    const QJsonValue paper = r.value("paper");
    // A string must be one of kPapers' names, matched exactly. The name's width and height are
    // then copied into the page.
    if (paper.isString()) {
        page.paperName = paper.toString().toStdString();
        bool known = false;
        for (const Paper &p : kPapers)
            if (page.paperName == p.name) {
                page.paperWidth = p.width;
                page.paperHeight = p.height;
                known = true;
            }
        if (!known)
            r.fail("unknown paper '" + page.paperName + "'");
    } else if (!paper.isUndefined()) {
        ObjectReader p(paper, r.where() + ".paper");
        page.paperName = "Custom";
        page.paperWidth = p.number("width", 0);
        page.paperHeight = p.number("height", 0);
        p.finish();
        if (page.paperWidth <= 0 || page.paperHeight <= 0)
            p.fail("the paper needs a width and a height");
    }
    page.orientation = r.choice("orientation", page.orientation, kOrientations);
    const QJsonValue margins = r.value("margins");
    if (!margins.isUndefined()) {
        ObjectReader m(margins, r.where() + ".margins");
        page.margins.left = m.number("left", page.margins.left);
        page.margins.top = m.number("top", page.margins.top);
        page.margins.right = m.number("right", page.margins.right);
        page.margins.bottom = m.number("bottom", page.margins.bottom);
        m.finish();
    }
    r.finish();
    // Checked after finish(): the printable area the PageSetup reports for these values must be
    // positive in both directions.
    const QRectF area = page.printableArea();
    if (area.width() <= 0 || area.height() <= 0)
        r.fail("the margins leave no printable area");
    return page;
}

// "outline", "thumbnails", "textSearch" and "documentInfo" of the report.
void readOutline(ObjectReader &r, ReportSettings &settings) {
    // Each of the four sections is optional, and an absent key keeps the current setting. The
    // paths are fixed as "report...." because these keys are read only from the top-level object.
    OutlineSettings &o = settings.outline;
    if (const QJsonValue v = r.value("outline"); !v.isUndefined()) {
        ObjectReader s(v, "report.outline");
        o.enabled = s.boolean("enabled", o.enabled);
        o.visible = s.boolean("visible", o.visible);
        o.pageNodes = s.boolean("pageNodes", o.pageNodes);
        s.finish();
    }
    if (const QJsonValue v = r.value("thumbnails"); !v.isUndefined()) {
        ObjectReader s(v, "report.thumbnails");
        o.thumbnails = s.boolean("enabled", o.thumbnails);
        o.thumbnailsVisible = s.boolean("visible", o.thumbnailsVisible);
        s.finish();
    }
    if (const QJsonValue v = r.value("textSearch"); !v.isUndefined()) {
        ObjectReader s(v, "report.textSearch");
        o.textSearch = s.boolean("enabled", o.textSearch);
        s.finish();
    }
    if (const QJsonValue v = r.value("documentInfo"); !v.isUndefined()) {
        ObjectReader s(v, "report.documentInfo");
        // The three document info texts default to empty whenever "documentInfo" is given.
        settings.info.title = s.string("title");
        settings.info.subject = s.string("subject");
        settings.info.author = s.string("author");
        s.finish();
    }
}

} // namespace

// A JSON syntax error is reported with its byte offset. All later errors are DefinitionErrors, and
// the catch below turns them into core::Exception with the same "Report definition <source>: "
// prefix.
ReportDefinition parseReportDefinition(const QByteArray &json, std::string_view source) {
    const std::string prefix = "Report definition " + std::string(source) + ": ";
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull())
        throw core::Exception(prefix + "not valid JSON at offset " + std::to_string(parseError.offset) +
                              ": " + parseError.errorString().toStdString());
    try {
        ReportDefinition def;
        ObjectReader r(doc.object(), "report");
        def.settings.page = readPage(r);
        def.settings.deviceType = r.string("deviceType", def.settings.deviceType);
        def.settings.printJobName = r.string("printJobName", def.settings.printJobName);
        const QJsonValue file = r.value("fileOutput");
        if (!file.isUndefined()) {
            ObjectReader f(file, "report.fileOutput");
            // Inside a given "fileOutput", allowed defaults to true and openAfterWrite to false.
            def.settings.fileOutput.allowed = f.boolean("allowed", true);
            def.settings.fileOutput.format = f.string("format", def.settings.fileOutput.format);
            def.settings.fileOutput.fileName = f.string("fileName");
            def.settings.fileOutput.openAfterWrite = f.boolean("openAfterWrite", false);
            f.finish();
        }
        readOutline(r, def.settings);
        const QJsonValue events = r.value("events");
        if (!events.isUndefined()) {
            ObjectReader e(events, "report.events");
            def.settings.beforePrint = e.string("BeforePrint");
            e.finish();
        }
        const QJsonArray pipelines = r.array("pipelines");
        for (qsizetype i = 0; i < pipelines.size(); ++i) {
            ObjectReader p(pipelines[i], "report.pipelines[" + std::to_string(i) + "]");
            PipelineDeclaration decl{p.string("name"), p.string("userName")};
            p.finish();
            // A pipeline needs a name, while its userName may be empty.
            if (decl.name.empty())
                p.fail("a pipeline needs a name");
            def.pipelines.push_back(std::move(decl));
        }
        // The body's keys live in the top-level object, so the top-level finish() also rejects
        // misspelt body keys.
        readBody(r, def.body);
        r.finish();
        return def;
    } catch (const DefinitionError &e) {
        throw core::Exception(prefix + e.what());
    }
}

// The path doubles as the source named in every error message.
ReportDefinition loadReportDefinition(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Exception("Report definition " + path.toStdString() + ": cannot be read (" +
                              file.errorString().toStdString() + ")");
    return parseReportDefinition(file.readAll(), path.toStdString());
}

} // namespace r08::report
