#pragma once

// The text of one paragraph as it shows: its runs and fields read into text with formats for
// QTextLayout, with what stands in it beside letters (check boxes, pictures, page breaks, form
// fields).

#include "wordauto/layout/flow.h"

#include <QTextLayout>

#include <string>
#include <vector>

namespace wordauto::layout {

inline constexpr QChar kLineSeparator(0x2028);

struct RunStyle {
    int font = 0;
    QRgb color = 0xff000000u;
    bool underline = false;
    bool strike = false;
    bool operator==(const RunStyle&) const = default;
};

struct Special {
    int pos = 0;
    bool picture = false;
    bool blank = false; // an en space: room and nothing to draw
    qreal width = 0, height = 0;
    bool checked = false;
    int image = -1;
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
    ParagraphReader(LayoutContext& ctx, const std::string& pStyle, const std::string& tableStyle)
        : ctx_(ctx), pStyle_(pStyle), tableStyle_(tableStyle)
    {
    }

    void read(pugi::xml_node p);
    bool placeholderAt(int i) const
    {
        return static_cast<std::size_t>(i) < isPlaceholder.size() && isPlaceholder[static_cast<std::size_t>(i)];
    }

    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::vector<RunStyle> styles; // one per format range
    std::vector<LayoutContext::LineMetrics> metrics; // one per format range
    std::vector<Special> specials;
    std::vector<bool> isPlaceholder; // by text position
    std::vector<int> pageBreaks; // text positions where a page break character stood
    std::vector<FieldSpan> fieldSpans;

private:
    struct FieldState {
        bool inCode = true;
        bool skipResult = false;
        std::string code;
        int formField = -1; // see LayoutContext::formFieldAt
        int start = 0;      // text position where the field's shown part begins
    };

    void enterRun(pugi::xml_node r);
    void append(const QString& s);
    // Text of a w:t. En spaces (an empty text field's placeholder) keep their width at a line
    // end instead of hanging past it as blanks do, so each becomes a placeholder.
    void appendText(const QString& s);
    void appendPlaceholder(const Special& s, qreal advance);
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
    pugi::xml_node run_;
    RunProps props_;
    QFont font_;
    LayoutContext::LineMetrics metrics_;
    RunStyle style_;
    bool lastIsPlaceholder_ = false;
    std::vector<FieldState> fields_;
    std::size_t ignoredFields_ = 0;
};

} // namespace wordauto::layout
