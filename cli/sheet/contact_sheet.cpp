/*
 * Computes the page size from the layout and the counts of panels and heading lines, then fills
 * the page and draws the heading, followed by each panel's title, pictures and captions. The size
 * helpers and the drawing loops add up the same constants separately, so a change to spacing must
 * be made in both. Text past the page edge is cut off, but a picture pixel there would throw from
 * Image::at.
 */
#include "sheet/contact_sheet.h"

#include <algorithm>

#include "sheet/bitmap_font.h"

namespace cli {
namespace {

constexpr A_long kMargin = 16;
constexpr A_long kCellGap = 6;
constexpr A_long kPanelGap = 16;
constexpr A_long kTitleScale = 2;
constexpr A_long kLineGap = 5;
constexpr A_long kLabelHeight = kGlyphHeight + kLineGap;  // a small line of text and its gap
constexpr A_long kChecker = 8;                            // transparency checkerboard squares

constexpr PF_Pixel kPage{255, 38, 38, 42};
constexpr PF_Pixel kText{255, 230, 230, 230};
constexpr PF_Pixel kDimText{255, 150, 150, 150};
constexpr PF_Pixel kCheckerLight{255, 110, 110, 110};
constexpr PF_Pixel kCheckerDark{255, 80, 80, 80};

// Must match the steps of y in composeContactSheet's heading loop, plus the gap before the grid: 3
// lines take 16 + 10 + 2 * 13 + 16 = 68 pixels.
A_long headingHeight(std::size_t lines) {
    if (lines == 0) return 0;
    return kGlyphHeight * kTitleScale + kLineGap * 2 +
           static_cast<A_long>(lines - 1) * kLabelHeight + kPanelGap;
}

A_long panelWidth(const SheetLayout& layout) {
    return layout.cellsPerPanel * layout.cellWidth + (layout.cellsPerPanel - 1) * kCellGap;
}

// Title line, picture, gap and caption line: a cell 100 high gives 13 + 100 + 5 + 8 = 126.
A_long panelHeight(const SheetLayout& layout) {
    return kLabelHeight + layout.cellHeight + kLineGap + kGlyphHeight;
}

// Adding 127 before the division rounds to nearest: 200 over 80 at alpha 128 is 35760 / 255,
// giving 140. Alpha 0 and 255 return back and front exactly.
A_u_char over(A_u_char front, A_u_char back, A_u_char alpha) {
    return static_cast<A_u_char>((front * alpha + back * (255 - alpha) + 127) / 255);
}

// The picture drawn over a checkerboard with its top-left corner at (left, top), cut to the
// cell's size.
void placePicture(pqhost::Image& page, const pqhost::Image& picture, A_long left, A_long top,
                  const SheetLayout& layout) {
    for (A_long y = 0; y < std::min(picture.height(), layout.cellHeight); ++y)
        for (A_long x = 0; x < std::min(picture.width(), layout.cellWidth); ++x) {
            // Typed access throws std::logic_error unless the picture is 8-bit.
            const PF_Pixel& p = picture.at<PF_Pixel>(x, y);
            // Squares are counted from the picture's own corner, so the pattern starts light in
            // every cell.
            const PF_Pixel& back =
                (x / kChecker + y / kChecker) % 2 == 0 ? kCheckerLight : kCheckerDark;
            page.at<PF_Pixel>(left + x, top + y) =
                PF_Pixel{255, over(p.red, back.red, p.alpha), over(p.green, back.green, p.alpha),
                         over(p.blue, back.blue, p.alpha)};
        }
}

// The page's size for `panels` panels and `headingLines` lines of heading.
struct SheetSize {
    A_long width;
    A_long height;
};

SheetSize contactSheetSize(const SheetLayout& layout, std::size_t panels,
                           std::size_t headingLines) {
    const auto count = static_cast<A_long>(panels);
    const A_long columns = std::min(layout.panelsPerRow, count);
    // Rounds up so that a part-filled row counts: 5 panels at 2 per row make 3 rows. panelsPerRow
    // must not be 0.
    const A_long rows = (count + layout.panelsPerRow - 1) / layout.panelsPerRow;
    // The width ignores text lengths. With no panels, max keeps the gap count from going to -1.
    return {2 * kMargin + columns * panelWidth(layout) + std::max(columns - 1, 0) * kPanelGap,
            2 * kMargin + headingHeight(headingLines) + rows * panelHeight(layout) +
                std::max(rows - 1, 0) * kPanelGap};
}

}  // namespace

pqhost::Image composeContactSheet(const std::vector<std::string>& heading,
                                  const std::vector<SheetPanel>& panels,
                                  const SheetLayout& layout) {
    const SheetSize size = contactSheetSize(layout, panels.size(), heading.size());
    pqhost::Image page = packedImage(pqhost::Depth::k8, size.width, size.height);
    page.fill(kPage);

    A_long y = kMargin;
    for (std::size_t line = 0; line < heading.size(); ++line) {
        const A_long scale = line == 0 ? kTitleScale : 1;
        drawText(page, kMargin, y, heading[line], line == 0 ? kText : kDimText, scale);
        y += kGlyphHeight * scale + kLineGap * (line == 0 ? 2 : 1);
    }
    const A_long gridTop = kMargin + headingHeight(heading.size());

    for (std::size_t index = 0; index < panels.size(); ++index) {
        const SheetPanel& panel = panels[index];
        const auto column = static_cast<A_long>(index) % layout.panelsPerRow;
        const auto row = static_cast<A_long>(index) / layout.panelsPerRow;
        const A_long left = kMargin + column * (panelWidth(layout) + kPanelGap);
        const A_long top = gridTop + row * (panelHeight(layout) + kPanelGap);
        drawText(page, left, top, panel.title, kText);
        // Cells beyond cellsPerPanel are dropped, as the panel's width has no room for them.
        const std::size_t cells =
            std::min(panel.cells.size(), static_cast<std::size_t>(layout.cellsPerPanel));
        for (std::size_t c = 0; c < cells; ++c) {
            const SheetCell& cell = panel.cells[c];
            const A_long cellLeft = left + static_cast<A_long>(c) * (layout.cellWidth + kCellGap);
            const A_long cellTop = top + kLabelHeight;
            if (cell.picture) placePicture(page, *cell.picture, cellLeft, cellTop, layout);
            // Without a picture the caption is centred in the cell's height instead of standing
            // below it.
            const A_long captionTop = cell.picture
                                          ? cellTop + layout.cellHeight + kLineGap
                                          : cellTop + (layout.cellHeight - kGlyphHeight) / 2;
            // A caption wider than its cell gets a negative offset and overhangs both sides
            // equally: 120 in a cell of 100 starts 10 pixels to the left.
            const A_long captionLeft = cellLeft + (layout.cellWidth - textWidth(cell.caption)) / 2;
            drawText(page, captionLeft, captionTop, cell.caption, kDimText);
        }
    }
    return page;
}

}  // namespace cli
