#pragma once

#include <string>

#include <QColor>

namespace r08::report {

// The font of a text object, as the definition names it. Sizes are in points; the family is the
// design name ("Arial"), resolved to an installed face only when measuring or painting.
struct Font {
    std::string name = "Arial";
    double size = 10;
    bool bold = false;
    bool italic = false;
    QColor color = QColor(0, 0, 0);

    bool operator==(const Font &) const = default;
};

enum class Alignment { Left, Center, Right };

// None keeps each line of the text whole; Word breaks between words (a word longer than the
// box is broken between characters); Character breaks anywhere.
enum class WrapMode { None, Word, Character };

} // namespace r08::report
