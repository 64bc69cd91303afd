#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QColor>
#include <QImage>

#include "platform/report/model/Font.h"

namespace r08::report {

struct ChildReport;

// The printable object kinds, named after the classes the report definitions use.
enum class ComponentKind {
    TppLabel,
    TppDBText,
    TppDBMemo,
    TppDBCalc,
    TppSystemVariable,
    TppShape,
    TppLine,
    TppImage,
    TppRegion,
    TppSubReport,
};

std::string_view kindName(ComponentKind kind);
std::optional<ComponentKind> kindFromName(std::string_view name);

// A printable object of a band. Positions and sizes are millimetres from the band's top-left
// corner. Every field may be changed by print-time handlers; the engine reads them as it prints.
struct Component {
    virtual ~Component() = default;
    Component(const Component &) = delete;
    Component &operator=(const Component &) = delete;

    ComponentKind kind() const { return kind_; }
    bool isText() const;

    std::string name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;
    int tag = 0;
    std::string region;             // the TppRegion of the same band that holds it, if any
    std::string shiftRelativeTo;    // printed below this object of the same band, keeping the design gap
    bool anchorBottom = false;      // keeps its distance to the bottom of the printed band
    bool fullHeight = false;        // height follows the band's printed height
    bool stretchWithParent = false; // grows by as much as the band grows
    bool fullWidth = false;         // width runs to the right edge of the band
    bool reprintOnOverflow = false; // drawn again where its band continues on a new page or column

    double bottom() const { return top + height; }

protected:
    explicit Component(ComponentKind kind) : kind_(kind) {}

private:
    ComponentKind kind_;
};

// What every text object shares.
struct TextComponent : Component {
    Font font;
    Alignment alignment = Alignment::Left;
    WrapMode wrap = WrapMode::None;
    bool autoSize = false;     // the width follows the text, keeping the edge the alignment names
    std::string displayFormat; // numbers: "#,0;-#,0"; dates: "dd/mm/yyyy hh:nn"
    bool blankWhenZero = false;

protected:
    using Component::Component;
};

struct TppLabel : TextComponent {
    TppLabel() : TextComponent(ComponentKind::TppLabel) { autoSize = true; }
    std::string caption;
};

// One field of a pipeline's current row.
struct TppDBText : TextComponent {
    TppDBText() : TextComponent(ComponentKind::TppDBText) {}
    std::string pipeline; // empty: the pipeline of the report that owns the band
    std::string field;
};

// A field printed as wrapping text; with `stretch` the object grows to show every line.
struct TppDBMemo : TextComponent {
    TppDBMemo() : TextComponent(ComponentKind::TppDBMemo) { wrap = WrapMode::Word; }
    std::string pipeline;
    std::string field;
    bool stretch = true;
};

enum class CalcType { Sum, Count };

// A total over the rows of its report's pipeline, restarted when `resetGroup` starts (empty:
// once for each printing of the report).
struct TppDBCalc : TextComponent {
    TppDBCalc() : TextComponent(ComponentKind::TppDBCalc) {}
    std::string pipeline;
    std::string field;
    CalcType calc = CalcType::Sum;
    std::string resetGroup;
};

enum class SystemVariable {
    PrintDateTime,   // the instant the generation started, short date and long time
    Date,            // that instant's date
    Time,            // that instant's time
    PageNumber,      // "3"
    PageDescription, // "Page 3"
};

struct TppSystemVariable : TextComponent {
    TppSystemVariable() : TextComponent(ComponentKind::TppSystemVariable) { autoSize = true; }
    SystemVariable variable = SystemVariable::PrintDateTime;
};

// An outline drawn inside the object's box, so that neighbouring boxes overlapping by the
// border's width share one border.
struct Border {
    QColor color = QColor(0, 0, 0);
    double width = 25.4 / 96; // mm
    bool operator==(const Border &) const = default;
};

struct TppShape : Component {
    TppShape() : Component(ComponentKind::TppShape) {}
    std::optional<QColor> fill = QColor(255, 255, 255); // nullopt: transparent
    std::optional<Border> border = Border{};            // nullopt: no outline
};

enum class LinePosition { Top, Bottom, Left, Right };

// A rule along one edge of its box; the stroke lies inside the box.
struct TppLine : Component {
    TppLine() : Component(ComponentKind::TppLine) { reprintOnOverflow = true; }
    LinePosition position = LinePosition::Top;
    double weight = 0.75; // points
    QColor color = QColor(0, 0, 0);
};

struct TppImage : Component {
    TppImage() : Component(ComponentKind::TppImage) {}
    QImage picture;
    bool stretch = false;             // fill the box, aspect ratio not kept
    bool maintainAspectRatio = false; // with stretch: as large as fits, aspect ratio kept
    bool center = false;
};

// An invisible container: hiding it hides the objects in it; with `stretch` it grows with them.
struct TppRegion : Component {
    TppRegion() : Component(ComponentKind::TppRegion) {}
    std::optional<QColor> fill;
    std::optional<Border> border;
    bool stretch = true;
};

// A child report printed inside its band, from the first row of its pipeline each time the band
// prints, taking the space its rows need.
struct TppSubReport : Component {
    TppSubReport();
    ~TppSubReport() override;
    std::unique_ptr<ChildReport> report;
    bool keepTogether = false;  // moves to a fresh page rather than split, when it fits there
    bool outlineNode = true;    // each printing opens an outline node
    std::string outlineCaption; // the node's caption; empty: the sub-report's name
};

} // namespace r08::report
