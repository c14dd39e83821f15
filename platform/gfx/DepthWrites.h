#pragma once

#include "platform/gfx/FillCount.h"
#include "platform/os/Letterbox.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The depth a device's draws have written since its depth buffer was last cleared: where each
// draw may reach and the depths it spans, so that a draw can be known to meet nothing nearer, or
// to pass its depth test everywhere, without reading the buffer.
class DepthWrites {
public:
    // A draw's reach (see ReachOf) and the mapping that gave its depths: draws through the same
    // transforms (the same map) turn equal z into equal depths and keep the order of others,
    // whatever the rasteriser rounds on the way; through different ones, depths closer than
    // kSlack may come out in either order.
    struct Draw {
        std::optional<DrawReach> reach; // none: not known, as for a vertex behind the eye
        uint32_t map = 0;
    };
    static constexpr double kSlack = 1.0 / 16384.0; // a few steps of a 16-bit depth buffer

    // Whether a draw since the last clear may have written a depth nearer than `depth` (0 near,
    // 1 far) at a pixel of the rectangle; true while that is not known.
    bool WrittenNearer(const PixelRect& rect, double depth) const;
    // Whether the draw's depth test by the comparison (kCompare...) may fail at some pixel it
    // reaches: the clear or a draw left a depth there nearer than the draw's, or as near for
    // "less". False only for "always", "less" and "less or equal".
    bool TestMayFail(const Draw& draw, uint32_t compare) const;

    // Notes a draw that writes depth into a back buffer of width x height pixels.
    void Note(const Draw& draw, int width, int height);
    // The depth buffer was cleared to the depth, or lost (not known until its next clear).
    void Cleared(double depth);
    void Lost();

private:
    // Drops every write followed, what both a clear and a loss begin with.
    void ForgetWrites();

    // Past more writes than a frame makes, WrittenNearer no longer knows until the next clear.
    static constexpr std::size_t kFollowed = 4096;
    // TestMayFail asks the squares of kCell pixels a draw reaches, a cost that does not grow
    // with the draws before it; only where one is written nearer do the writes themselves
    // decide.
    static constexpr int kCell = 16;
    struct Write {
        PixelRect bounds;
        double nearest;
    };
    struct Cell {
        bool written = false;
        // Every write here was flat (one depth) and through `map`.
        bool uniform = true;
        uint32_t map = 0;
        double nearest = 1.0;
    };
    // The cells a rectangle reaches, as [first, last] columns and rows; none when it reaches
    // none.
    struct CellSpan {
        int left, top, right, bottom;
    };
    std::optional<CellSpan> CellsOf(const PixelRect& rect) const;

    std::vector<Write> writes;
    bool writesFull = false;
    std::vector<Cell> cells;
    int columns = 0;
    int rows = 0;
    bool cellsWritten = false;
    double clearDepth = 1.0;
    // Nothing is known before the first clear.
    bool unknown = true;
};

// What a draw needs of the depth buffer, from its states and whether its test may fail.
// A "less", "less or equal", "equal" or "never" test keeps at each pixel the nearest depth drawn
// there, so writes that passed may be drawn into the buffer later and in any order.
enum class DepthNeed {
    // Its test and writes change nothing: no test, or a test that passes everywhere without
    // writes.
    Off,
    // Its test passes everywhere, so it is drawn without the buffer; its writes are owed, drawn
    // into the buffer before any draw whose test may meet them.
    OffOwingWrites,
    // Its test may fail: the owed writes it may meet are drawn first, then it is drawn with the
    // buffer.
    TestOverlapping,
    // It writes depths whatever is there ("always", "greater"...): every owed write is drawn
    // first, then it is drawn with the buffer.
    TestAll,
};

DepthNeed NeedOfDepth(bool testOn, bool writesOn, uint32_t compare, bool testMayFail);
