/*
 * Builds the window for one document of an instance: a PageView in the centre, a toolbar with
 * Salva, Stampa, Chiudi and a zoom choice, and a status bar with the current field's status text
 * and the page count. The view reports back through three callbacks, which refresh the title,
 * refresh the status bar and show a field's help. Saving and printing go through the detail and
 * print helpers, and a WordError from either ends in a message box. Closing asks to save a changed
 * document, closes it in the application state and ends the instance when no document is left; a
 * window dismissed by the object model closes without asking.
 */
#include "wordauto/window/document_window.h"

#include "wordauto/window/page_view.h"

#include "runtime/msgbox.h"
#include "runtime/screen_fit.h"
#include "wordauto/doc/application_state.h"
#include "wordauto/doc/doc_documents.h"
#include "wordauto/oxml/document_model.h"
#include "wordauto/layout/document_layout.h"
#include "wordauto/layout/page_painter.h"
#include "wordauto/print/print_out.h"
#include "wordauto/word_error.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

namespace wordauto::window {

namespace {

constexpr const char* kCaption = "Quarvello";

// One entry of the zoom box: a fit mode, or Fit::None with the percent to show.
struct ZoomChoice {
    const char* text;
    PageView::Fit fit;
    int percent;
};
// The combo box gets one item per entry in this order, and the activated index reads this array
// directly; refreshStatus counts on the two fit modes coming first, so percent entries start at
// index 2.
constexpr ZoomChoice kZooms[] = {
    {"Larghezza pagina", PageView::Fit::PageWidth, 0}, {"Pagina intera", PageView::Fit::WholePage, 0},
    {"50%", PageView::Fit::None, 50},   {"75%", PageView::Fit::None, 75},
    {"100%", PageView::Fit::None, 100}, {"150%", PageView::Fit::None, 150},
    {"200%", PageView::Fit::None, 200},
};

void errorBox(QWidget* owner, const std::string& text)
{
    vendrik::messageBox(owner, QString::fromStdString(text), QString::fromLatin1(kCaption),
                        vendrik::mb::Ok | vendrik::mb::Stop);
}

void warningBox(QWidget* owner, const std::string& text)
{
    vendrik::messageBox(owner, QString::fromStdString(text), QString::fromLatin1(kCaption),
                        vendrik::mb::Ok | vendrik::mb::Exclamation);
}

} // namespace

DocumentWindow::DocumentWindow(std::shared_ptr<detail::ApplicationState> app,
                               std::shared_ptr<detail::DocumentModel> doc)
    : app_(std::move(app)), doc_(std::move(doc))
{
    view_ = new PageView(app_, doc_, this);
    setCentralWidget(view_);

    auto* bar = addToolBar(QStringLiteral("Documento"));
    bar->setMovable(false);
    save_ = bar->addAction(QStringLiteral("Salva"), this, [this] { save(); });
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    print_ = bar->addAction(QStringLiteral("Stampa"), this, [this] { print(); });
    print_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    close_ = bar->addAction(QStringLiteral("Chiudi"), this, [this] { close(); });
    close_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    bar->addSeparator();
    zoom_ = new QComboBox(bar);
    for (const auto& z : kZooms)
        zoom_->addItem(QString::fromLatin1(z.text));
    zoom_->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(zoom_);
    // activated fires only on a user's choice, so the index comes from the list built from kZooms;
    // focus goes back to the view so keys keep reaching the fields.
    connect(zoom_, &QComboBox::activated, this, [this](int i) {
        const auto& z = kZooms[i];
        if (z.fit == PageView::Fit::None)
            view_->setZoomPercent(z.percent);
        else
            view_->setFit(z.fit);
        view_->setFocus();
    });

    status_ = new QLabel(this);
    page_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(page_);

    view_->onEdited = [this] { refreshTitle(); };
    view_->onStateChanged = [this] { refreshStatus(); };
    view_->onHelpRequested = [this] { showHelp(); };

    // The page takes the screen, as in any word processor.
    vendrik::fillScreen(this);
    // The view's callbacks were still empty while it was built and first laid out, so title and
    // status are filled in here once.
    refreshTitle();
    refreshStatus();
    view_->setFocus();
}

void DocumentWindow::refreshTitle()
{
    const QString readOnly = doc_->readOnly() ? QStringLiteral(" (sola lettura)") : QString();
    // [*] is where Qt puts its modified mark; setWindowModified below shows or hides it.
    setWindowTitle(QString::fromStdString(doc_->name()) + readOnly + QStringLiteral("[*] - ")
                   + QString::fromLatin1(kCaption));
    setWindowModified(doc_->changed());
}

QString DocumentWindow::pageText() const
{
    return QStringLiteral("Pagina %1 di %2").arg(view_->currentPage()).arg(view_->pageCount());
}

QString DocumentWindow::statusText() const
{
    const int field = view_->currentField();
    // No field is current (-1), the document is closed, or the index is past the fields the
    // document now holds: the status line stays empty.
    if (field < 0 || doc_->closed() || static_cast<std::size_t>(field) >= doc_->fields().count())
        return {};
    return QString::fromStdString(doc_->fields().at(static_cast<std::size_t>(field)).statusText());
}

void DocumentWindow::refreshStatus()
{
    page_->setText(pageText());
    status_->setText(statusText());
    const int percent = view_->zoomPercent();
    const QString shown = QString::number(percent) + QLatin1Char('%');
    // Moves the box to the entry whose text is the view's percent when one matches exactly: a zoom
    // of 100 selects "100%" at index 4. A percent with no entry, such as 121 after fitting a page
    // width, leaves the box as it was.
    if (zoom_->currentIndex() >= 2 || zoom_->currentText() != shown) {
        const int index = zoom_->findText(shown);
        if (index >= 0)
            zoom_->setCurrentIndex(index);
    }
}

void DocumentWindow::showHelp()
{
    const int field = view_->currentField();
    if (field < 0 || static_cast<std::size_t>(field) >= doc_->fields().count())
        return;
    const std::string help = doc_->fields().at(static_cast<std::size_t>(field)).helpText();
    if (help.empty())
        return;
    vendrik::messageBox(this, QString::fromStdString(help), QString::fromLatin1(vendrik::kInfoCaption),
                        vendrik::mb::Ok | vendrik::mb::Information);
}

bool DocumentWindow::save()
{
    if (doc_->closed())
        return false;
    try {
        // A refusal only warns; whether and where the document is saved is left to saveAnswered
        // just below.
        if (const std::string refusal = doc_->inPlaceSaveRefusal(); !refusal.empty())
            warningBox(this, refusal + '.');
        // A document never saved, or one whose file may not be replaced, asks where to go;
        // Annulla there saves nothing.
        if (!detail::saveAnswered(*doc_))
            return false;
    } catch (const WordError& e) {
        errorBox(this, e.what());
        return false;
    }
    // Refreshed so the modified mark and the read-only suffix follow the saved state.
    refreshTitle();
    return true;
}

void DocumentWindow::tellReadOnlyNotice()
{
    if (!doc_->closed() && !doc_->readOnlyNotice().empty())
        warningBox(this, doc_->readOnlyNotice());
}

void DocumentWindow::showRecoveryFailure(const QString& failure)
{
    if (failure.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(failure);
}

void DocumentWindow::print()
{
    if (doc_->closed())
        return;
    try {
        // A non-empty destination folder prints straight there with no dialog; only an empty one
        // shows the printer dialog.
        const std::string& folder = detail::printDestinationFolder();
        if (!folder.empty()) {
            print::printDocument(*doc_, folder);
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QString::fromStdString(doc_->name()));
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The pages painted are the view's current layout, so what prints is what the window
        // shows.
        if (!layout::paintDocument(printer, view_->pages()))
            errorBox(this, "La stampa di " + doc_->name() + " non è riuscita");
    } catch (const WordError& e) {
        errorBox(this, e.what());
    }
}

void DocumentWindow::dismiss()
{
    // Set first, so that closeEvent accepts without asking if the window is closed before it is
    // deleted.
    dismissed_ = true;
    hide();
    deleteLater();
}

bool DocumentWindow::askAndClose()
{
    // Ends any edit in progress, hiding the editor and laying the document out again if its text
    // changed, before the changed state is read.
    view_->finishEdit();
    if (doc_->changed()) {
        switch (detail::askToSave(doc_->name())) {
        case SaveAnswer::Yes:
            // A failed or cancelled save keeps both the window and the document open.
            if (!save())
                return false;
            break;
        case SaveAnswer::No:
            break;
        case SaveAnswer::Cancel:
            return false;
        }
    }
    // Set before the document is closed, so a close event arriving from here on is accepted at
    // once.
    dismissed_ = true;
    // The document goes with its window; the instance goes with its last window.
    app_->close(doc_, wdDoNotSaveChanges);
    if (app_->running && app_->documents.empty())
        detail::endInstance(*app_);
    return true;
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    // Nothing to ask when the object model dismissed the window, the document is already closed or
    // the instance is no longer running.
    if (dismissed_ || doc_->closed() || !app_->running) {
        event->accept();
        return;
    }
    if (askAndClose()) {
        event->accept();
        // Deleted once the event returns, as dismiss does for a window closed by the object model.
        deleteLater();
    } else {
        event->ignore();
    }
}

} // namespace wordauto::window
