/*
 * Shows a document's laid-out pages on a grey desk in a scrolling view and lets the user fill its
 * form fields. Layout works in points: relayout builds the pages and each field's boxes,
 * placePages stacks them in desk points, and pageOrigin and toView turn those into viewport pixels
 * through scale_ and the scroll position. One QLineEdit laid over the current text field edits it;
 * check boxes toggle in place and drop-downs open a menu, each writing through the object model. A
 * 250 ms timer compares the document's content generation and flags with what the view last saw
 * and lays out again after changes made by code.
 */
#include "wordauto/window/page_view.h"

#include "wordauto/doc/application_state.h"
#include "wordauto/doc/doc_documents.h"
#include "wordauto/oxml/document_model.h"
#include "wordauto/layout/document_layout.h"
#include "wordauto/layout/page_painter.h"
#include "wordauto/word_error.h"
#include "wordauto/oxml/xml_util.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace wordauto::window {

namespace {

// While the document keeps changing, the pause before it is laid out again, in multiples of
// the time its last layout took.
constexpr double kLayoutPauseFactor = 8;
constexpr qreal kGap = 12;            // points of desk around and between pages
// At 100 % scale_ is 1.333, so a 72-point inch fills 96 pixels; 150 % gives a scale of 2.0.
constexpr qreal kScreenPerPoint = 96.0 / 72.0; // 100 %: a point as a screen shows it
const QColor kDesk(0x8c, 0x8c, 0x8c);
const QColor kFieldShade(0, 0, 0, 24); // form fields shaded, as a form shows them
const QColor kCurrentField(0x1f, 0x5f, 0xbf);

} // namespace

PageView::PageView(std::shared_ptr<detail::ApplicationState> app,
                   std::shared_ptr<detail::DocumentModel> doc, QWidget* parent)
    : QAbstractScrollArea(parent), app_(std::move(app)), doc_(std::move(doc))
{
    setFocusPolicy(Qt::StrongFocus);
    // Opaque because paintEvent fills its whole clip with the desk before drawing pages.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);

    // The editor lives on the viewport, so its geometry is in the same pixels toView returns; the
    // event filter lets fieldKey see Tab and F1 before the editor does.
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setAutoFillBackground(true);
    editor_->hide();
    editor_->installEventFilter(this);
    // Each keystroke is written into the field at once; editChanged_ asks finishEdit for a new
    // layout, placeEditor widens the editor to the text, and noteOwnChange keeps the timer from
    // laying out or resetting the editor for this change.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (current_ < 0)
            return;
        try {
            formField(current_).Result(text.toStdString());
        } catch (const WordError&) {
            return; // a field spread over paragraphs cannot be written; it keeps its text
        }
        editChanged_ = true;
        placeEditor();
        noteOwnChange();
    });
    relayout();
    // Taken after the first layout, so the timer reports only changes made after the view was
    // built.
    seenChanged_ = doc_->changed();
    seenReadOnly_ = doc_->readOnly();
    // The object model may change or save the document while it is shown (a program filling
    // it, a recovery taking values back): the view looks a few times a second.
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this] { followModel(); });
    watch->start(250);
}

// Records the document's current generation and changed flag as seen, so followModel neither lays
// out nor calls onEdited again for a change the view made itself; the title is refreshed here
// instead.
void PageView::noteOwnChange()
{
    // The edit is on screen already: the editor shows it, a box was crossed in place.
    seenGen_ = doc_->contentGeneration();
    seenChanged_ = doc_->changed();
    if (onEdited)
        onEdited();
}

// Counts the body's top-level children; holdLayout uses it to grow the last layout's time with the
// document.
std::size_t PageView::blockCount() const
{
    std::size_t n = 0;
    for (auto b = doc_->body().first_child(); b; b = b.next_sibling())
        ++n;
    return n;
}

bool PageView::holdLayout()
{
    const unsigned gen = doc_->contentGeneration();
    // Compared with the previous look, not with the last layout: the same generation on two looks
    // in a row means the document is still, and genAtLastLook_ is updated on every call.
    const bool atRest = gen == genAtLastLook_;
    genAtLastLook_ = gen;
    if (atRest || !sinceLayout_.isValid())
        return false;
    // A document that keeps changing (a program inserting file after file, letting events run
    // in between) is laid out again only after a pause some times as long as its next layout
    // is likely to take (the last one's, grown with the document), so following it never takes
    // most of the program's time. Once it has been still for a look, it is laid out at once.
    const double grown = static_cast<double>(blockCount()) / static_cast<double>(std::max<std::size_t>(blocksAtLayout_, 1));
    // Example: the last layout took 20 000 µs for 100 blocks and the body now has 150, so grown is
    // 1.5, expectedUs 30 000, and layout waits until 240 ms have passed since the last one.
    const double expectedUs = static_cast<double>(lastLayoutUs_) * std::max(grown, 1.0);
    return static_cast<double>(sinceLayout_.nsecsElapsed()) / 1000.0 < kLayoutPauseFactor * expectedUs;
}

void PageView::followModel()
{
    if (doc_->closed())
        return;
    const bool changed = doc_->changed();
    const bool readOnly = doc_->readOnly();
    const bool held = holdLayout();
    if (doc_->contentGeneration() != seenGen_ && !held) {
        // A value code wrote into the field being edited replaces the editor's text; setText does
        // not emit textEdited, so it is not written back.
        if (editor_->isVisible() && current_ >= 0 && static_cast<std::size_t>(current_) < doc_->fields().count()) {
            const QString now = QString::fromStdString(doc_->fields().at(static_cast<std::size_t>(current_)).result());
            if (now != editor_->text())
                editor_->setText(now);
        }
        relayout();
        if (current_ >= fieldCount()) {
            // The field is gone (the document was changed by code): nothing is current.
            editChanged_ = false;
            editor_->hide();
            current_ = -1;
        }
        viewport()->update();
    } else if (changed == seenChanged_ && readOnly == seenReadOnly_) {
        return;
    }
    seenChanged_ = changed;
    seenReadOnly_ = readOnly;
    if (onEdited)
        onEdited();
}

DOC_FormField PageView::formField(int field) const
{
    // The object model numbers form fields from 1, the view from 0.
    return DOC_Document(DocRef{app_, doc_}).FormFields().Item(field + 1);
}

void PageView::relayout()
{
    QElapsedTimer clock;
    clock.start();
    layout_ = layout::layoutDocument(*doc_);
    doc_->cachePageCount(static_cast<int>(layout_.pages.size()));
    seenGen_ = doc_->contentGeneration();
    // Each layout replaces the boxes: a field split over lines or pages gets one box per piece,
    // all in boxes_, and firstBox_ keeps the index of its first, or -1 for a field with no box on
    // any page.
    boxes_.clear();
    firstBox_.assign(doc_->fields().count(), -1);
    for (std::size_t p = 0; p < layout_.pages.size(); ++p)
        for (const auto& f : layout_.pages[p].items.fields) {
            // Items naming a field the document does not list are still drawn and shaded but
            // cannot be clicked or edited.
            if (f.field < 0 || static_cast<std::size_t>(f.field) >= firstBox_.size())
                continue;
            if (firstBox_[static_cast<std::size_t>(f.field)] < 0)
                firstBox_[static_cast<std::size_t>(f.field)] = static_cast<int>(boxes_.size());
            boxes_.push_back(FieldBox{static_cast<int>(p), f.rect, f.field});
        }
    placePages();
    // The time kept includes placing the pages and refitting; holdLayout scales it.
    lastLayoutUs_ = clock.nsecsElapsed() / 1000;
    blocksAtLayout_ = blockCount();
    sinceLayout_.start();
}

void PageView::placePages()
{
    pagePos_.clear();
    // Pages are centred in a column as wide as the widest page and stacked with kGap between: with
    // widths 595 and 842, the narrower page starts at 12 + 123.5 = 135.5 points and the desk is
    // 866 points wide.
    qreal width = 0, y = kGap;
    for (const auto& p : layout_.pages)
        width = std::max(width, p.size.width());
    for (const auto& p : layout_.pages) {
        pagePos_.emplace_back(kGap + (width - p.size.width()) / 2, y);
        y += p.size.height() + kGap;
    }
    desk_ = QSizeF(width + 2 * kGap, y);
    // Refits, since a fit's scale depends on the new page sizes.
    setFit(fit_);
}

void PageView::setFit(Fit fit)
{
    fit_ = fit;
    if (fit != Fit::None && !layout_.pages.empty()) {
        qreal pageW = 0, pageH = 0;
        for (const auto& p : layout_.pages) {
            pageW = std::max(pageW, p.size.width());
            pageH = std::max(pageH, p.size.height());
        }
        // The desk's margins scale with the pages.
        const qreal byWidth = std::max(viewport()->width() - 1, 50) / (pageW + 2 * kGap);
        const qreal byHeight = std::max(viewport()->height() - 1, 50) / (pageH + 2 * kGap);
        // Fit::None keeps the scale it had; a whole page takes the smaller scale so both width and
        // height fit.
        scale_ = fit == Fit::PageWidth ? byWidth : std::min(byWidth, byHeight);
    }
    updateScrollBars();
    placeEditor();
    viewport()->update();
    if (onStateChanged)
        onStateChanged();
}

void PageView::setZoomPercent(int percent)
{
    // Keep the middle of the view where it was.
    const qreal centre = (verticalScrollBar()->value() + viewport()->height() / 2.0) / scale_;
    // Asked percents are held to 10..500; 200 % gives a scale of 2.667.
    scale_ = std::clamp(percent, 10, 500) / 100.0 * kScreenPerPoint;
    fit_ = Fit::None;
    updateScrollBars();
    verticalScrollBar()->setValue(static_cast<int>(centre * scale_ - viewport()->height() / 2.0));
    placeEditor();
    viewport()->update();
    if (onStateChanged)
        onStateChanged();
}

// The inverse of setZoomPercent, rounded: a scale of 1.614 reads as 121.
int PageView::zoomPercent() const { return static_cast<int>(std::lround(scale_ / kScreenPerPoint * 100)); }

void PageView::updateScrollBars()
{
    // The scrollable range is how far the scaled desk exceeds the viewport, never below 0.
    const int w = static_cast<int>(std::ceil(desk_.width() * scale_));
    const int h = static_cast<int>(std::ceil(desk_.height() * scale_));
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

QPointF PageView::pageOrigin(int page) const
{
    const qreal deskW = desk_.width() * scale_;
    // A desk narrower than the view is centred and ignores the horizontal scroll bar; origins are
    // rounded so page edges fall on whole pixels.
    const qreal left = deskW < viewport()->width() ? (viewport()->width() - deskW) / 2
                                                   : -horizontalScrollBar()->value();
    const QPointF pos = pagePos_[static_cast<std::size_t>(page)];
    return QPointF(std::round(left + pos.x() * scale_),
                   std::round(pos.y() * scale_ - verticalScrollBar()->value()));
}

QRectF PageView::toView(int page, const QRectF& rect) const
{
    const QPointF o = pageOrigin(page);
    return QRectF(o.x() + rect.x() * scale_, o.y() + rect.y() * scale_, rect.width() * scale_,
                  rect.height() * scale_);
}

int PageView::currentPage() const
{
    // The page shown is the last whose top, less half a gap, lies above a line one third down the
    // view; pages count from 1, and a document with no pages shows page 1.
    const qreal top = (verticalScrollBar()->value() + viewport()->height() / 3.0) / scale_;
    int page = 0;
    for (std::size_t i = 0; i < pagePos_.size(); ++i)
        if (pagePos_[i].y() - kGap / 2 <= top)
            page = static_cast<int>(i);
    return page + 1;
}

QRect PageView::fieldRect(int field) const
{
    // An empty rectangle when the field has no box; ensureFieldVisible tests it with isNull.
    if (field < 0 || static_cast<std::size_t>(field) >= firstBox_.size() || firstBox_[static_cast<std::size_t>(field)] < 0)
        return {};
    const auto& b = boxes_[static_cast<std::size_t>(firstBox_[static_cast<std::size_t>(field)])];
    return toView(b.page, b.rect).toAlignedRect();
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, kDesk);
    for (std::size_t i = 0; i < layout_.pages.size(); ++i) {
        const auto& page = layout_.pages[i];
        const QPointF o = pageOrigin(static_cast<int>(i));
        const QRectF paper(o, page.size * scale_);
        // The extra 4 pixels take in the shadow drawn 3 pixels below and right of the page.
        if (!paper.adjusted(0, 0, 4, 4).intersects(clip))
            continue;
        painter.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(paper, Qt::white);
        painter.save();
        painter.setClipRect(paper.intersected(QRectF(clip)));
        // Pages are painted in points: the painter is moved to the page's origin and scaled, so
        // field shading uses the layout's rectangles as they are.
        painter.translate(o);
        painter.scale(scale_, scale_);
        layout::paintPage(painter, layout_, page);
        for (const auto& f : page.items.fields)
            painter.fillRect(f.rect, kFieldShade);
        painter.restore();
    }
    // Outlines every box of the current field, but only while the editor is hidden: a check box, a
    // drop-down, or a text field not being edited.
    if (current_ >= 0 && !editor_->isVisible())
        for (const auto& b : boxes_)
            if (b.field == current_) {
                painter.setPen(QPen(kCurrentField, 1.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(toView(b.page, b.rect).adjusted(-1, -1, 1, 1));
            }
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A fit's scale depends on the viewport size, so it is worked out again.
    setFit(fit_);
}

void PageView::scrollContentsBy(int, int)
{
    // The scroll deltas are not used: pageOrigin reads the scroll bars, so the whole viewport is
    // painted anew and the editor moved.
    placeEditor();
    viewport()->update();
    if (onStateChanged)
        onStateChanged();
}

int PageView::fieldAt(QPoint pos) const
{
    // The first box in layout order within 2 pixels of the point wins.
    for (const auto& b : boxes_)
        if (toView(b.page, b.rect).adjusted(-2, -2, 2, 2).contains(pos))
            return b.field;
    return -1;
}

bool PageView::isEnabled(int field) const
{
    const auto& f = doc_->fields().at(static_cast<std::size_t>(field));
    auto enabled = f.ffData.child("w:enabled");
    // No w:enabled child means enabled; one present reads as ST_OnOff, on when it has no w:val.
    return !enabled || detail::onOff(enabled, true);
}

void PageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int field = fieldAt(event->position().toPoint());
    if (field < 0 || !isEnabled(field))
        return;
    // For a text field this starts the edit with everything selected; the click then replaces the
    // selection with a cursor at the clicked character.
    setCurrentField(field);
    const auto kind = doc_->fields().at(static_cast<std::size_t>(field)).kind;
    // A click puts the cursor where it was made; Tab into a field selects all of it.
    if (kind == detail::FieldKind::Text && editor_->isVisible()) {
        editor_->deselect();
        editor_->setCursorPosition(editor_->cursorPositionAt(editor_->mapFrom(viewport(), event->position().toPoint())));
    } else if (kind == detail::FieldKind::CheckBox)
        toggleCheckBox(field);
    else if (kind == detail::FieldKind::DropDown)
        openDropDownOf(field);
}

void PageView::setCurrentField(int field)
{
    // Nothing to do when the field is already current, unless it is a text field whose editor was
    // hidden, which starts editing again.
    if (field == current_ && (field < 0 || editor_->isVisible()
                              || doc_->fields().at(static_cast<std::size_t>(field)).kind != detail::FieldKind::Text))
        return;
    // The edit in progress ends first, so its text is laid out before another field takes the
    // editor.
    finishEdit();
    current_ = field;
    if (field >= 0) {
        ensureFieldVisible(field);
        if (doc_->fields().at(static_cast<std::size_t>(field)).kind == detail::FieldKind::Text)
            beginEdit(field);
        else
            setFocus();
    }
    viewport()->update();
    if (onStateChanged)
        onStateChanged();
}

void PageView::moveToNextField(bool backward)
{
    const int n = fieldCount();
    if (n == 0)
        return;
    int f = current_;
    for (int step = 0; step < n; ++step) {
        // Wraps at both ends; with no current field (-1) forward goes to field 0 and backward to
        // the last. Fields without a box or disabled are passed over, and after n tries with none
        // found nothing changes.
        f = backward ? (f <= 0 ? n - 1 : f - 1) : (f + 1) % n;
        if (firstBox_[static_cast<std::size_t>(f)] >= 0 && isEnabled(f)) {
            setCurrentField(f);
            return;
        }
    }
}

void PageView::ensureFieldVisible(int field)
{
    const QRect r = fieldRect(field);
    if (r.isNull())
        return;
    // Keeps 40 pixels between the field and the top or bottom edge; sideways it scrolls only when
    // the field crosses an edge, then with the same margin.
    const int margin = 40;
    auto* v = verticalScrollBar();
    if (r.top() < margin)
        v->setValue(v->value() + r.top() - margin);
    else if (r.bottom() > viewport()->height() - margin)
        v->setValue(v->value() + r.bottom() - viewport()->height() + margin);
    auto* h = horizontalScrollBar();
    if (r.left() < 0)
        h->setValue(h->value() + r.left() - margin);
    else if (r.right() > viewport()->width())
        h->setValue(h->value() + r.right() - viewport()->width() + margin);
}

void PageView::toggleCheckBox(int field)
{
    // Written through the object model; boxes drawn on the page that overlap the field's box are
    // marked crossed, and noteOwnChange keeps the timer from laying out for it.
    auto box = formField(field).CheckBox();
    const bool ticked = !box.Value();
    box.Value(ticked);
    // A tick moves nothing: the box on the page is crossed in place, no layout needed.
    for (const auto& b : boxes_)
        if (b.field == field)
            for (auto& item : layout_.pages[static_cast<std::size_t>(b.page)].items.boxes)
                if (b.rect.intersects(item.rect))
                    item.crossed = ticked;
    viewport()->update();
    noteOwnChange();
}

QMenu* PageView::openDropDown() const { return dropDown_ && dropDown_->isVisible() ? dropDown_ : nullptr; }

void PageView::openDropDownOf(int field)
{
    const auto& f = doc_->fields().at(static_cast<std::size_t>(field));
    if (f.kind != detail::FieldKind::DropDown)
        return;
    // Only one menu exists at a time; the old one is deleted before the new one is built.
    delete dropDown_;
    dropDown_ = new QMenu(this);
    const std::string chosen = f.result();
    for (auto e : f.control.children("w:listEntry")) {
        const std::string entry = e.attribute("w:val").value();
        QAction* a = dropDown_->addAction(QString::fromStdString(entry));
        a->setCheckable(true);
        a->setChecked(entry == chosen);
        // The entry is captured by value for the action's lifetime. A choice is laid out at once,
        // since the result's width can change the page.
        connect(a, &QAction::triggered, this, [this, field, entry] {
            formField(field).Result(entry);
            relayout();
            noteOwnChange();
        });
    }
    dropDown_->popup(viewport()->mapToGlobal(fieldRect(field).bottomLeft()));
}

QFont PageView::fieldFont(int field) const
{
    // The font of the field's own text on the page, else of the text beside it.
    QFont font = layout_.fonts.empty() ? QFont() : layout_.fonts.front();
    const int first = firstBox_[static_cast<std::size_t>(field)];
    if (first >= 0) {
        const auto& b = boxes_[static_cast<std::size_t>(first)];
        const auto& texts = layout_.pages[static_cast<std::size_t>(b.page)].items.texts;
        const QRectF line(0, b.rect.top(), 1e6, b.rect.height());
        const layout::TextItem* near = nullptr;
        for (const auto& t : texts) {
            // A text whose baseline lies in the box, or under its width on the same line, is taken
            // at once; failing that, the first text anywhere on the box's line.
            if (b.rect.contains(t.baseline) || (b.rect.left() <= t.baseline.x() && b.rect.right() >= t.baseline.x() && line.contains(t.baseline))) {
                near = &t;
                break;
            }
            if (!near && line.contains(t.baseline))
                near = &t;
        }
        if (near && near->font >= 0 && static_cast<std::size_t>(near->font) < layout_.fonts.size())
            font = layout_.fonts[static_cast<std::size_t>(near->font)];
    }
    // Point size to the editor's pixels at the view's scale: at 200 % on a 96 dpi screen, scale
    // 2.667 turns a 12-point font into 24 points.
    font.setPointSizeF(std::max<qreal>(1, font.pointSizeF() * scale_ * 72.0 / std::max(1, logicalDpiY())));
    return font;
}

void PageView::beginEdit(int field)
{
    editChanged_ = false;
    const auto& f = doc_->fields().at(static_cast<std::size_t>(field));
    // A missing or zero w:maxLength leaves the editor at 32767 characters.
    const int maxLength = f.ffData.child("w:textInput").child("w:maxLength").attribute("w:val").as_int(0);
    editor_->setMaxLength(maxLength > 0 ? maxLength : 32767);
    editor_->setFont(fieldFont(field));
    // Remembered so placeEditor can tell when zooming needs a new font.
    editorScale_ = scale_;
    editor_->setText(QString::fromStdString(f.result()));
    // All selected, so typing replaces the field's text.
    editor_->selectAll();
    editor_->show();
    placeEditor();
    editor_->setFocus();
}

void PageView::placeEditor()
{
    if (!editor_->isVisible() || current_ < 0)
        return;
    const int first = firstBox_[static_cast<std::size_t>(current_)];
    if (first < 0)
        return;
    if (editorScale_ != scale_) {
        editorScale_ = scale_;
        editor_->setFont(fieldFont(current_));
    }
    const auto& b = boxes_[static_cast<std::size_t>(first)];
    QRectF r = toView(b.page, b.rect);
    const qreal pageRight = toView(b.page, QRectF(QPointF(0, 0), layout_.pages[static_cast<std::size_t>(b.page)].size)).right();
    const qreal textW = editor_->fontMetrics().horizontalAdvance(editor_->text()) + 6;
    // The editor is as wide as the box, grows with its text plus 6 pixels, and stops at the page's
    // right edge unless the box is already wider: a box 80 pixels wide with 200 pixels of text and
    // 150 to the page edge gets 150.
    r.setWidth(std::min(std::max(r.width(), textW), std::max(r.width(), pageRight - r.left())));
    // The box reaches down to the cell's edge, where the cell's border runs: the editor, which
    // paints its whole rectangle, stops a pixel above the row the box ends in, not on it.
    const QPoint topLeft(static_cast<int>(std::ceil(r.left())), static_cast<int>(std::ceil(r.top())));
    const QPoint bottomRight(static_cast<int>(std::ceil(r.right())) - 1, static_cast<int>(std::ceil(r.bottom())) - 2);
    editor_->setGeometry(QRect(topLeft, bottomRight));
}

void PageView::finishEdit()
{
    if (!editor_->isVisible())
        return;
    // Focus returns to the view only if the editor had it, so Tab and Space keep reaching the
    // view.
    const bool hadFocus = editor_->hasFocus();
    editor_->hide();
    if (hadFocus)
        setFocus();
    // A new layout only when text changed during this edit; until then the page under the editor
    // showed the old layout.
    if (editChanged_) {
        editChanged_ = false;
        relayout();
    }
    viewport()->update();
}

bool PageView::fieldKey(QKeyEvent* event)
{
    // Ctrl or Alt with Tab is left alone; Shift+Tab moves back whether it arrives as Backtab or as
    // Tab with Shift.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!plain)
            return false;
        moveToNextField(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_F1:
        if (current_ >= 0 && onHelpRequested)
            onHelpRequested();
        // F1 is taken even with no current field, so it goes nowhere else.
        return true;
    default:
        return false;
    }
}

bool PageView::eventFilter(QObject* watched, QEvent* event)
{
    // Tab and F1 in the editor go to fieldKey; other keys return false there and reach the editor.
    if (watched == editor_ && event->type() == QEvent::KeyPress)
        return fieldKey(static_cast<QKeyEvent*>(event));
    return QAbstractScrollArea::eventFilter(watched, event);
}

// Tab never moves focus away from the view, so it reaches keyPressEvent and fieldKey.
bool PageView::focusNextPrevChild(bool) { return false; }

void PageView::keyPressEvent(QKeyEvent* event)
{
    if (fieldKey(event))
        return;
    if (current_ >= 0) {
        const auto kind = doc_->fields().at(static_cast<std::size_t>(current_)).kind;
        // F4, Return or Alt+Down open a drop-down and Space ticks a check box; other keys scroll
        // as the scroll area does.
        const bool opens = event->key() == Qt::Key_F4 || event->key() == Qt::Key_Return
                           || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
        if (kind == detail::FieldKind::CheckBox && event->key() == Qt::Key_Space) {
            toggleCheckBox(current_);
            return;
        }
        if (kind == detail::FieldKind::DropDown && opens) {
            openDropDownOf(current_);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PageView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+wheel zooms in 10 % steps from the shown percent and leaves any fit mode;
        // setZoomPercent keeps it within 10..500.
        const int step = event->angleDelta().y() > 0 ? 10 : -10;
        setZoomPercent(zoomPercent() + step);
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace wordauto::window
