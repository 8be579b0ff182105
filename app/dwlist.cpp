/*
 * Builds the modal list picker. _DWLIST sets up the designed controls and grows the list view with
 * the dialog, starting from its designed geometry. It also refits the view's single column
 * whenever the viewport resizes. DWLIST chooses captions by its mode string, empties the pick
 * result in the shared program state, and fills the view once through MTDLOAD from the list index
 * and the dossier's list numbers. Each row keeps its list number in its user data, which
 * itemNumber reads back. While working_ is set, Annulla and closing do not end the dialog; a close
 * is passed on to the progress window's cancel.
 */
#include "app/dwlist.h"

#include "runtime/dialog_units.h"
#include "app/dwwait.h"
#include "framework/msgbox.h"
#include "runtime/screen_fit.h"
#include "ui_dwlist.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The captions for one picker mode: the window title, the word shown in FT2, and the topic "?"
// opens after the help contents.
struct ModeLook {
    const char* mode;
    const char* caption;
    const char* word;
    const char* helpTopic; // nullptr: no help in this mode
};
// A mode string matching none of these rows keeps the designed title and label, and its help
// button does nothing.
constexpr ModeLook kModes[] = {
    {"ADD", "Aggiunta Liste", "da Aggiungere", "Finestra Aggiungi Liste"},
    {"DEL", "Rimozione Liste", "da Rimuovere", "Finestra Elimina Liste"},
    {"PRN", "Stampa Liste", "da Stampare", nullptr},
};

// Linear search comparing the mode code exactly and with case; returns nullptr when no row
// matches.
const ModeLook* lookOf(const QString& mode)
{
    for (const auto& m : kModes)
        if (mode == QLatin1String(m.mode))
            return &m;
    return nullptr;
}

// The column's width as designed: 38 characters of the dialog font.
constexpr int kColumnChars = 38;

} // namespace

_DWLIST::_DWLIST(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::_DWLIST>())
{
    ui_->setupUi(this);
    vendrik::applyDialogUnits(this);
    // Recorded after dialog units are applied, so it is the pixel size that resizeEvent measures
    // growth from. It also becomes the minimum size.
    designedSize_ = size();
    setMinimumSize(designedSize_);
    setSizeGripEnabled(true);
    setModal(true);
    setObjectName(QStringLiteral("_DWLIST"));
    FT2 = ui_->FT2;
    CB1 = ui_->CB1;
    LV1 = ui_->LV1;
    PBOK = ui_->PBOK;
    PBANNULLA = ui_->PBANNULLA;
    PBHELP = ui_->PBHELP;
    // The list's designed rectangle, to which resizeEvent adds the dialog's growth.
    designedList_ = LV1->geometry();
    // The style's check indicator takes more room than the designed box allowed for; the
    // caption gets what it needs, up to the list view.
    CB1->resize(std::min(std::max(CB1->width(), CB1->sizeHint().width()), LV1->x() - CB1->x()),
                CB1->height());

    // Interactive mode lets the widths that fitColumn sets stay as set.
    LV1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    LV1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LV1->horizontalHeader()->setHighlightSections(false);
    // Row height is the font's line height plus 6 pixels.
    LV1->verticalHeader()->setDefaultSectionSize(LV1->fontMetrics().height() + 6);
    LV1->setWordWrap(false);
    // Lets eventFilter refit the column each time the viewport changes size.
    LV1->viewport()->installEventFilter(this);
    // The selection stays as visible as with the focus.
    QPalette palette = LV1->palette();
    // Only the two highlight roles are copied from the active group; the other inactive colours
    // keep the style's values.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    LV1->setPalette(palette);

    // Placed at 37, 48 from the top-left corner of the owner's client area.
    if (owner) {
        // Converts the offset from dialog units to pixels with the dialog font; only the top-left
        // of the result is used.
        const QRect offset = vendrik::dialogUnitsToPixels(vendrik::dialogFont(), 37, 48, 0, 0);
        QWidget* client = owner;
        // For a main window the offset is measured from its central widget, below the menu and
        // toolbar, not from the window frame.
        if (auto* main = qobject_cast<QMainWindow*>(owner); main && main->centralWidget())
            client = main->centralWidget();
        move(client->mapToGlobal(QPoint(0, 0)) + offset.topLeft());
        vendrik::fitToScreen(this); // an owner near the edge of the screen would push it out
    }
}

_DWLIST::~_DWLIST() = default;

bool _DWLIST::eventFilter(QObject* watched, QEvent* event)
{
    // The view's inner width is known only once it is laid out.
    if (watched == LV1->viewport() && event->type() == QEvent::Resize)
        fitColumn();
    // The event goes on to the base filter rather than being stopped here.
    return QDialog::eventFilter(watched, event);
}

void _DWLIST::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The list view follows the dialog in width and height; its top-left corner stays.
    QRect r = designedList_;
    // Only growth counts. For example, a dialog 40 pixels wider than designed gives a list 40
    // pixels wider, and a smaller dialog leaves the designed rectangle.
    r.setWidth(r.width() + std::max(0, width() - designedSize_.width()));
    r.setHeight(r.height() + std::max(0, height() - designedSize_.height()));
    LV1->setGeometry(r);
}

// The width is the largest of 38 average characters, the contents and the viewport. For example, a
// 7-pixel average gives 266; contents of 310 raise it to 310, and a 400-pixel viewport raises it
// to 400.
void _DWLIST::fitColumn()
{
    const QFontMetrics metrics(LV1->font());
    int wanted = metrics.averageCharWidth() * kColumnChars;
    // Sets the width as a side effect; the next line reads it back before the final width replaces
    // it.
    LV1->resizeColumnToContents(0);
    wanted = std::max(wanted, LV1->columnWidth(0));
    LV1->setColumnWidth(0, std::max(wanted, LV1->viewport()->width()));
}

DWLIST::DWLIST(QWidget* owner, const QString& mode, engine::ProgramState& state)
    : _DWLIST(owner), symMode(mode), state_(state)
{
    // Emptied on construction, so a picker closed without OK leaves no earlier pick behind.
    state_.aListPick.clear();
    LV1->horizontalHeaderItem(0)->setData(Qt::UserRole, QStringLiteral("LISTE"));
    const ModeLook* look = lookOf(symMode);
    // Only PRN shows CB1, ticked from the start; the other modes hide it.
    if (symMode == QLatin1String("PRN"))
        CB1->setChecked(true);
    else
        CB1->hide();
    if (look) {
        setWindowTitle(QString::fromUtf8(look->caption));
        FT2->setText(QString::fromUtf8(look->word));
    }
    // The base's button pointers are named through _DWLIST:: because DWLIST's methods of the same
    // names hide them; each lambda calls the method.
    connect(_DWLIST::PBOK, &QPushButton::clicked, this, [this] { PBOK(); });
    connect(_DWLIST::PBANNULLA, &QPushButton::clicked, this, [this] { PBANNULLA(); });
    connect(_DWLIST::PBHELP, &QPushButton::clicked, this, [this] { PBHELP(); });
    // Runs last because MTDLOAD chooses rows by symMode.
    MTDLOAD();
}

DWLIST::~DWLIST() = default;

void DWLIST::setHelpDisplay(std::function<void(const QString& topic)> display) { help_ = std::move(display); }

// Shows "number - title", keeps the bare number under UserRole for itemNumber, and makes the item
// checkable but not editable. The tooltip repeats the text in case the column cuts it off.
void DWLIST::fillRow(int r, const engine::IndexRow& row, bool checked)
{
    auto* item = new QTableWidgetItem(q(row.number + " - " + row.title));
    item->setData(Qt::UserRole, q(row.number));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setToolTip(item->text());
    LV1->setItem(r, 0, item);
}

void DWLIST::MTDLOAD()
{
    // Painting stays off while the rows are made and the column is fitted.
    LV1->setUpdatesEnabled(false);
    // Lookups by list number over the index and over the dossier's lists, each built once per
    // load.
    const engine::NumberIndex<engine::IndexRow> listRows(state_.aListIndex);
    const engine::NumberIndex<std::string> dossier(state_.aDossierLists);
    // The rows are counted first and made in one step, not inserted one by one.
    std::vector<std::pair<const engine::IndexRow*, bool>> items;
    // ADD: index lists not yet in the dossier, with the mandatory ones ticked.
    if (symMode == QLatin1String("ADD")) {
        for (const auto& row : state_.aListIndex)
            if (!dossier.contains(row.number))
                items.emplace_back(&row, row.mandatory);
    } else if (symMode == QLatin1String("DEL")) {
        // DEL: the dossier's lists in dossier order, skipping numbers not found in the index, all
        // unticked.
        for (const auto& number : state_.aDossierLists)
            if (const engine::IndexRow* row = listRows.find(number))
                items.emplace_back(row, false);
    } else if (symMode == QLatin1String("PRN")) {
        // PRN: every index list, ticked when the dossier has it.
        for (const auto& row : state_.aListIndex)
            items.emplace_back(&row, dossier.contains(row.number));
    }
    // Rows are appended after any existing ones. For example, 0 rows and 5 items give rows 0 to 4.
    const int first = LV1->rowCount();
    LV1->setRowCount(first + static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        fillRow(first + static_cast<int>(i), *items[i].first, items[i].second);
    fitColumn();
    LV1->setUpdatesEnabled(true);
}

// Ignored while the work runs; otherwise ends with result 0.
void DWLIST::PBANNULLA()
{
    if (!working_)
        done(0);
}

// A close during the work is dropped when no progress window exists yet.
void DWLIST::reject()
{
    if (working_) {
        if (progress_ && progress_->dialog())
            progress_->dialog()->PBANNULLA();
        return;
    }
    QDialog::reject();
}

void DWLIST::PBHELP()
{
    const ModeLook* look = lookOf(symMode);
    if (!look || !look->helpTopic || !help_)
        return;
    // Shows the contents first, then the mode's topic.
    help_(QStringLiteral("HelpContents"));
    help_(QString::fromUtf8(look->helpTopic));
}

int DWLIST::itemCount() const { return LV1->rowCount(); }
// These accessors expect a row from 0 to itemCount()-1 that has an item in column 0, as fillRow
// gives each row MTDLOAD adds.
QString DWLIST::itemNumber(int row) const { return LV1->item(row, 0)->data(Qt::UserRole).toString(); }
QString DWLIST::itemText(int row) const { return LV1->item(row, 0)->text(); }
bool DWLIST::itemChecked(int row) const { return LV1->item(row, 0)->checkState() == Qt::Checked; }
void DWLIST::setItemChecked(int row, bool checked)
{
    LV1->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
// Outside PRN the box is hidden but still takes the value.
void DWLIST::setSeparatorsChecked(bool checked) { CB1->setChecked(checked); }

int DWLIST::box(const std::string& text, unsigned type)
{
    // The message box uses a fixed caption; the type goes through unchanged and the box's answer
    // is returned.
    return vendrik::messageBox(this, q(text), QString::fromLatin1("Corvalta"), type);
}

void DWLIST::setControlsEnabled(bool enabled)
{
    // FT2 is not switched; only the check box, the list and the three buttons are.
    for (QWidget* w : {static_cast<QWidget*>(CB1), static_cast<QWidget*>(LV1),
                       static_cast<QWidget*>(_DWLIST::PBOK), static_cast<QWidget*>(_DWLIST::PBANNULLA),
                       static_cast<QWidget*>(_DWLIST::PBHELP)})
        w->setEnabled(enabled);
}

} // namespace app
