/*
 * Follows the depth written since the last clear in two forms. The first is a list of each draw's
 * bounds with its nearest depth, given up past kFollowed writes; the second is a grid of
 * kCell-pixel cells holding the nearest depth left there. Note adds a draw to both, while Cleared
 * and Lost empty them. WrittenNearer asks the list; TestMayFail asks the clear depth, then the
 * grid, then the list where a cell is nearer. NeedOfDepth turns a draw's states and that answer
 * into what it needs of the buffer.
 */
#include "platform/gfx/DepthWrites.h"

#include <algorithm>

// While unknown or past kFollowed the answer is yes. Otherwise a write counts when its nearest
// depth lies below depth and its bounds share pixels with rect.
bool DepthWrites::WrittenNearer(const PixelRect& rect, double depth) const {
    if (unknown || writesFull) {
        return true;
    }
    return std::any_of(writes.begin(), writes.end(), [&](const Write& write) {
        return write.nearest < depth && Overlap(write.bounds, rect).width > 0;
    });
}

bool DepthWrites::TestMayFail(const Draw& draw, uint32_t compare) const {
    if (compare == kCompareAlways) {
        return false;
    }
    if ((compare != kCompareLess && compare != kCompareLessEqual) || unknown || !draw.reach) {
        return true;
    }
    // "Less" fails where something as near already lies: for a draw whose farthest depth is 0.5, a
    // depth of 0.5 fails "less" but passes "less or equal". The slack widens the comparison where
    // depths may round either way.
    const bool failsOnEqual = compare == kCompareLess;
    const double depth = draw.reach->farthestDepth;
    const auto nearer = [failsOnEqual, depth](double there, double slack) {
        return failsOnEqual ? there <= depth + slack : there < depth + slack;
    };
    // The clear reaches the buffer by another way than the draws.
    if (nearer(clearDepth, kSlack)) {
        return true;
    }
    const std::optional<CellSpan> span = CellsOf(draw.reach->bounds);
    // With no cell reached, or none written, only the clear could fail the test, and it has not.
    if (!span || !cellsWritten) {
        return false;
    }
    const bool flat = draw.reach->nearestDepth == draw.reach->farthestDepth;
    const auto cellNearer = [&](int column, int row) {
        const Cell& cell = cells[static_cast<std::size_t>(row * columns + column)];
        // A uniform cell written through the same map, met by a flat draw, is compared exactly, as
        // the same transforms give the same depths.
        const bool exact = cell.uniform && cell.map == draw.map && flat;
        return cell.written && nearer(cell.nearest, exact ? 0.0 : kSlack);
    };
    bool anyCellNearer = false;
    for (int row = span->top; row <= span->bottom && !anyCellNearer; ++row) {
        for (int column = span->left; column <= span->right && !anyCellNearer; ++column) {
            anyCellNearer = cellNearer(column, row);
        }
    }
    // Past kFollowed the list is empty, so the cells' answer stands.
    if (!anyCellNearer || writesFull) {
        return anyCellNearer;
    }
    // A cell also holds pixels beside the writes in it, as a quad's edge shares a cell with one
    // beside it: the nearer writes must reach the draw's pixels themselves.
    return std::any_of(writes.begin(), writes.end(), [&](const Write& write) {
        return nearer(write.nearest, kSlack) && Overlap(write.bounds, draw.reach->bounds).width > 0;
    });
}

void DepthWrites::Note(const Draw& draw, int width, int height) {
    if (unknown) {
        return;
    }
    // A draw of unknown reach may have written anywhere, so nothing is known until the next clear.
    if (!draw.reach) {
        Lost();
        return;
    }
    const DrawReach& reach = *draw.reach;
    // Past kFollowed writes, the list is dropped until the next clear; the grid still follows.
    if (writes.size() < kFollowed) {
        writes.push_back({reach.bounds, reach.nearestDepth});
    } else {
        writesFull = true;
        writes.clear();
    }
    // One cell for each kCell pixels, plus one for the remainder: 640 pixels wide gives 41
    // columns.
    const int wantedColumns = std::max(width, 0) / kCell + 1;
    const int wantedRows = std::max(height, 0) / kCell + 1;
    if (wantedColumns != columns || wantedRows != rows) {
        if (cellsWritten) {
            // Written into a buffer of another size: what lies where is no longer known.
            Lost();
            return;
        }
        columns = wantedColumns;
        rows = wantedRows;
        cells.assign(static_cast<std::size_t>(columns * rows), Cell{});
    }
    const std::optional<CellSpan> span = CellsOf(reach.bounds);
    if (!span) {
        return;
    }
    cellsWritten = true;
    const bool flat = reach.nearestDepth == reach.farthestDepth;
    for (int row = span->top; row <= span->bottom; ++row) {
        for (int column = span->left; column <= span->right; ++column) {
            Cell& cell = cells[static_cast<std::size_t>(row * columns + column)];
            if (!cell.written) {
                cell = Cell{true, flat, draw.map, reach.nearestDepth};
            } else {
                // The nearest depth is kept, and a cell stays uniform only while each write is
                // flat and through one map.
                cell.uniform = cell.uniform && flat && cell.map == draw.map;
                cell.nearest = std::min(cell.nearest, reach.nearestDepth);
            }
        }
    }
}

void DepthWrites::Cleared(double depth) {
    ForgetWrites();
    clearDepth = depth;
    unknown = false;
}

void DepthWrites::Lost() {
    ForgetWrites();
    unknown = true;
}

void DepthWrites::ForgetWrites() {
    writes.clear();
    writesFull = false;
    if (cellsWritten) {
        std::fill(cells.begin(), cells.end(), Cell{});
        cellsWritten = false;
    }
}

// A rect at x = -5 and 20 wide covers pixels -5 to 14, all in column 0; one at x = 30 and 10 wide
// covers columns 1 and 2.
std::optional<DepthWrites::CellSpan> DepthWrites::CellsOf(const PixelRect& rect) const {
    if (rect.width <= 0 || rect.height <= 0 || columns == 0) {
        return std::nullopt;
    }
    // Pixels left of or above the buffer belong to its first cells, those past it to its last.
    const auto cell = [](int pixel, int count) { return std::clamp(pixel / kCell, 0, count - 1); };
    const int left = cell(std::max(rect.x, 0), columns);
    const int top = cell(std::max(rect.y, 0), rows);
    const int right = cell(std::max(rect.x + rect.width - 1, 0), columns);
    const int bottom = cell(std::max(rect.y + rect.height - 1, 0), rows);
    return CellSpan{left, top, right, bottom};
}

// A "greater" test with writes gives TestAll, and a "less" test that may fail gives
// TestOverlapping. A "less" test that cannot fail gives OffOwingWrites with writes and Off
// without.
DepthNeed NeedOfDepth(bool testOn, bool writesOn, uint32_t compare, bool testMayFail) {
    if (!testOn) {
        return DepthNeed::Off;
    }
    const bool keepsNearest = compare == kCompareNever || compare == kCompareLess ||
                              compare == kCompareEqual || compare == kCompareLessEqual;
    if (writesOn && !keepsNearest) {
        return DepthNeed::TestAll;
    }
    if (testMayFail) {
        return DepthNeed::TestOverlapping;
    }
    return writesOn ? DepthNeed::OffOwingWrites : DepthNeed::Off;
}
