// A contact sheet: labelled pictures on a grid, one panel of cells per entry, laid out on a
// dark opaque page with a heading. Pictures with transparency show over a checkerboard.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/tool_image.h"

namespace cli {

struct SheetCell {
    std::optional<pqhost::Image>
        picture;          // 8-bit, cut to the layout's cell size; none: caption only
    std::string caption;  // under the cell
};

struct SheetPanel {
    std::string title;  // above the panel's cells
    std::vector<SheetCell> cells;
};

struct SheetLayout {
    A_long cellWidth;
    A_long cellHeight;
    A_long cellsPerPanel;
    A_long panelsPerRow;
};

// An 8-bit opaque page with the heading's first line drawn large, the others small.
pqhost::Image composeContactSheet(const std::vector<std::string>& heading,
                                  const std::vector<SheetPanel>& panels, const SheetLayout& layout);

}  // namespace cli
