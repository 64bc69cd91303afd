#pragma once

#include <QPageLayout>

#include "platform/report/layout/Document.h"

class QPainter;

namespace r08::report {

// Draws one page of a Document on any QPainter: the sheet's top-left corner at the painter's
// origin, `unitsPerMm` painter units to the millimetre (pixels on a screen at a zoom, device dots
// on a printer or a PDF). Draws the operations only; the sheet's background is the caller's.
// Text is drawn glyph by glyph at the device-independent advances the layout measured with.
void paintPage(QPainter &painter, const Page &page, double unitsPerMm);

// The sheet of a page setup for a PDF writer or a printer, in full-page mode: the document's
// coordinates start at the sheet's corner, margins included.
QPageLayout pageLayout(const PageSetup &setup);

} // namespace r08::report
