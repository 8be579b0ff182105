/*
 * Builds the shown text of one paragraph from its XML, run by run. Like-styled stretches share a
 * QTextLayout format range, which has a style and line metrics beside it, and check boxes,
 * pictures and en spaces become single placeholder letters sized to their width. read walks the
 * paragraph depth first and calls enterRun for each run. All text passes through append or
 * appendPlaceholder, and these drop it when the run is hidden or an open field suppresses it.
 * fieldChar keeps a stack of open complex fields, fills page, page count and section page fields
 * from the context's values, and leaves each form field's text positions behind as a span.
 */
#include "wordauto/layout/paragraph_text.h"

#include "runtime/ascii_case.h"
#include "wordauto/oxml/xml_util.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cstring>

namespace wordauto::layout {

namespace {

// Stands in the text for a check box, a picture or an en space: a letter, not a blank, so that
// it keeps its width at a line end; never drawn.
constexpr QChar kPlaceholder(u'x');
// En spaces become blank placeholders half the run's point size wide.
constexpr QChar kEnSpace(0x2002);
// Divides wp:extent EMUs into points: 914400 gives 72.
constexpr qreal kEmuPerPoint = 12700;
constexpr qreal kMaxPictureSide = 1584;
// Begin marks deeper than this are counted, not stacked.
constexpr std::size_t kMaxFieldNesting = 32;

} // namespace

// Loads the style chain paragraph, table, run style, then direct rPr; a repeat of the current node
// is skipped.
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

// A new range is opened on a style change or after a placeholder, and formats, styles and metrics
// each get one entry, which keeps them parallel.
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

// Splits at each en space: "a" + en space + "b" yields text, one blank placeholder, then text.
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
    append(start == 0 ? s : s.mid(start));
}

// Scales the font by advance over the letter's width: 10 points, a letter width of 5 and a wanted
// width of 20 give 40 points.
void ParagraphReader::appendPlaceholder(const Special& s, qreal advance)
{
    if (props_.hidden.value_or(false) || suppressed())
        return;
    // One letter, sized so that its advance is the object's width (the line's height comes
    // from the run's own font, not from this one).
    QFont f = font_;
    const qreal own = QFontMetricsF(f, ctx_.device()).horizontalAdvance(kPlaceholder);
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
    // New positions are filled with false before the new one is marked true.
    isPlaceholder.resize(static_cast<std::size_t>(text.size()), false);
    isPlaceholder.back() = true;
}

// Compares the lowercased first word of the code, after any leading spaces, and fills the value
// only when the context has fieldValues.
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
        if (fields_.size() >= kMaxFieldNesting) {
            ++ignoredFields_;
            return;
        }
        FieldState f;
        f.formField = ctx_.formFieldAt(fldChar);
        f.start = static_cast<int>(text.size());
        if (auto ff = fldChar.child("w:ffData")) {
            if (auto box = ff.child("w:checkBox")) {
                qreal size = props_.size.value_or(10);
                // The w:size value is halved: 24 gives 12 points, clamped to 1..1638.
                if (auto sz = box.child("w:size"); sz && !box.child("w:sizeAuto"))
                    size = std::clamp(sz.attribute("w:val").as_double(20) / 2, 1.0, 1638.0);
                bool checked = false;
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
                // Falls back from w:result to w:default to 0; an out-of-range choice becomes the
                // first entry.
                int chosen = list.child("w:result").attribute("w:val").as_int(
                    list.child("w:default").attribute("w:val").as_int(0));
                if (chosen < 0 || chosen >= static_cast<int>(entries.size()))
                    chosen = 0;
                if (!entries.empty())
                    append(QString::fromUtf8(entries[static_cast<std::size_t>(chosen)]
                                                 .attribute("w:val").value()));
                f.skipResult = true;
            }
        }
        fields_.push_back(std::move(f));
    } else if (type == "separate") {
        // Applies to the innermost tracked field only, and a second separate mark is ignored.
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
        // An end mark that belongs to an ignored field only lowers the count.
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
    const qreal w = std::clamp(extent.attribute("wp:cx").as_double() / kEmuPerPoint, 0.0, kMaxPictureSide);
    const qreal h = std::clamp(extent.attribute("wp:cy").as_double() / kEmuPerPoint, 0.0, kMaxPictureSide);
    // Negative and NaN sizes fail this test, so nothing is added for them.
    if (!(w > 0 && h > 0))
        return;
    auto blip = inl.find_node([](pugi::xml_node n) { return std::strcmp(n.name(), "a:blip") == 0; });
    Special s;
    s.picture = true;
    s.width = w;
    s.height = h;
    s.image = ctx_.imageIndex(blip.attribute("r:embed").value());
    appendPlaceholder(s, w);
}

// The paragraph mark's properties, with hidden cleared, apply until the first w:r. Only runs,
// wrappers and fldSimple without a known value have their children entered.
void ParagraphReader::read(pugi::xml_node p)
{
    // Paragraph mark properties until the first run.
    run_ = p;
    props_ = ctx_.styles().run(pStyle_, tableStyle_, "");
    props_.apply(p.child("w:pPr").child("w:rPr"));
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
            // Taken before append, so a suppressed page break is not recorded.
            const bool hidden = props_.hidden.value_or(false) || suppressed();
            append(QString(kLineSeparator));
            // Recorded after the separator, at the start of the next line.
            if (!hidden && std::strcmp(n.attribute("w:type").value(), "page") == 0)
                pageBreaks.push_back(static_cast<int>(text.size()));
        } else if (std::strcmp(name, "w:noBreakHyphen") == 0) {
            append(QStringLiteral("-"));
        } else if (std::strcmp(name, "w:fldChar") == 0) {
            fieldChar(n);
        } else if (std::strcmp(name, "w:instrText") == 0) {
            // Only the innermost field still in its code collects instruction text, up to about
            // 256 characters.
            if (!fields_.empty() && ignoredFields_ == 0 && fields_.back().inCode
                && fields_.back().code.size() < 256)
                fields_.back().code += n.text().get();
        } else if (std::strcmp(name, "w:fldSimple") == 0) {
            QString value;
            // Without a known value, the children are entered so the stored result shows.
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

} // namespace wordauto::layout
