// One paragraph: its runs and fields read into text with formats, broken into lines by
// QTextLayout, each line a slice of positioned text.

#include "wordauto/layout/flow.h"
#include "wordauto/layout/fonts.h"

#include "runtime/ascii_case.h"
#include "wordauto/oxml/xml_util.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wordauto::layout {

namespace {

// QTextLayout always ends a line at this character; w:br and w:cr become it, so a break takes one
// text position.
constexpr QChar kLineSeparator(0x2028);
// Stands in the text for a check box, a picture or an en space: a letter, not a blank, so that
// it keeps its width at a line end; never drawn.
constexpr QChar kPlaceholder(u'x');
// Each en space inside a w:t becomes a blank placeholder half the run's point size wide, e.g. 6
// points in a 12 point font.
constexpr QChar kEnSpace(0x2002);
// wp:extent sizes are in EMUs; dividing by this gives points, e.g. a cx of 914400 gives 72.
constexpr qreal kEmuPerPoint = 12700;
// Each side of an inline picture is clamped to this many points before layout.
constexpr qreal kMaxPictureSide = 1584;
// Begin marks past this depth are only counted in ignoredFields_, and their separate and end marks
// are swallowed, so the open-field stack never grows beyond it.
constexpr std::size_t kMaxFieldNesting = 32;
constexpr qreal kMinFieldWidth = 6; // room to click an empty field

// Equality lets append widen the last format range instead of opening a new one while the style is
// unchanged.
struct RunStyle {
    int font = 0;
    QRgb color = 0xff000000u;
    bool underline = false;
    bool strike = false;
    bool operator==(const RunStyle&) const = default;
};

// Specials are kept in text order, because append only adds at the end; measureParagraph relies on
// that when it walks them line by line. pos is the placeholder's text position, and cursorToX
// turns it into an x.
struct Special {
    int pos = 0;
    bool picture = false;
    bool blank = false; // an en space: room and nothing to draw
    qreal width = 0, height = 0;
    bool checked = false;
    int image = -1;
};

// One open complex field, from its begin mark until its end mark. While inCode is true (until
// separate), or while skipResult is true, suppressed() hides all text, so the field's stored
// result is dropped whenever the reader shows a value of its own.
struct FieldState {
    bool inCode = true;
    bool skipResult = false;
    std::string code;
    int formField = -1; // see LayoutContext::formFieldAt
    int start = 0;      // text position where the field's shown part begins
};

// The shown part of a form field: text positions [start, end).
struct FieldSpan {
    int field = 0;
    int start = 0;
    int end = 0;
};

// The text of a paragraph with its formats, built run by run.
class ParagraphReader {
public:
    // Only references to the style names are kept, so both strings must outlive the reader.
    ParagraphReader(LayoutContext& ctx, const std::string& pStyle, const std::string& tableStyle)
        : ctx_(ctx), pStyle_(pStyle), tableStyle_(tableStyle)
    {
    }

    // read adds to the public members without clearing them, so a reader serves one paragraph.
    void read(pugi::xml_node p);
    // isPlaceholder grows only when a placeholder is added, so positions past its end count as
    // ordinary text.
    bool placeholderAt(int i) const
    {
        return static_cast<std::size_t>(i) < isPlaceholder.size() && isPlaceholder[static_cast<std::size_t>(i)];
    }

    QString text;
    QList<QTextLayout::FormatRange> formats;
    // formats, styles and metrics stay parallel: every new range pushes one entry to each, and
    // index k means the same range in all three.
    std::vector<RunStyle> styles; // one per format range
    std::vector<LayoutContext::LineMetrics> metrics; // one per format range
    std::vector<Special> specials;
    std::vector<bool> isPlaceholder; // by text position
    // Each position is taken after the separator is appended, so it equals the start of the line
    // that follows the break.
    std::vector<int> pageBreaks; // text positions where a page break character stood
    std::vector<FieldSpan> fieldSpans;

private:
    void enterRun(pugi::xml_node r);
    void append(const QString& s);
    // Text of a w:t. En spaces (an empty text field's placeholder) keep their width at a line
    // end instead of hanging past it as blanks do, so each becomes a placeholder.
    void appendText(const QString& s);
    void appendPlaceholder(const Special& s, qreal advance);
    // Any open field counts, not just the innermost one: the result of a nested field is hidden
    // while an outer field is still in its code.
    bool suppressed() const
    {
        for (const auto& f : fields_)
            if (f.inCode || f.skipResult)
                return true;
        return false;
    }
    void fieldChar(pugi::xml_node fldChar);
    bool pageField(std::string_view code, QString& value) const;
    void picture(pugi::xml_node drawing);

    LayoutContext& ctx_;
    const std::string& pStyle_;
    const std::string& tableStyle_;
    // The node whose properties are loaded now; read first sets it to the paragraph itself.
    pugi::xml_node run_;
    RunProps props_;
    QFont font_;
    LayoutContext::LineMetrics metrics_;
    RunStyle style_;
    // Set after a placeholder, so that the next text opens its own range instead of growing the
    // placeholder's one-letter range.
    bool lastIsPlaceholder_ = false;
    std::vector<FieldState> fields_;
    // The number of begin marks past kMaxFieldNesting whose end marks have not yet been seen.
    std::size_t ignoredFields_ = 0;
};

// Run properties stack as follows: paragraph style, then table style, then the run style named in
// rPr, then rPr's direct settings. Each w:r is entered once, and a repeat of the same node does
// nothing.
void ParagraphReader::enterRun(pugi::xml_node r)
{
    if (r == run_)
        return;
    run_ = r;
    auto rPr = r.child("w:rPr");
    props_ = ctx_.styles().run(pStyle_, tableStyle_, std::string(detail::childVal(rPr, "w:rStyle")));
    props_.apply(rPr);
    const auto& rf = ctx_.runFont(props_);
    font_ = rf.font;
    metrics_ = rf.metrics;
    style_ = RunStyle{rf.index, props_.color.value_or(0xff000000u), props_.underline.value_or(false),
                      props_.strike.value_or(false)};
}

// Hidden or suppressed text never enters text at all, so text positions count only what is shown.
void ParagraphReader::append(const QString& s)
{
    if (s.isEmpty() || props_.hidden.value_or(false) || suppressed())
        return;
    if (!formats.isEmpty() && !lastIsPlaceholder_ && styles.back() == style_) {
        formats.back().length += static_cast<int>(s.size());
    } else {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(text.size());
        range.length = static_cast<int>(s.size());
        range.format.setFont(font_);
        formats.push_back(range);
        styles.push_back(style_);
        metrics.push_back(metrics_);
    }
    lastIsPlaceholder_ = false;
    text += s;
}

// For example, "a" + en space + "b" gives append("a"), one blank placeholder, then append("b").
void ParagraphReader::appendText(const QString& s)
{
    qsizetype start = 0;
    for (qsizetype i = s.indexOf(kEnSpace); i >= 0; i = s.indexOf(kEnSpace, start)) {
        append(s.mid(start, i - start));
        Special blank;
        blank.blank = true;
        appendPlaceholder(blank, font_.pointSizeF() / 2);
        start = i + 1;
    }
    // start stays 0 only when no en space was found, and then the string is appended whole.
    append(start == 0 ? s : s.mid(start));
}

// The point size is scaled by advance over the width of the letter. For example, a 10 point font
// whose letter is 5 wide, with 20 wanted, gives 10 * 20 / 5 = 40 points, clamped to 0.05 to 5000.
void ParagraphReader::appendPlaceholder(const Special& s, qreal advance)
{
    if (props_.hidden.value_or(false) || suppressed())
        return;
    // One letter, sized so that its advance is the object's width (the line's height comes
    // from the run's own font, not from this one).
    QFont f = font_;
    const qreal own = QFontMetricsF(f, ctx_.device()).horizontalAdvance(kPlaceholder);
    // A font that gives the letter no width keeps its size, so the placeholder takes whatever
    // width it has.
    if (own > 0)
        f.setPointSizeF(std::clamp(f.pointSizeF() * advance / own, 0.05, 5000.0));
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(text.size());
    range.length = 1;
    range.format.setFont(f);
    formats.push_back(range);
    styles.push_back(style_);
    metrics.push_back(metrics_);
    lastIsPlaceholder_ = true;
    Special sp = s;
    sp.pos = range.start;
    specials.push_back(sp);
    text += kPlaceholder;
    // Any positions added since the last placeholder are filled with false, and then the new
    // position is marked.
    isPlaceholder.resize(static_cast<std::size_t>(text.size()), false);
    isPlaceholder.back() = true;
}

// Matches the first word of the code, with case ignored, so " PAGE \* MERGEFORMAT" gives "page".
// Without fieldValues in the context, no field is filled. A match is recorded in
// ctx_.fieldValuesUsed.
bool ParagraphReader::pageField(std::string_view code, QString& value) const
{
    const FieldValues* v = ctx_.fieldValues;
    if (!v)
        return false;
    while (!code.empty() && code.front() == ' ')
        code.remove_prefix(1);
    const std::string word = vendrik::asciiLower(code.substr(0, code.find(' ')));
    if (word == "page")
        value = QString::number(v->page);
    else if (word == "numpages")
        value = QString::number(v->numPages);
    else if (word == "sectionpages")
        value = QString::number(v->sectionPages);
    else
        return false;
    ctx_.fieldValuesUsed = true;
    return true;
}

void ParagraphReader::fieldChar(pugi::xml_node fldChar)
{
    const std::string_view type = fldChar.attribute("w:fldCharType").value();
    if (type == "begin") {
        // Once past the depth limit, the field is counted and not stacked, and its marks are
        // ignored until the count returns to zero.
        if (fields_.size() >= kMaxFieldNesting) {
            ++ignoredFields_;
            return;
        }
        FieldState f;
        f.formField = ctx_.formFieldAt(fldChar);
        f.start = static_cast<int>(text.size());
        if (auto ff = fldChar.child("w:ffData")) {
            if (auto box = ff.child("w:checkBox")) {
                // The box's side is the run's point size (10 if none is set), unless w:size is
                // given without w:sizeAuto. Its value is halved, so a w:val of 24 gives 12,
                // clamped to 1 to 1638.
                qreal size = props_.size.value_or(10);
                if (auto sz = box.child("w:size"); sz && !box.child("w:sizeAuto"))
                    size = std::clamp(sz.attribute("w:val").as_double(20) / 2, 1.0, 1638.0);
                bool checked = false;
                // An explicit w:checked wins; w:default counts only when w:checked is absent.
                if (auto c = box.child("w:checked"))
                    checked = detail::onOff(c, false);
                else
                    checked = detail::onOff(box.child("w:default"), false);
                Special s;
                s.width = s.height = size;
                s.checked = checked;
                appendPlaceholder(s, size);
                f.skipResult = true;
            } else if (auto list = ff.child("w:ddList")) {
                std::vector<pugi::xml_node> entries;
                for (auto e : list.children("w:listEntry"))
                    entries.push_back(e);
                // The chosen entry is taken from w:result, or else w:default, or else 0. Any value
                // out of range falls back to the first entry, e.g. 5 with three entries gives 0.
                int chosen = list.child("w:result").attribute("w:val").as_int(
                    list.child("w:default").attribute("w:val").as_int(0));
                if (chosen < 0 || chosen >= static_cast<int>(entries.size()))
                    chosen = 0;
                // A list with no entries shows nothing, yet its stored result is still hidden.
                if (!entries.empty())
                    append(QString::fromUtf8(entries[static_cast<std::size_t>(chosen)]
                                                 .attribute("w:val").value()));
                f.skipResult = true;
            }
        }
        fields_.push_back(std::move(f));
    } else if (type == "separate") {
        // A separate mark affects only the innermost field, and only once, because inCode is
        // checked next.
        if (ignoredFields_ > 0 || fields_.empty())
            return;
        auto& f = fields_.back();
        if (!f.inCode)
            return;
        f.inCode = false;
        QString value;
        if (!f.skipResult && pageField(f.code, value)) {
            append(value);
            f.skipResult = true;
        }
    } else if (type == "end") {
        // While fields are being ignored, an end mark only lowers the count, so it never pops a
        // field that is still tracked.
        if (ignoredFields_ > 0) {
            --ignoredFields_;
            return;
        }
        if (fields_.empty())
            return;
        FieldState f = std::move(fields_.back());
        fields_.pop_back();
        QString value;
        // A field without a result shows what its code computes, where that is known.
        if (f.inCode && !f.skipResult && pageField(f.code, value))
            append(value);
        // The span runs from where the begin mark stood to the current end of text. It is empty
        // when the field shows nothing, and measureParagraph then gives it kMinFieldWidth.
        if (f.formField >= 0)
            fieldSpans.push_back(FieldSpan{f.formField, f.start, static_cast<int>(text.size())});
    }
}

void ParagraphReader::picture(pugi::xml_node drawing)
{
    auto inl = drawing.child("wp:inline");
    if (!inl)
        return; // floating pictures are not laid out
    auto extent = inl.child("wp:extent");
    // Negative extents clamp to 0 and are then rejected below, together with NaN, which fails w >
    // 0.
    const qreal w = std::clamp(extent.attribute("wp:cx").as_double() / kEmuPerPoint, 0.0, kMaxPictureSide);
    const qreal h = std::clamp(extent.attribute("wp:cy").as_double() / kEmuPerPoint, 0.0, kMaxPictureSide);
    if (!(w > 0 && h > 0))
        return;
    auto blip = inl.find_node([](pugi::xml_node n) { return std::strcmp(n.name(), "a:blip") == 0; });
    Special s;
    s.picture = true;
    s.width = w;
    s.height = h;
    // An image index below 0 still keeps the picture's room in the line, but measureParagraph
    // draws nothing for it.
    s.image = ctx_.imageIndex(blip.attribute("r:embed").value());
    appendPlaceholder(s, w);
}

// Walks the paragraph depth first. Children are entered only for runs, wrappers and fldSimple
// without a known value; any other node is left by nextSkippingChildren, bounded by p.
void ParagraphReader::read(pugi::xml_node p)
{
    // Paragraph mark properties until the first run.
    run_ = p;
    props_ = ctx_.styles().run(pStyle_, tableStyle_, "");
    props_.apply(p.child("w:pPr").child("w:rPr"));
    // The paragraph mark's hidden setting is not applied to the text before the first run.
    props_.hidden = false;
    const auto& rf = ctx_.runFont(props_);
    font_ = rf.font;
    metrics_ = rf.metrics;
    style_ = RunStyle{rf.index, props_.color.value_or(0xff000000u), false, false};

    pugi::xml_node n = p.first_child();
    while (n) {
        const char* name = n.name();
        bool enter = false;
        if (std::strcmp(name, "w:r") == 0) {
            enterRun(n);
            enter = true;
        } else if (std::strcmp(name, "w:t") == 0) {
            appendText(QString::fromUtf8(n.text().get()));
        } else if (std::strcmp(name, "w:tab") == 0 && isElement(n.parent(), "w:r")) {
            append(QStringLiteral("\t"));
        } else if (std::strcmp(name, "w:br") == 0 || std::strcmp(name, "w:cr") == 0) {
            // hidden is taken before append so that a break append drops is not recorded as a page
            // break either.
            const bool hidden = props_.hidden.value_or(false) || suppressed();
            append(QString(kLineSeparator));
            if (!hidden && std::strcmp(n.attribute("w:type").value(), "page") == 0)
                pageBreaks.push_back(static_cast<int>(text.size()));
        } else if (std::strcmp(name, "w:noBreakHyphen") == 0) {
            append(QStringLiteral("-"));
        } else if (std::strcmp(name, "w:fldChar") == 0) {
            fieldChar(n);
        } else if (std::strcmp(name, "w:instrText") == 0) {
            // Instruction text goes only to the innermost field still in its code. Collection
            // stops once the code reaches 256 characters, though the chunk that crosses that mark
            // is still added whole.
            if (!fields_.empty() && ignoredFields_ == 0 && fields_.back().inCode
                && fields_.back().code.size() < 256)
                fields_.back().code += n.text().get();
        } else if (std::strcmp(name, "w:fldSimple") == 0) {
            QString value;
            // A simple field whose value is known shows that value; otherwise its child runs are
            // entered, and their stored result is shown.
            if (!suppressed() && pageField(n.attribute("w:instr").value(), value))
                append(value);
            else
                enter = true;
        } else if (std::strcmp(name, "w:drawing") == 0) {
            picture(n);
        } else {
            // Wrappers (hyperlinks, insertions, content controls) hold runs; properties,
            // deletions and anything unknown are skipped.
            enter = std::strcmp(name, "w:hyperlink") == 0 || std::strcmp(name, "w:ins") == 0
                    || std::strcmp(name, "w:smartTag") == 0 || std::strcmp(name, "w:sdt") == 0
                    || std::strcmp(name, "w:sdtContent") == 0 || std::strcmp(name, "w:customXml") == 0
                    || std::strcmp(name, "w:moveTo") == 0 || std::strcmp(name, "w:dir") == 0
                    || std::strcmp(name, "w:bdo") == 0;
        }
        pugi::xml_node next = enter ? n.first_child() : pugi::xml_node();
        n = next ? next : detail::nextSkippingChildren(n, p);
    }
}

// Pieces of a line's text between tabs, breaks and placeholders (and spaces, when the line is
// justified), each drawn where the layout put it.
void emitLineText(const ParagraphReader& r, const QTextLine& line, qsizetype firstFormat, qreal baseline,
                  bool justified, Items& out)
{
    // Each piece of text is cut at tabs, line separators and placeholders (and at spaces when
    // justified), so that every piece starts where the layout put it. For example, "ab\tcd" in one
    // range gives "ab" at cursorToX(0) and "cd" at cursorToX(3).
    const int lineStart = line.textStart();
    const int lineEnd = lineStart + line.textLength();
    for (qsizetype fi = firstFormat; fi < r.formats.size() && r.formats[fi].start < lineEnd; ++fi) {
        const auto& range = r.formats[fi];
        const int a = std::max(lineStart, range.start);
        const int b = std::min(lineEnd, range.start + range.length);
        int pieceStart = a;
        // i reaching b closes the last piece in this range. The cut character itself is never part
        // of a piece, since pieceStart moves past it.
        for (int i = a; i <= b; ++i) {
            const bool cut = i == b || r.text[i] == QLatin1Char('\t') || r.text[i] == kLineSeparator
                             || r.placeholderAt(i) || (justified && r.text[i] == QLatin1Char(' '));
            if (!cut)
                continue;
            if (i > pieceStart) {
                QString piece = r.text.mid(pieceStart, i - pieceStart);
                // Blank pieces are dropped unless they are underlined, so an underlined blank
                // still draws its line.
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

} // namespace

bool isElement(pugi::xml_node n, const char* name) { return std::strcmp(n.name(), name) == 0; }

// Adds one slice per laid-out line to out. Item positions are relative to the slice's top, and the
// first slice includes spaceBefore. The last slice carries spaceAfter and the paragraph's keep and
// break flags.
void measureParagraph(LayoutContext& ctx, pugi::xml_node p, qreal width,
                      const std::string& tableStyle, std::vector<Slice>& out)
{
    auto pPr = p.child("w:pPr");
    const std::string pStyle(detail::childVal(pPr, "w:pStyle"));
    ParaProps props = ctx.styles().paragraph(pStyle, tableStyle);
    props.apply(pPr);

    ParagraphReader reader(ctx, pStyle, tableStyle);
    reader.read(p);

    // Indents never leave the paragraph less than a point to write in.
    qreal left = props.indentLeft.value_or(0), right = props.indentRight.value_or(0);
    const qreal first = props.firstLine.value_or(0);
    // For example, width 100, left 80 and right 40 give left 80 and right clamped to 0..19, so 19.
    if (left + right > width - 1) {
        left = std::clamp(left, 0.0, width - 1);
        right = std::clamp(right, 0.0, width - 1 - left);
    }

    const LineRule rule = props.lineRule.value_or(LineRule::Auto);
    const qreal lineValue = props.line.value_or(1.0);
    // Exact uses the value as the height, AtLeast takes the larger of the two, and Auto
    // multiplies. For example, a single height of 14 with Auto at 1.5 gives 21.
    auto lineHeight = [&](qreal single) {
        return rule == LineRule::Exact     ? lineValue
               : rule == LineRule::AtLeast ? std::max(single, lineValue)
                                           : single * lineValue;
    };
    const std::size_t firstSlice = out.size();
    std::size_t nextBreak = 0;
    std::size_t nextSpecial = 0;

    if (reader.text.isEmpty()) {
        // The paragraph mark's font gives an empty paragraph its one line.
        RunProps mark = ctx.styles().run(pStyle, tableStyle, "");
        mark.apply(pPr.child("w:rPr"));
        Slice slice;
        // An empty paragraph has no QTextLayout line, so its one slice is sized from the paragraph
        // mark's font. Every form field in it gets a box of the minimum width at the left indent.
        slice.height = props.spaceBefore.value_or(0) + lineHeight(ctx.runFont(mark).metrics.height);
        const qreal before = props.spaceBefore.value_or(0);
        for (const auto& span : reader.fieldSpans)
            slice.items.fields.push_back(
                FieldItem{QRectF(left, before, kMinFieldWidth, slice.height - before), span.field});
        out.push_back(std::move(slice));
    } else {
        // The layout's default font comes from the first range; QFont() is used only when nothing
        // was appended.
        QTextLayout layout(reader.text, reader.formats.isEmpty() ? QFont() : reader.formats.front().format.font(),
                           ctx.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(ctx.defaultTabStop());
        const Align align = props.align.value_or(Align::Left);
        option.setAlignment(align == Align::Center  ? Qt::AlignHCenter
                            : align == Align::Right ? Qt::AlignRight
                            : align == Align::Justify ? Qt::AlignJustify
                                                      : Qt::AlignLeft);
        QList<QTextOption::Tab> tabs;
        for (const auto& t : props.tabs) {
            const auto type = t.kind == TabStop::Center  ? QTextOption::CenterTab
                              : t.kind == TabStop::Right ? QTextOption::RightTab
                              : t.kind == TabStop::Decimal ? QTextOption::DelimiterTab
                                                           : QTextOption::LeftTab;
            // Lines are placed at their indent, so tab positions are made relative to the left
            // indent. Decimal tabs align on a comma.
            tabs.append(QTextOption::Tab(t.position - left, type, QLatin1Char(',')));
        }
        option.setTabs(tabs);
        layout.setTextOption(option);
        layout.setFormats(reader.formats);
        layout.setCacheEnabled(false);

        qsizetype firstFormat = 0;
        layout.beginLayout();
        // firstLine is true only on the first pass, and the loop ends when QTextLayout has no more
        // text to place.
        for (bool firstLine = true;; firstLine = false) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // A negative first-line value makes a hanging indent: left 36 and first -18 give 18.
            // The result is clamped to 0..width-1.
            const qreal indent = firstLine ? std::clamp(left + first, 0.0, width - 1) : left;
            // Lines are always at least one point wide.
            line.setLineWidth(std::max<qreal>(1, width - indent - right));
            line.setPosition(QPointF(indent, 0));

            // Word's line: the tallest single line height among the fonts on it, the text on
            // its descent; a picture raises the ascent.
            const int lineEnd = line.textStart() + line.textLength();
            qreal descent = 0, single = 0;
            // Formats and lines both run forward through the text.
            while (firstFormat < reader.formats.size()
                   && reader.formats[firstFormat].start + reader.formats[firstFormat].length <= line.textStart())
                ++firstFormat;
            for (qsizetype k = firstFormat; k < reader.formats.size() && reader.formats[k].start < lineEnd; ++k) {
                const auto& m = reader.metrics[static_cast<std::size_t>(k)];
                single = std::max(single, m.height);
                descent = std::max(descent, m.descent);
            }
            // single is 0 when no range reaches into the line. The last range's metrics then stand
            // in; reader.metrics is not empty here, since text was appended.
            if (single == 0) {
                // The empty line after a final line break: as high as the text before it.
                single = reader.metrics.back().height;
                descent = reader.metrics.back().descent;
            }
            while (nextSpecial < reader.specials.size() && reader.specials[nextSpecial].pos < line.textStart())
                ++nextSpecial;
            for (std::size_t s = nextSpecial; s < reader.specials.size() && reader.specials[s].pos < lineEnd; ++s)
                if (reader.specials[s].picture)
                    single = std::max(single, reader.specials[s].height + descent);
            const qreal height = lineHeight(single);
            // With Auto, the descent is scaled too. For example, single 14, descent 3 and Auto at
            // 1.5 give height 21 and baseline 21 - 4.5 = 16.5.
            const qreal baseline = std::max<qreal>(0, height - descent * (rule == LineRule::Auto ? lineValue : 1));

            Slice slice;
            const qreal before = firstLine ? props.spaceBefore.value_or(0) : 0;
            emitLineText(reader, line, firstFormat, baseline + before, align == Align::Justify, slice.items);
            for (std::size_t s = nextSpecial; s < reader.specials.size() && reader.specials[s].pos < lineEnd; ++s) {
                const auto& sp = reader.specials[s];
                const qreal x = line.cursorToX(sp.pos);
                if (sp.blank)
                    continue;
                if (sp.picture) {
                    if (sp.image >= 0)
                        slice.items.images.push_back(
                            ImageItem{QRectF(x, before + baseline - sp.height, sp.width, sp.height), sp.image});
                } else {
                    // The box is about the height of its text and reaches a little below the baseline.
                    const qreal side = sp.width * 0.9;
                    slice.items.boxes.push_back(BoxItem{
                        QRectF(x + (sp.width - side) / 2, before + baseline - side + sp.width * 0.12, side, side),
                        sp.checked});
                }
            }
            for (const auto& span : reader.fieldSpans) {
                // An empty field stands where its text would begin.
                const bool lastLine = lineEnd >= static_cast<int>(reader.text.size());
                // A span that holds text is shown on every line it overlaps. An empty span is
                // shown on the line where its start falls, or on the last line when it sits at the
                // very end of the text.
                const bool on = span.start < span.end
                                    ? span.start < lineEnd && span.end > line.textStart()
                                    : span.start >= line.textStart() && (span.start < lineEnd || lastLine);
                if (!on)
                    continue;
                const qreal x0 = line.cursorToX(std::max(span.start, line.textStart()));
                const qreal x1 = std::max(line.cursorToX(std::min(span.end, lineEnd)), x0 + kMinFieldWidth);
                slice.items.fields.push_back(FieldItem{QRectF(x0, before, x1 - x0, height), span.field});
            }
            slice.height = before + height;
            // pageBreaks is ascending, so breaks before this line are passed over; a break exactly
            // at the line's start forces that line onto a new page.
            while (nextBreak < reader.pageBreaks.size() && reader.pageBreaks[nextBreak] < line.textStart())
                ++nextBreak;
            if (nextBreak < reader.pageBreaks.size() && reader.pageBreaks[nextBreak] == line.textStart()) {
                slice.forceBreak = true;
                ++nextBreak;
            }
            out.push_back(std::move(slice));
        }
        layout.endLayout();
    }

    // Guarantees at least one slice, so that last below always refers to a slice of this
    // paragraph.
    if (out.size() == firstSlice)
        out.push_back(Slice{});
    auto& last = out.back();
    // A page break with no line after it in this paragraph: what follows starts the page.
    if (nextBreak < reader.pageBreaks.size())
        last.forceBreakAfter = true;
    last.spaceAfter = props.spaceAfter.value_or(0);
    last.height += last.spaceAfter;
    // Fills go first in each slice so they are drawn under the text. Each spans the slice's whole
    // height, spaceBefore and spaceAfter included.
    if (props.shading) {
        for (std::size_t i = firstSlice; i < out.size(); ++i)
            out[i].items.fills.insert(out[i].items.fills.begin(),
                                      FillItem{QRectF(left, 0, width - left - right, out[i].height), *props.shading});
    }

    const std::size_t lines = out.size() - firstSlice;
    const bool keepLines = props.keepLines.value_or(false);
    const bool widows = props.widowControl.value_or(false);
    // Widow control ties the first line to the second and the next-to-last line to the last. With
    // 4 lines, k = 0 and k = 2 are kept with the next line, so neither end line is left alone on a
    // page.
    for (std::size_t i = firstSlice; i + 1 < out.size(); ++i) {
        const std::size_t k = i - firstSlice;
        out[i].keepWithNext = keepLines || (widows && lines >= 2 && (k == 0 || k + 2 == lines));
    }
    // The last line keeps with the next paragraph only when keepNext asks for it.
    last.keepWithNext = props.keepNext.value_or(false);
    if (props.pageBreakBefore.value_or(false))
        out[firstSlice].breakBefore = true;
}

} // namespace wordauto::layout
