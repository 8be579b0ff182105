/*
 * Measures and draws tables as grids of cell boxes that hold already measured slices. measureTable
 * builds a TableFrame (style, properties and a grid widened to fit every cell), measures each row
 * with measureRow, and recurses into cell contents through measureBlocks. After all rows are
 * measured, mergeVertically links vertical merges. rowHeight and drawRow take per-cell slice
 * ranges [from, to), so a row can be measured and drawn in parts; `first` marks the part that
 * holds the row's top, and only that part applies exact and minimum heights and vertical
 * alignment. ctx.tableDepth counts nesting, and past kMaxTableDepth a nested table is read as its
 * paragraphs only.
 */
#include "wordauto/layout/table.h"

#include "wordauto/oxml/xml_util.h"

#include <algorithm>
#include <cmath>

namespace wordauto::layout {

namespace {

// Upper clamp for grid column widths, cell widths and row heights read from the XML.
constexpr qreal kMaxColumn = 1584;
// Width of each added column when a cell reaching past the grid has no positive width of its own.
constexpr qreal kFallbackColumn = 36;

// Sums slice heights over [from, to) and stops at the end of `slices`, so a `to` past the end adds
// nothing more; an empty range gives 0.
qreal contentHeight(const std::vector<Slice>& slices, std::size_t from, std::size_t to)
{
    qreal h = 0;
    for (std::size_t i = from; i < to && i < slices.size(); ++i)
        h += slices[i].height;
    return h;
}

void drawBorder(Items& out, QPointF a, QPointF b, const Border& border)
{
    // A zero or negative width means no border, and nothing is added.
    if (border.width > 0)
        out.lines.push_back(LineItem{QLineF(a, b), border.width, border.color});
}

struct Grid {
    std::vector<qreal> columns;
    // After finish this has one entry more than columns: columns {100, 50} give starts {0, 100,
    // 150}.
    std::vector<qreal> starts; // starts[i]: left edge of column i; one more for the right end

    // Runs once the columns are final; offset reads only starts.
    void finish()
    {
        starts.assign(1, 0);
        for (qreal c : columns)
            starts.push_back(starts.back() + c);
    }
    // A column index past the grid clamps to the right end, so a span running off the grid ends at
    // the table's right edge.
    qreal offset(std::size_t col) const { return starts[std::min(col, starts.size() - 1)]; }
};

// Grid columns a row leaves empty before its first cell.
std::size_t gridBefore(pugi::xml_node tr, std::size_t columns)
{
    // as_int gives 0 for a missing value; a negative count becomes 0 and a count beyond the grid
    // is capped at the column count.
    const int n = tr.child("w:trPr").child("w:gridBefore").attribute("w:val").as_int();
    return std::min(static_cast<std::size_t>(std::max(0, n)), columns);
}

Grid readGrid(pugi::xml_node tbl)
{
    Grid g;
    // Columns come from w:tblGrid in order, each clamped to [0, kMaxColumn]; a table without a
    // grid starts with none and widenGrid supplies them.
    for (auto c : tbl.child("w:tblGrid").children("w:gridCol"))
        g.columns.push_back(std::clamp(twips(c.attribute("w:w")), 0.0, kMaxColumn));
    return g;
}

// The cell margin, border and shading of a cell from the table's and its own properties.
void cellProperties(CellBox& cell, pugi::xml_node tcPr, const TableProps& table, bool firstRow,
                    bool lastRow, bool firstCol, bool lastCol)
{
    // Table margins come first, then each side present in the cell's own w:tcMar overrides them;
    // sides set by neither keep CellBox's defaults. Index 0 is top, 1 left, 2 bottom, 3 right.
    for (int side = 0; side < 4; ++side)
        if (table.margin[side])
            cell.margin[side] = *table.margin[side];
    std::optional<double> own[4];
    readMargins(tcPr.child("w:tcMar"), own);
    for (int side = 0; side < 4; ++side)
        if (own[side])
            cell.margin[side] = *own[side];

    // An edge on the table's outside takes the table's outer border and an inner edge takes
    // InsideH or InsideV; a border the table lacks becomes a default Border.
    auto fromTable = [&](Side outer, Side inner, bool isOuter) {
        const auto& b = table.border[static_cast<int>(isOuter ? outer : inner)];
        return b.value_or(Border{});
    };
    // A middle cell of the first row gets the table's Top on top, InsideV on both sides, and
    // InsideH below unless the table has one row.
    cell.border[0] = fromTable(Side::Top, Side::InsideH, firstRow);
    cell.border[1] = fromTable(Side::Left, Side::InsideV, firstCol);
    cell.border[2] = fromTable(Side::Bottom, Side::InsideH, lastRow);
    cell.border[3] = fromTable(Side::Right, Side::InsideV, lastCol);
    std::optional<Border> tc[6];
    // readBorders fills six entries, and only the first four, in cell.border's order, are copied
    // over the table's.
    readBorders(tcPr.child("w:tcBorders"), tc);
    for (int side = 0; side < 4; ++side)
        if (tc[side])
            cell.border[side] = *tc[side];

    // The cell's own w:shd, when present, replaces the table's shading.
    cell.fill = table.shading;
    if (auto shd = tcPr.child("w:shd"))
        cell.fill = shadingFill(shd);
    const std::string_view v = detail::childVal(tcPr, "w:vAlign");
    // Missing or unknown values give 0 (top); 1 is center and 2 bottom, the codes drawRow reads.
    cell.vAlign = v == "center" ? 1 : v == "bottom" ? 2 : 0;
}

// Nested tables as slices, one per row; below the depth bound, their paragraphs in order.
void nestedTable(LayoutContext& ctx, pugi::xml_node tbl, qreal width, std::vector<Slice>& out)
{
    // Past the depth bound the table is not laid out as a table: a walk in document order measures
    // each w:p at the full width and skips its subtree, so paragraphs at any depth come out in
    // order.
    if (ctx.tableDepth >= kMaxTableDepth) {
        for (auto n = tbl.first_child(); n;) {
            if (isElement(n, "w:p")) {
                measureParagraph(ctx, n, width, {}, out);
                n = detail::nextSkippingChildren(n, tbl);
            } else {
                n = detail::nextInOrder(n, tbl);
            }
        }
        return;
    }
    // Each row becomes one slice drawn whole, from slice 0 to each cell's slice count and as a
    // first part, so exact and minimum heights apply and a nested row is never split.
    TableBox t = measureTable(ctx, tbl, width);
    for (auto& row : t.rows) {
        const std::vector<std::size_t> from(row.cells.size(), 0);
        std::vector<std::size_t> to(row.cells.size());
        for (std::size_t i = 0; i < row.cells.size(); ++i)
            to[i] = row.cells[i].content.size();
        Slice s;
        s.height = rowHeight(row, from, true);
        drawRow(row, from, to, s.height, true, s.items, QPointF(t.x, 0));
        out.push_back(std::move(s));
    }
}

// The columns a cell spans, as its properties say.
std::size_t gridSpan(pugi::xml_node tcPr)
{
    // A missing span reads as 1; the result is clamped to 1..64.
    return static_cast<std::size_t>(std::clamp(tcPr.child("w:gridSpan").attribute("w:val").as_int(1), 1, 64));
}

// Cells beyond the grid get columns of their own width.
void widenGrid(Grid& grid, const std::vector<pugi::xml_node>& rows)
{
    // Walks the cells as measureRow will, starting after gridBefore (capped by the grid before
    // widening). When a cell reaches past the last column, columns are added with the cell's width
    // shared evenly: a 3-column grid, a cell at column 3 with span 2 and width 100 adds two
    // columns of 50; at column 2 it adds one.
    for (auto tr : rows) {
        std::size_t col = gridBefore(tr, grid.columns.size());
        for (auto tc : tr.children("w:tc")) {
            auto tcPr = tc.child("w:tcPr");
            const std::size_t span = gridSpan(tcPr);
            const qreal w = std::clamp(twips(tcPr.child("w:tcW").attribute("w:w")), 0.0, kMaxColumn);
            while (grid.columns.size() < col + span)
                grid.columns.push_back(w > 0 ? w / static_cast<qreal>(span) : kFallbackColumn);
            col += span;
        }
    }
    // starts is built once every row has widened the grid.
    grid.finish();
}

// What every row of a table is measured with.
struct TableFrame {
    std::string styleId;
    TableProps props;
    Grid grid;
    std::size_t rowCount = 0;
};

TableFrame tableFrame(LayoutContext& ctx, pugi::xml_node tbl, const std::vector<pugi::xml_node>& rows)
{
    TableFrame f;
    auto tblPr = tbl.child("w:tblPr");
    // A table naming no w:tblStyle uses the default table style; the style's properties come first
    // and the table's own w:tblPr is applied over them.
    f.styleId = detail::childVal(tblPr, "w:tblStyle");
    if (f.styleId.empty())
        f.styleId = ctx.styles().defaultTableStyle();
    f.props = ctx.styles().table(f.styleId);
    f.props.apply(tblPr);
    f.grid = readGrid(tbl);
    widenGrid(f.grid, rows);
    // measureRow compares against rowCount to find the last row.
    f.rowCount = rows.size();
    return f;
}

// Where the table stands from the left edge of a space `width` wide.
qreal tableOffset(const TableProps& props, qreal width, qreal total)
{
    // Center and Right place by the grid's total width, so a table wider than the space gets a
    // negative offset. Width 400 and total 300 give 50 centered and 100 right-aligned; otherwise
    // the indent, or 0.
    if (props.align == Align::Center)
        return (width - total) / 2;
    if (props.align == Align::Right)
        return width - total;
    return props.indent.value_or(0);
}

void rowProperties(RowBox& row, pugi::xml_node trPr)
{
    row.cantSplit = detail::onOff(trPr.child("w:cantSplit"), false);
    row.header = detail::onOff(trPr.child("w:tblHeader"), false);
    // Only a w:trHeight sets minHeight; hRule "exact" makes it the row's fixed height in
    // rowHeight's first part, and any other rule leaves it a minimum.
    if (auto h = trPr.child("w:trHeight")) {
        row.minHeight = std::clamp(twips(h.attribute("w:val")), 0.0, kMaxColumn);
        row.exact = std::string_view(h.attribute("w:hRule").value()) == "exact";
    }
}

// Row r's cells with their content; `starts` gets the grid column each cell starts at.
void measureRow(LayoutContext& ctx, const TableFrame& f, pugi::xml_node tr, std::size_t r, RowBox& row,
                std::vector<std::size_t>& starts)
{
    rowProperties(row, tr.child("w:trPr"));
    const std::size_t columns = f.grid.columns.size();
    // r == 0 and lastRow decide between outer and inside borders for top and bottom edges.
    const bool lastRow = r + 1 == f.rowCount;
    std::size_t col = gridBefore(tr, columns);
    for (auto tc : tr.children("w:tc")) {
        auto tcPr = tc.child("w:tcPr");
        // The span is cut to the columns left; a cell starting at or past the grid's end gets span
        // 0 and so zero width at the right edge.
        const std::size_t span = std::min(gridSpan(tcPr), columns - std::min(col, columns));
        CellBox cell;
        cell.x = f.grid.offset(col);
        cell.width = f.grid.offset(col + span) - cell.x;
        cellProperties(cell, tcPr, f.props, r == 0, lastRow, col == 0, col + span >= columns);
        // vMerge "restart" marks a merge's first cell (1); a vMerge with any other value or none
        // continues one (2).
        if (auto vm = tcPr.child("w:vMerge"))
            cell.merge = std::string_view(vm.attribute("w:val").value()) == "restart" ? 1 : 2;
        // Continuing cells get no content of their own; their merge's first cell draws it. The
        // inner width subtracts left and right margins and is floored at 1.
        if (cell.merge != 2) {
            const qreal inner = std::max<qreal>(1, cell.width - cell.margin[1] - cell.margin[3]);
            // Recursion: the cell's paragraphs and nested tables are measured with the table's
            // style id.
            measureBlocks(ctx, tc, inner, f.styleId, cell.content);
        }
        // starts[r] runs parallel to row.cells, so mergeEnd can find a cell by its grid column.
        starts.push_back(col);
        // The row's top border is the widest in the row; a bottom border takes room only in the
        // table's last row.
        row.borderTop = std::max(row.borderTop, cell.border[0].width);
        if (lastRow)
            row.borderBottom = std::max(row.borderBottom, cell.border[2].width);
        row.cells.push_back(std::move(cell));
        // Advances at least one column even for a span of 0, so later cells keep moving right.
        col += std::max<std::size_t>(span, 1);
    }
}

qreal firstPartHeight(const RowBox& row)
{
    // The whole first part: every cell from its first slice, with exact and minimum heights
    // applied.
    return rowHeight(row, std::vector<std::size_t>(row.cells.size(), 0), true);
}

// The last row the vertical merge that starts at cell c of row r covers; marks the cells it
// runs through as not ending it.
std::size_t mergeEnd(TableBox& table, const std::vector<std::vector<std::size_t>>& starts, std::size_t r,
                     std::size_t c)
{
    // Follows the head's grid column downward while the next row has a cell starting there with
    // merge 2. Each cell passed, the head included, gets mergeEnds false, so drawRow draws no
    // bottom border inside the merge; the last cell keeps it.
    const std::size_t col = starts[r][c];
    std::size_t last = r;
    CellBox* above = &table.rows[r].cells[c];
    for (std::size_t below = r + 1; below < table.rows.size(); ++below) {
        const auto& cols = starts[below];
        auto it = std::find(cols.begin(), cols.end(), col);
        // A row with no cell at that column ends the merge.
        if (it == cols.end())
            break;
        CellBox& next = table.rows[below].cells[static_cast<std::size_t>(it - cols.begin())];
        if (next.merge != 2)
            break;
        above->mergeEnds = false;
        above = &next;
        last = below;
    }
    return last;
}

// Vertical merges: the first cell covers the rows merged into it; what its content needs
// beyond their own heights goes to the last of them.
void mergeVertically(TableBox& table, const std::vector<std::vector<std::size_t>>& starts)
{
    // A head whose content needs more than its rows' first parts raise the last row's minimum.
    // Example: need 120, rows of 40 and 30: the last row's minHeight becomes 30 + 50 = 80, and the
    // rows span 120.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (std::size_t c = 0; c < table.rows[r].cells.size(); ++c) {
            if (table.rows[r].cells[c].merge != 1)
                continue;
            const std::size_t last = mergeEnd(table, starts, r, c);
            CellBox& head = table.rows[r].cells[c];
            // Counts the head's own row, so a head nothing continues gets 1.
            head.mergedRows = static_cast<int>(last - r + 1);
            if (last == r)
                continue;
            qreal spanned = 0;
            for (std::size_t i = r; i <= last; ++i)
                spanned += firstPartHeight(table.rows[i]);
            const qreal need = contentHeight(head.content, 0, head.content.size()) + head.margin[0] + head.margin[2];
            // An exact last row keeps its fixed height.
            if (need > spanned && !table.rows[last].exact)
                table.rows[last].minHeight = firstPartHeight(table.rows[last]) + need - spanned;
        }
    }
}

} // namespace

void measureBlocks(LayoutContext& ctx, pugi::xml_node container, qreal width,
                   const std::string& tableStyle, std::vector<Slice>& out)
{
    // Each w:p is measured as a paragraph and any other block forEachBlock gives is taken as a
    // table.
    forEachBlock(container, [&](pugi::xml_node n) {
        if (isElement(n, "w:p"))
            measureParagraph(ctx, n, width, tableStyle, out);
        else
            nestedTable(ctx, n, width, out);
    });
}

TableBox measureTable(LayoutContext& ctx, pugi::xml_node tbl, qreal width)
{
    // The depth is raised for the whole measurement, nested cells included, and the guard lowers
    // it on return or on a throw, so nestedTable's check sees the current nesting.
    ++ctx.tableDepth;
    struct DepthGuard {
        LayoutContext& c;
        ~DepthGuard() { --c.tableDepth; }
    } guard{ctx};

    std::vector<pugi::xml_node> rows;
    for (auto tr : tbl.children("w:tr"))
        rows.push_back(tr);
    const TableFrame frame = tableFrame(ctx, tbl, rows);
    TableBox out;
    // starts.back() is the grid's right end after widening, its total width.
    out.x = tableOffset(frame.props, width, frame.grid.starts.back());
    // Start column of each cell, to find the cell a vertical merge continues.
    std::vector<std::vector<std::size_t>> starts(rows.size());
    out.rows.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        measureRow(ctx, frame, rows[r], r, out.rows[r], starts[r]);
    // Merges need every row measured, since they read later rows' cells and heights.
    mergeVertically(out, starts);
    return out;
}

qreal rowHeight(const RowBox& row, const std::vector<std::size_t>& from, bool first)
{
    // An exact row's first part is its fixed height whatever its contents; later parts are
    // measured from content.
    if (row.exact && first)
        return row.minHeight;
    // Horizontal borders take room of their own between the rows' contents.
    qreal h = 0;
    const qreal borders = row.borderTop + row.borderBottom;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const CellBox& c = row.cells[i];
        // Cells whose sizesRow() is false add nothing here; drawRow draws their content whole from
        // the merge's first row.
        if (!c.sizesRow())
            continue;
        // Each cell needs its top and bottom margins plus its slices from from[i] on, and the row
        // takes the tallest.
        h = std::max(h, c.margin[0] + c.margin[2] + contentHeight(c.content, from[i], c.content.size()));
    }
    h += borders;
    // Cells needing 30 and 45 with borders 1 and 0 give 46; a minHeight of 50 raises the first
    // part to 50, while a later part stays 46.
    return first ? std::max(h, row.minHeight) : h;
}

// Each cell box is `height` tall at origin plus the cell's x. A continuing merge cell draws no top
// border and only cells ending a merge draw a bottom one, so merged rows show as one box.
void drawRow(const RowBox& row, const std::vector<std::size_t>& from,
             const std::vector<std::size_t>& to, qreal height, bool first, Items& out, QPointF origin)
{
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const CellBox& c = row.cells[i];
        const QRectF box(origin.x() + c.x, origin.y(), c.width, height);
        if (c.fill)
            out.fills.push_back(FillItem{box, *c.fill});
        if (c.merge != 2)
            drawBorder(out, box.topLeft(), box.topRight(), c.border[0]);
        drawBorder(out, box.topLeft(), box.bottomLeft(), c.border[1]);
        if (c.mergeEnds)
            drawBorder(out, box.bottomLeft(), box.bottomRight(), c.border[2]);
        drawBorder(out, box.topRight(), box.bottomRight(), c.border[3]);

        // A merge's content is drawn once, from the top of its first row.
        const bool whole = !c.sizesRow();
        // Cells that don't size the row draw content only in the first part of a merge's first
        // cell, all slices at once, running down over the rows below.
        if (whole && (!first || c.merge != 1))
            continue;
        const std::size_t a = whole ? 0 : from[i];
        const std::size_t b = whole ? c.content.size() : to[i];
        const qreal used = contentHeight(c.content, a, b);
        // Content starts below the top margin and the row's top border.
        qreal y = box.top() + c.margin[0] + row.borderTop;
        const qreal free = height - c.margin[0] - c.margin[2] - row.borderTop - row.borderBottom - used;
        // Alignment applies only in a first part that ends the cell's content with room to spare:
        // height 100, margins 5 and 5, no borders, used 50 leave 40, shifting by 20 centered or 40
        // at the bottom.
        if (first && b == c.content.size() && free > 0 && !whole)
            y += c.vAlign == 1 ? free / 2 : c.vAlign == 2 ? free : 0;
        // Slices stack down from y by their heights, offset by the left margin.
        for (std::size_t s = a; s < b; ++s) {
            out.append(c.content[s].items, QPointF(box.left() + c.margin[1], y));
            y += c.content[s].height;
        }
    }
}

} // namespace wordauto::layout
