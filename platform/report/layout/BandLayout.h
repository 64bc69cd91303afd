#pragma once

namespace r08::report {

class Flow;
class ReportRun;
struct Band;

// Prints one band at the flow's y() (its BeforePrint already fired, the band visible) and moves
// the flow below it. Returns the band's printed height, counted across the pages or columns it
// ran over.
//
// The band's objects are placed in their design order, except that an object waits for the one
// it is placed relative to (ShiftRelativeTo: the design gap to that object's printed bottom is
// kept), for its region (the region carries its objects along), and, when anchored to the bottom,
// for the band's final height. Sub-reports print where they stand, running over further columns
// and pages as their rows need; stretching memos flow line by line onto the next page or column;
// any other object that would cross the end of the free space moves whole to the next one (a
// region with the objects in it, so that they never part over two pages). A
// band that grows is as tall as its design plus the most any of its objects grew past its design
// bottom. A band that ran over further pages or columns, grown or not, ends no higher than the
// lowest object it printed on the last of them: what follows goes below a sub-report's last row. Objects that
// follow the band's height (full height, stretch with parent) are drawn on every page or column the band
// covers when they are to be reprinted on overflow, else only where they start.
double printBandContent(Band &band, Flow &flow, ReportRun &run);

// The room a band needs where it starts: its design height; but a band with objects anchored to its
// bottom needs only the room of what prints above them, leaving out sub-reports (they find their own
// place, over further pages) and the anchored objects (they follow the band's end wherever it falls).
double roomToStart(const Band &band);

} // namespace r08::report
