// One paragraph broken into lines by QTextLayout, each line a slice of positioned text with
// its check boxes, pictures and form fields.

#include "wordauto/layout/flow.h"
#include "wordauto/layout/paragraph_text.h"

#include "wordauto/oxml/xml_util.h"

#include <QTextLayout>

#include <algorithm>
#include <cstring>

namespace wordauto::layout {

namespace {

constexpr qreal kMinFieldWidth = 6; // room to click an empty field

// The paragraph's indents, never leaving it less than a point to write in.
struct Indents {
    qreal left = 0, right = 0, first = 0;
};

Indents indentsOf(const ParaProps& props, qreal width)
{
    Indents in{props.indentLeft.value_or(0), props.indentRight.value_or(0), props.firstLine.value_or(0)};
    if (in.left + in.right > width - 1) {
        in.left = std::clamp(in.left, 0.0, width - 1);
        in.right = std::clamp(in.right, 0.0, width - 1 - in.left);
    }
    return in;
}

struct LineSpacing {
    LineRule rule = LineRule::Auto;
    qreal value = 1;

    explicit LineSpacing(const ParaProps& props)
        : rule(props.lineRule.value_or(LineRule::Auto)), value(props.line.value_or(1.0))
    {
    }
    // The height of a line whose fonts want `single`.
    qreal height(qreal single) const
    {
        return rule == LineRule::Exact     ? value
               : rule == LineRule::AtLeast ? std::max(single, value)
                                           : single * value;
    }
    qreal baseline(qreal height, qreal descent) const
    {
        return std::max<qreal>(0, height - descent * (rule == LineRule::Auto ? value : 1));
    }
};

Qt::Alignment qtAlignment(Align align)
{
    return align == Align::Center    ? Qt::AlignHCenter
           : align == Align::Right   ? Qt::AlignRight
           : align == Align::Justify ? Qt::AlignJustify
                                     : Qt::AlignLeft;
}

QTextOption textOption(const LayoutContext& ctx, const ParaProps& props, qreal left)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(ctx.defaultTabStop());
    option.setAlignment(qtAlignment(props.align.value_or(Align::Left)));
    QList<QTextOption::Tab> tabs;
    for (const auto& t : props.tabs) {
        const auto type = t.kind == TabStop::Center    ? QTextOption::CenterTab
                          : t.kind == TabStop::Right   ? QTextOption::RightTab
                          : t.kind == TabStop::Decimal ? QTextOption::DelimiterTab
                                                       : QTextOption::LeftTab;
        tabs.append(QTextOption::Tab(t.position - left, type, QLatin1Char(',')));
    }
    option.setTabs(tabs);
    return option;
}

// Pieces of a line's text between tabs, breaks and placeholders (and spaces, when the line is
// justified), each drawn where the layout put it.
void emitLineText(const ParagraphReader& r, const QTextLine& line, qsizetype firstFormat, qreal baseline,
                  bool justified, Items& out)
{
    const int lineStart = line.textStart();
    const int lineEnd = lineStart + line.textLength();
    for (qsizetype fi = firstFormat; fi < r.formats.size() && r.formats[fi].start < lineEnd; ++fi) {
        const auto& range = r.formats[fi];
        const int a = std::max(lineStart, range.start);
        const int b = std::min(lineEnd, range.start + range.length);
        int pieceStart = a;
        for (int i = a; i <= b; ++i) {
            const bool cut = i == b || r.text[i] == QLatin1Char('\t') || r.text[i] == kLineSeparator
                             || r.placeholderAt(i) || (justified && r.text[i] == QLatin1Char(' '));
            if (!cut)
                continue;
            if (i > pieceStart) {
                QString piece = r.text.mid(pieceStart, i - pieceStart);
                if (!piece.trimmed().isEmpty() || r.styles[static_cast<std::size_t>(fi)].underline) {
                    const auto& st = r.styles[static_cast<std::size_t>(fi)];
                    const qreal x0 = line.cursorToX(pieceStart);
                    const qreal x1 = line.cursorToX(i);
                    out.texts.push_back(TextItem{QPointF(x0, baseline), std::move(piece), st.font,
                                                 st.color, st.underline, st.strike, x1 - x0});
                }
            }
            pieceStart = i + 1;
        }
    }
}

// Turns the lines of a paragraph's layout into slices; lines, formats, specials and page
// breaks all run forward through the text, so each keeps a cursor.
class LineSlicer {
public:
    LineSlicer(const ParagraphReader& text, const ParaProps& props)
        : text_(text), props_(props), spacing_(props)
    {
    }

    Slice slice(const QTextLine& line, bool firstLine);
    // A page break stands after the last line.
    bool breakAfterLast() const { return nextBreak_ < text_.pageBreaks.size(); }

private:
    struct Extent {
        qreal single = 0, descent = 0;
    };
    Extent extentOf(int start, int end);
    void placeSpecials(const QTextLine& line, qreal top, qreal baseline, Items& out) const;
    void placeFields(const QTextLine& line, qreal top, qreal height, Items& out) const;
    bool breakBefore(int start);

    const ParagraphReader& text_;
    const ParaProps& props_;
    LineSpacing spacing_;
    qsizetype firstFormat_ = 0;
    std::size_t nextSpecial_ = 0;
    std::size_t nextBreak_ = 0;
};

// Word's line: the tallest single line height among the fonts on it, the text on its descent;
// a picture raises the ascent.
LineSlicer::Extent LineSlicer::extentOf(int start, int end)
{
    Extent e;
    const auto& formats = text_.formats;
    while (firstFormat_ < formats.size() && formats[firstFormat_].start + formats[firstFormat_].length <= start)
        ++firstFormat_;
    for (qsizetype k = firstFormat_; k < formats.size() && formats[k].start < end; ++k) {
        const auto& m = text_.metrics[static_cast<std::size_t>(k)];
        e.single = std::max(e.single, m.height);
        e.descent = std::max(e.descent, m.descent);
    }
    if (e.single == 0) {
        // The empty line after a final line break: as high as the text before it.
        e.single = text_.metrics.back().height;
        e.descent = text_.metrics.back().descent;
    }
    const auto& specials = text_.specials;
    while (nextSpecial_ < specials.size() && specials[nextSpecial_].pos < start)
        ++nextSpecial_;
    for (std::size_t s = nextSpecial_; s < specials.size() && specials[s].pos < end; ++s)
        if (specials[s].picture)
            e.single = std::max(e.single, specials[s].height + e.descent);
    return e;
}

void LineSlicer::placeSpecials(const QTextLine& line, qreal top, qreal baseline, Items& out) const
{
    const int end = line.textStart() + line.textLength();
    for (std::size_t s = nextSpecial_; s < text_.specials.size() && text_.specials[s].pos < end; ++s) {
        const auto& sp = text_.specials[s];
        const qreal x = line.cursorToX(sp.pos);
        if (sp.blank)
            continue;
        if (sp.picture) {
            if (sp.image >= 0)
                out.images.push_back(ImageItem{QRectF(x, top + baseline - sp.height, sp.width, sp.height), sp.image});
        } else {
            // The box is about the height of its text and reaches a little below the baseline.
            const qreal side = sp.width * 0.9;
            out.boxes.push_back(BoxItem{
                QRectF(x + (sp.width - side) / 2, top + baseline - side + sp.width * 0.12, side, side), sp.checked});
        }
    }
}

void LineSlicer::placeFields(const QTextLine& line, qreal top, qreal height, Items& out) const
{
    const int start = line.textStart();
    const int end = start + line.textLength();
    const bool lastLine = end >= static_cast<int>(text_.text.size());
    for (const auto& span : text_.fieldSpans) {
        // An empty field stands where its text would begin.
        const bool on = span.start < span.end ? span.start < end && span.end > start
                                              : span.start >= start && (span.start < end || lastLine);
        if (!on)
            continue;
        const qreal x0 = line.cursorToX(std::max(span.start, start));
        const qreal x1 = std::max(line.cursorToX(std::min(span.end, end)), x0 + kMinFieldWidth);
        out.fields.push_back(FieldItem{QRectF(x0, top, x1 - x0, height), span.field});
    }
}

// A page break character right before the line: the line starts a page.
bool LineSlicer::breakBefore(int start)
{
    const auto& breaks = text_.pageBreaks;
    while (nextBreak_ < breaks.size() && breaks[nextBreak_] < start)
        ++nextBreak_;
    if (nextBreak_ < breaks.size() && breaks[nextBreak_] == start) {
        ++nextBreak_;
        return true;
    }
    return false;
}

Slice LineSlicer::slice(const QTextLine& line, bool firstLine)
{
    const int start = line.textStart();
    const Extent extent = extentOf(start, start + line.textLength());
    const qreal height = spacing_.height(extent.single);
    const qreal baseline = spacing_.baseline(height, extent.descent);
    const qreal top = firstLine ? props_.spaceBefore.value_or(0) : 0;
    Slice slice;
    const bool justified = props_.align.value_or(Align::Left) == Align::Justify;
    emitLineText(text_, line, firstFormat_, baseline + top, justified, slice.items);
    placeSpecials(line, top, baseline, slice.items);
    placeFields(line, top, height, slice.items);
    slice.height = top + height;
    slice.forceBreak = breakBefore(start);
    return slice;
}

// True for a letter of the alphabets whose words break only at spaces and punctuation, and
// for a digit: a run of them holds no place where a line may break.
bool insideWord(QChar c)
{
    if (c.unicode() < 0x80)
        return c.isLetterOrNumber();
    const auto script = c.script();
    return (c.category() == QChar::Letter_Lowercase || c.category() == QChar::Letter_Uppercase)
           && (script == QChar::Script_Latin || script == QChar::Script_Greek || script == QChar::Script_Cyrillic);
}

// Breaks lines as QTextLayout does with WrapAtWordBoundaryOrAnywhere, in time linear in the
// text. Qt first tries a line at word boundaries, and only when its first word is wider than
// the line tries it anywhere; that first try measures the whole word, so a word of many lines
// is measured again on each of them. A line that starts inside a word is tried anywhere first
// and kept when it ends inside the same word: the word does not fit, so Qt's first try would
// give way to this same line.
class LineBreaker {
public:
    LineBreaker(QTextLayout& layout, const QString& text) : layout_(layout), text_(text) {}

    void setWidth(QTextLine& line, qreal width);

private:
    // Where the word from `start` on ends; words are asked for in the text's order.
    int wordEnd(int start);

    QTextLayout& layout_;
    const QString& text_;
    int wordEnd_ = 0;
};

int LineBreaker::wordEnd(int start)
{
    if (start < wordEnd_)
        return wordEnd_;
    wordEnd_ = start;
    while (wordEnd_ < text_.size() && insideWord(text_[wordEnd_]))
        ++wordEnd_;
    return wordEnd_;
}

void LineBreaker::setWidth(QTextLine& line, qreal width)
{
    const int start = line.textStart();
    if (start > 0 && start < text_.size() && insideWord(text_[start - 1]) && insideWord(text_[start])) {
        const QTextOption wordWise = layout_.textOption();
        QTextOption anywhere = wordWise;
        anywhere.setWrapMode(QTextOption::WrapAnywhere);
        layout_.setTextOption(anywhere);
        line.setLineWidth(width);
        layout_.setTextOption(wordWise);
        if (line.textStart() + line.textLength() < wordEnd(start))
            return;
    }
    line.setLineWidth(width);
}

// The lines of a paragraph with text.
void layOutLines(LayoutContext& ctx, const ParagraphReader& text, const ParaProps& props, const Indents& in,
                 qreal width, LineSlicer& slicer, std::vector<Slice>& out)
{
    QTextLayout layout(text.text, text.formats.isEmpty() ? QFont() : text.formats.front().format.font(),
                       ctx.device());
    layout.setTextOption(textOption(ctx, props, in.left));
    layout.setFormats(text.formats);
    layout.setCacheEnabled(false);
    LineBreaker breaker(layout, text.text);
    layout.beginLayout();
    for (bool firstLine = true;; firstLine = false) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const qreal indent = firstLine ? std::clamp(in.left + in.first, 0.0, width - 1) : in.left;
        breaker.setWidth(line, std::max<qreal>(1, width - indent - in.right));
        line.setPosition(QPointF(indent, 0));
        out.push_back(slicer.slice(line, firstLine));
    }
    layout.endLayout();
}

// The one line of an empty paragraph, as high as the paragraph mark's font.
Slice emptyLine(LayoutContext& ctx, pugi::xml_node pPr, const std::string& pStyle, const std::string& tableStyle,
                const ParaProps& props, const ParagraphReader& text, qreal left)
{
    RunProps mark = ctx.styles().run(pStyle, tableStyle, "");
    mark.apply(pPr.child("w:rPr"));
    Slice slice;
    const qreal before = props.spaceBefore.value_or(0);
    slice.height = before + LineSpacing(props).height(ctx.runFont(mark).metrics.height);
    for (const auto& span : text.fieldSpans)
        slice.items.fields.push_back(FieldItem{QRectF(left, before, kMinFieldWidth, slice.height - before), span.field});
    return slice;
}

// Space after, shading, and what keeps the paragraph's lines together and on a page.
void finishParagraph(const ParaProps& props, const Indents& in, qreal width, bool breakAfter,
                     std::size_t firstSlice, std::vector<Slice>& out)
{
    if (out.size() == firstSlice)
        out.push_back(Slice{});
    auto& last = out.back();
    // A page break with no line after it in this paragraph: what follows starts the page.
    last.forceBreakAfter = breakAfter;
    last.spaceAfter = props.spaceAfter.value_or(0);
    last.height += last.spaceAfter;
    if (props.shading) {
        for (std::size_t i = firstSlice; i < out.size(); ++i)
            out[i].items.fills.insert(out[i].items.fills.begin(),
                                      FillItem{QRectF(in.left, 0, width - in.left - in.right, out[i].height),
                                               *props.shading});
    }
    const std::size_t lines = out.size() - firstSlice;
    const bool keepLines = props.keepLines.value_or(false);
    const bool widows = props.widowControl.value_or(false);
    for (std::size_t i = firstSlice; i + 1 < out.size(); ++i) {
        const std::size_t k = i - firstSlice;
        out[i].keepWithNext = keepLines || (widows && lines >= 2 && (k == 0 || k + 2 == lines));
    }
    last.keepWithNext = props.keepNext.value_or(false);
    if (props.pageBreakBefore.value_or(false))
        out[firstSlice].breakBefore = true;
}

} // namespace

bool isElement(pugi::xml_node n, const char* name) { return std::strcmp(n.name(), name) == 0; }

void measureParagraph(LayoutContext& ctx, pugi::xml_node p, qreal width,
                      const std::string& tableStyle, std::vector<Slice>& out)
{
    auto pPr = p.child("w:pPr");
    const std::string pStyle(detail::childVal(pPr, "w:pStyle"));
    ParaProps props = ctx.styles().paragraph(pStyle, tableStyle);
    props.apply(pPr);
    ParagraphReader text(ctx, pStyle, tableStyle);
    text.read(p);
    const Indents in = indentsOf(props, width);
    const std::size_t firstSlice = out.size();
    LineSlicer slicer(text, props);
    if (text.text.isEmpty())
        out.push_back(emptyLine(ctx, pPr, pStyle, tableStyle, props, text, in.left));
    else
        layOutLines(ctx, text, props, in, width, slicer, out);
    finishParagraph(props, in, width, slicer.breakAfterLast(), firstSlice, out);
}

} // namespace wordauto::layout
