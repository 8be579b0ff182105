/*
 * Implements the document handles and the documents collection: opening, adding, listing and
 * closing documents of an application state, plus per-document protection, style copying and
 * saving. Each DOC_Document call first goes through DocRef::live, which throws when the document
 * or instance is gone. The work is then done on the model's settings or styles part as XML, and
 * that part is marked changed so a save writes it. Opening for editing claims an owner file beside
 * the document, or falls back to read-only and names the holder. A read-only open may take a model
 * prepared beforehand by the ReadAhead registered on the application state.
 */
#include "wordauto/doc/doc_documents.h"

#include "wordauto/doc/application_state.h"
#include "wordauto/doc/doc_recovery.h"
#include "wordauto/doc/owner_file.h"
#include "wordauto/window/window_hooks.h"
#include "wordauto/word_error.h"
#include "wordauto/oxml/xml_util.h"

#include <cstring>
#include <filesystem>

namespace wordauto {

namespace {

// What Word stores in w:edit for each protection type.
struct ProtectionKind {
    const char* edit;
    int type;
};
// Read both ways: ProtectionType maps a w:edit value to its constant, and Protect_ maps a constant
// back to its w:edit value; a constant not listed is rejected.
constexpr ProtectionKind kProtections[] = {
    {"trackedChanges", wdAllowOnlyRevisions},
    {"comments", wdAllowOnlyComments},
    {"forms", wdAllowOnlyFormFields},
    {"readOnly", wdAllowOnlyReading},
};

// Elements that w:documentProtection follows in w:settings.
constexpr std::string_view kBeforeProtection[] = {
    "w:writeProtection", "w:view", "w:zoom", "w:removePersonalInformation",
    "w:removeDateAndTime", "w:doNotDisplayPageBoundaries", "w:displayBackgroundShape",
    "w:printPostScriptOverText", "w:printFractionalCharacterWidth", "w:printFormsData",
    "w:embedTrueTypeFonts", "w:embedSystemFonts", "w:saveSubsetFonts", "w:saveFormsData",
    "w:mirrorMargins", "w:alignBordersAndEdges", "w:bordersDoNotSurroundHeader",
    "w:bordersDoNotSurroundFooter", "w:gutterAtTop", "w:hideSpellingErrors",
    "w:hideGrammaticalErrors", "w:activeWritingStyle", "w:proofState", "w:formsDesign",
    "w:attachedTemplate", "w:linkStyles", "w:stylePaneFormatFilter", "w:stylePaneSortMethod",
    "w:documentType", "w:mailMerge", "w:revisionView", "w:trackRevisions", "w:doNotTrackMoves",
    "w:doNotTrackFormatting"};

// A password leaves its hash behind. LibreOffice writes the hash and salt attributes empty
// when no password was given: an empty hash is no password.
bool hasPassword(pugi::xml_node protection)
{
    // A missing attribute reads as an empty string in pugixml, so missing and empty both count as
    // no password.
    for (const char* a : {"w:hash", "w:hashValue"})
        if (*protection.attribute(a).value() != '\0')
            return true;
    return false;
}

// Held by an owner file beside it while it is open here; held by someone else already, it
// stays read-only, saying who holds it. Claimed once the file is read, so a damaged file
// leaves nothing behind; a write by the holder meanwhile is caught by the save's check.
std::shared_ptr<detail::DocumentModel> openForEditing(const std::string& path)
{
    auto doc = detail::openWithRecovery(path, false, true);
    // A document that came back read-only is returned without claiming its owner file.
    if (doc->readOnly())
        return doc;
    auto claim = detail::claimOwnerFile(doc->path());
    // A non-empty holder means someone else holds the file; otherwise the model takes over the
    // claimed owner file.
    if (!claim.holder.empty())
        doc->holdReadOnly("Il documento " + doc->name() + " è aperto per la modifica da " + claim.holder
                          + ": viene aperto in sola lettura. Le modifiche si possono salvare con un altro nome.");
    else
        doc->holdOwnerFile(std::move(claim.file));
    return doc;
}

} // namespace

std::string DOC_Document::Name() const { return ref_.live().name(); }
// A document never saved has no path, so its name stands in as the full name.
std::string DOC_Document::FullName() const
{
    auto& d = ref_.live();
    return d.path().empty() ? d.name() : d.path();
}

DOC_FormFields DOC_Document::FormFields() const
{
    // Called only for its check: a closed document throws here rather than handing out a
    // collection.
    ref_.live();
    return DOC_FormFields(ref_);
}

DOC_Bookmarks DOC_Document::Bookmarks() const
{
    ref_.live();
    return DOC_Bookmarks(ref_);
}

DOC_Tables DOC_Document::Tables() const
{
    ref_.live();
    return DOC_Tables(ref_);
}

DOC_Sections DOC_Document::Sections() const
{
    ref_.live();
    return DOC_Sections(ref_);
}

DOC_BuiltInDocumentProperties DOC_Document::BuiltInDocumentProperties() const
{
    ref_.live();
    return DOC_BuiltInDocumentProperties(ref_);
}

void DOC_Document::Activate()
{
    ref_.live();
    // Activating also resets the selection to the start of this document before its window is
    // raised.
    ref_.app->activate(ref_.doc);
    window::raiseWindow(*ref_.app, *ref_.doc);
}

void DOC_Document::Close(int saveChanges)
{
    ref_.live();
    // A cancelled prompt becomes WordCancel, and the document stays open.
    if (!ref_.app->close(ref_.doc, saveChanges))
        throw WordCancel("Chiusura del documento " + ref_.doc->name() + " annullata");
}

int DOC_Document::ProtectionType() const
{
    auto& d = ref_.live();
    // Passing false does not create a missing settings part, so a document without one reads as
    // unprotected.
    auto* settings = d.relatedXml(opc::reltype::settings, false);
    if (!settings)
        return wdNoProtection;
    const auto p = settings->document_element().child("w:documentProtection");
    if (!p)
        return wdNoProtection;
    const std::string_view enforcement = p.attribute("w:enforcement").value();
    // Only an enforced protection counts: w:edit="readOnly" with w:enforcement="0" gives
    // wdNoProtection, and so does an unknown w:edit value.
    if (!(enforcement == "1" || enforcement == "true" || enforcement == "on"))
        return wdNoProtection;
    for (const auto& k : kProtections)
        if (std::strcmp(p.attribute("w:edit").value(), k.edit) == 0)
            return k.type;
    return wdNoProtection;
}

void DOC_Document::Unprotect()
{
    auto& d = ref_.live();
    if (ProtectionType() == wdNoProtection)
        return;
    // The settings part and w:documentProtection exist here, since ProtectionType found an
    // enforced protection in them.
    auto* settings = d.relatedXml(opc::reltype::settings, false);
    auto root = settings->document_element();
    const auto p = root.child("w:documentProtection");
    if (hasPassword(p))
        throwFileError("Il documento è protetto da una password: impossibile rimuovere la protezione",
                       d.path().empty() ? d.name() : d.path());
    root.remove_child(p);
    // The protection is removed only when no password hash is present; the settings part is then
    // marked so the change is saved.
    d.markPartChanged(d.relatedPartName(opc::reltype::settings));
}

void DOC_Document::Protect_(int type, bool noReset)
{
    auto& d = ref_.live();
    const char* edit = nullptr;
    for (const auto& k : kProtections)
        if (k.type == type)
            edit = k.edit;
    if (!edit)
        throwFileError("Tipo di protezione non valido (" + std::to_string(type) + ")",
                       d.path().empty() ? d.name() : d.path());
    if (ProtectionType() != wdNoProtection)
        throwFileError("Il documento è già protetto", d.path().empty() ? d.name() : d.path());
    // Form fields keep what was typed in them (noReset); resetting them to their defaults is
    // not something the program asks for.
    (void)noReset;
    auto* settings = d.relatedXml(opc::reltype::settings, true);
    auto root = settings->document_element();
    // An unenforced w:documentProtection still present is removed, so no stale attributes such as
    // a hash carry over into the new element.
    auto p = root.child("w:documentProtection");
    if (p)
        root.remove_child(p);
    // Placed after the elements that come before it in w:settings, as the schema order requires.
    p = detail::insertInSchemaOrder(root, "w:documentProtection", kBeforeProtection);
    p.append_attribute("w:edit") = edit;
    p.append_attribute("w:enforcement") = "1";
    d.markPartChanged(d.relatedPartName(opc::reltype::settings));
}

void DOC_Document::CopyStylesFromTemplate(const std::string& templatePath)
{
    auto& d = ref_.live();
    // The template is opened on its own and never joins the application's documents; a template
    // without a styles part changes nothing.
    auto source = detail::DocumentModel::open(templatePath, true);
    auto* from = source->relatedXml(opc::reltype::styles, false);
    if (!from)
        return;
    auto* to = d.relatedXml(opc::reltype::styles, true);
    auto target = to->document_element();
    auto sourceRoot = from->document_element();
    // Same-named styles take the template's definition; the others are added.
    std::unordered_map<std::string, pugi::xml_node> byId;
    // Built from the target before any copy, so styles added from the template are not matched
    // again; with duplicate ids, emplace keeps the first.
    for (auto s : target.children("w:style"))
        byId.emplace(s.attribute("w:styleId").value(), s);
    // The template's w:docDefaults replaces the document's and goes first in w:styles.
    if (auto defaults = sourceRoot.child("w:docDefaults")) {
        if (auto old = target.child("w:docDefaults"))
            target.remove_child(old);
        target.prepend_copy(defaults);
    }
    for (auto s : sourceRoot.children("w:style")) {
        auto it = byId.find(s.attribute("w:styleId").value());
        if (it != byId.end()) {
            // The copy goes in before the old definition, which is then removed, so the replaced
            // style keeps its place.
            target.insert_copy_before(s, it->second);
            target.remove_child(it->second);
        } else {
            target.append_copy(s);
        }
    }
    d.markPartChanged(d.relatedPartName(opc::reltype::styles));
}

void DOC_Document::SaveAs(const std::string& path) { ref_.live().saveAs(path); }
void DOC_Document::Save() { ref_.live().save(); }
std::string DOC_Document::ProposedFullName() const { return ref_.live().proposedPath(); }
// The proposed path is stored as an absolute path.
void DOC_Document::ProposedFullName(const std::string& path) { ref_.live().propose(detail::absolutePath(path)); }
bool DOC_Document::Saved() const { return !ref_.live().changed(); }
bool DOC_Document::ReadOnly() const { return ref_.live().readOnly(); }
std::string DOC_Document::ReadOnlyNotice() const { return ref_.live().readOnlyNotice(); }

DOC_Document DOC_Documents::Open(const std::string& path, bool confirmConversions, bool readOnly)
{
    (void)confirmConversions; // nothing here is ever converted
    app_->ensureRunning();
    std::error_code ec;
    const std::string absolute = detail::absolutePath(path);
    for (const auto& doc : app_->documents) {
        if (doc->path().empty())
            continue;
        // equivalent reports errors through ec instead of throwing, so a file missing on disk
        // simply does not match.
        if (doc->path() == absolute || std::filesystem::equivalent(doc->path(), absolute, ec)) {
            // An already open document is activated and returned as it is, whatever readOnly asks
            // for; never-saved documents are skipped because they have no path to match.
            app_->activate(doc);
            window::raiseWindow(*app_, *doc);
            return DOC_Document(DocRef{app_, doc});
        }
    }
    std::shared_ptr<detail::DocumentModel> doc;
    // A read-only open first tries the read-ahead work for this path, and reads the file itself
    // only when nothing was prepared.
    if (readOnly && app_->readAhead)
        doc = app_->readAhead->take(path);
    if (!doc)
        doc = readOnly ? detail::openWithRecovery(path, true, app_->visible) : openForEditing(path);
    app_->documents.push_back(doc);
    app_->activate(doc);
    window::syncWindows(app_);
    return DOC_Document(DocRef{app_, doc});
}

DOC_ReadAhead::DOC_ReadAhead(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::ReadAhead> work)
    : app_(app), work_(std::move(work))
{
    // Registering replaces any earlier read-ahead work on the application.
    app->readAhead = work_;
}

DOC_ReadAhead::~DOC_ReadAhead()
{
    // Unregisters only while still the current work, so work registered later is not dropped; an
    // application already destroyed is skipped.
    if (const auto app = app_.lock(); app && app->readAhead == work_)
        app->readAhead.reset();
}

DOC_ReadAhead DOC_Documents::ReadAhead(std::vector<std::string> paths)
{
    app_->ensureRunning();
    return DOC_ReadAhead(app_, std::make_shared<detail::ReadAhead>(std::move(paths),
                                                                 detail::ReadAhead::defaultWorkers()));
}

DOC_Document DOC_Documents::Add(const std::string& templatePath)
{
    app_->ensureRunning();
    // The counter is raised before use and never goes down: the first new document is Documento1,
    // and that name is not reused after it closes.
    auto doc = detail::DocumentModel::fromTemplate(templatePath,
                                                   "Documento" + std::to_string(++app_->untitled));
    app_->documents.push_back(doc);
    app_->activate(doc);
    window::syncWindows(app_);
    return DOC_Document(DocRef{app_, doc});
}

int DOC_Documents::Count() const
{
    app_->ensureRunning();
    return static_cast<int>(app_->documents.size());
}

DOC_Document DOC_Documents::Item(int index) const
{
    app_->ensureRunning();
    // Indexes start at 1: Item(1) gives documents[0], and 0 or anything above the count throws
    // with the number of open documents.
    if (index < 1 || index > static_cast<int>(app_->documents.size()))
        throw WordError("Il documento " + std::to_string(index) + " non è aperto (documenti aperti: "
                        + std::to_string(app_->documents.size()) + ")");
    return DOC_Document(DocRef{app_, app_->documents[static_cast<std::size_t>(index - 1)]});
}

void DOC_Documents::Close(int saveChanges)
{
    app_->ensureRunning();
    // Closes from the front until none are left; a cancel stops midway, and the documents already
    // closed stay closed.
    while (!app_->documents.empty()) {
        auto doc = app_->documents.front();
        if (!app_->close(doc, saveChanges))
            throw WordCancel("Chiusura del documento " + doc->name() + " annullata");
    }
}

} // namespace wordauto
