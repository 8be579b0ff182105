// Start-up and reload of the main window, its folder choosers and view switches.
#include "app/dwmain.h"

#include "framework/folder_chooser.h"
#include "framework/inifile.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace app {

namespace {

// The settings section that every key read or written here belongs to.
constexpr const char* kSection = "STP1";
// The identifier of the "Carica Dati" item, which MTDINIT enables only when the list index loaded.
constexpr int kMenuLoad = 11057;
// A stored SLE9 above this is cut down to it on load.
constexpr unsigned kMaxPrintPause = 60;

// Every occurrence of `what` removed from `text`, letters compared without regard to case.
QString removeAll(QString text, const QString& what)
{
    // An empty `what` would match at every position without shrinking the text, so the text is
    // returned at once.
    if (what.isEmpty())
        return text;
    // The search restarts from the start after each removal, so a match formed by the join is
    // removed too. For example, removing "ab" from "aabb" leaves an empty string after two passes.
    for (qsizetype at; (at = text.indexOf(what, 0, Qt::CaseInsensitive)) >= 0;)
        text.remove(at, what.size());
    return text;
}

} // namespace

void DWMAIN::writeSetting(const char* key, const std::string& value)
{
    settings_.WRITESTRING(kSection, key, value);
}

void DWMAIN::MTDINIT()
{
    state_.cRootDir = settings_.GETSTRING(kSection, "SLE0");
    state_.cDossierDir = settings_.GETSTRING(kSection, "SLE1");
    // A check box is on only when its stored number is exactly 1.
    state_.lShowNotes = settings_.GETNUMBER(kSection, "CB1") == 1;
    state_.lShowStatus = settings_.GETNUMBER(kSection, "CB2") == 1;
    state_.lShowDetail = settings_.GETNUMBER(kSection, "CB3") == 1;
    state_.nSle9 = static_cast<std::uint16_t>(settings_.GETNUMBER(kSection, "SLE9"));
    if (state_.nSle9 > kMaxPrintPause)
        state_.nSle9 = kMaxPrintPause;

    SLEDIR0->setText(QString::fromStdString(state_.cRootDir));
    SLEDIR1->setText(QString::fromStdString(state_.cDossierDir));
    CB1->setChecked(state_.lShowNotes);
    CB2->setChecked(state_.lShowStatus);
    CB3->setChecked(state_.lShowDetail);
    // Detail depends on status. With status off, detail is forced off and its box disabled here
    // without writing the setting.
    if (!state_.lShowStatus) {
        state_.lShowDetail = false;
        CB3->setChecked(false);
        CB3->setEnabled(false);
    }

    createHelpDisplay();
    engine_.lDocsOpen = false;
    // MTDLOAD1's result decides the path: either the reload item is enabled and the dossier
    // loaded, or the item is disabled and MTDLOAD0 runs.
    engine_.lIndexLoaded = engine_.MTDLOAD1();
    if (engine_.lIndexLoaded) {
        enableMenuItem(kMenuLoad, true);
        engine_.FNZLOAD();
    } else {
        enableMenuItem(kMenuLoad, false);
        engine_.MTDLOAD0();
    }
}

void DWMAIN::PBDIR0()
{
    const QString chosen = framework::chooseFolder(this, SLEDIR0->text()).trimmed();
    // An empty choice, after trimming, leaves the field and the settings unchanged.
    if (chosen.isEmpty())
        return;
    // The folder keeps the case the user chose: paths here are case-sensitive.
    SLEDIR0->setText(chosen);
    writeSetting("SLE0", SLEDIR0->text().trimmed().toStdString());
    // Rerunning MTDINIT rereads every setting and reloads the index from the new root.
    MTDINIT();
}

void DWMAIN::PBDIR1()
{
    // Dossier folders lie under the root's DATI folder; the field keeps only the part after it.
    const QString base = QString::fromStdString(state_.cRootDir) + "/DATI";
    const QString chosen = framework::chooseFolder(this, base + SLEDIR1->text()).trimmed();
    if (chosen.isEmpty())
        return;
    // Compared without case; a choice outside the base is refused with a message and nothing is
    // saved.
    if (!chosen.contains(base, Qt::CaseInsensitive)) {
        messageBox("Cartella non valida", engine::kCaptionCorvalta, engine::mb::Question);
        return;
    }
    // For example, root "/r" and choice "/r/DATI/F1" give "/F1".
    SLEDIR1->setText(removeAll(chosen, base).trimmed());
    writeSetting("SLE1", SLEDIR1->text().trimmed().toStdString());
    state_.cDossierDir = SLEDIR1->text().toStdString();
    engine_.FNZLOAD();
}

void DWMAIN::BUTTONCLICK(QObject* control)
{
    if (control == CB1) {
        writeCheck("CB1", CB1->isChecked());
        state_.lShowNotes = CB1->isChecked();
        if (state_.lShowNotes)
            engine_.MTDLOAD3();
        else
            MLE1->clear();
    } else if (control == CB2) {
        writeCheck("CB2", CB2->isChecked());
        state_.lShowStatus = CB2->isChecked();
        if (state_.lShowStatus) {
            CB3->setEnabled(true);
            const engine::TreeUpdateSuspension suspended(*this);
            engine_.MTDSTATUS1(true);
        } else {
            CB3->setChecked(false);
            CB3->setEnabled(false);
            // The forced-off detail is written and copied into the state here, unlike at start-up.
            writeCheck("CB3", CB3->isChecked());
            state_.lShowDetail = CB3->isChecked();
            engine_.MTDRESET2();
            engine_.MTDRESET1();
        }
    } else if (control == CB3) {
        writeCheck("CB3", CB3->isChecked());
        state_.lShowDetail = CB3->isChecked();
        if (state_.lShowDetail) {
            const engine::TreeUpdateSuspension suspended(*this);
            engine_.MTDSTATUS2(true);
        } else {
            engine_.MTDRESET2();
        }
    }
}

void DWMAIN::TREEVIEWSELECTIONCHANGED(const QString& name)
{
    if (!state_.lShowNotes)
        return;
    MLE1->clear();
    // Notes load only for names starting with "L"; for any other name the box stays cleared.
    if (name.startsWith(u'L'))
        engine_.MTDLOAD3();
}

} // namespace app
