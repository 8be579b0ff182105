/*
 * Wraps an opc::Package as an editable Word document: the main part is located, parsed into a
 * pugixml tree (`main_`, with `body_` its w:body), and other XML parts are parsed on demand into
 * `parts_`. Opening runs open → fromPackage → loadMain → locateMain → checkMainStory, and an open
 * for writing also checks that every part a save would copy can be read back. Edits report through
 * the touch* methods, whose generation counters make the cached field index, top-level tables and
 * row lists rebuild lazily. Saving serialises changed trees into the package, writes it under
 * default bounds, then clears change flags and takes a new file stamp that later in-place saves
 * compare against.
 */
#include "wordauto/oxml/document_model.h"

#include "wordauto/doc/doc_recovery.h"
#include "wordauto/doc/owner_file.h"
#include "wordauto/word_error.h"
#include "wordauto/oxml/xml_markup.h"
#include "wordauto/oxml/xml_text.h"
#include "wordauto/oxml/xml_util.h"

#include <cstring>
#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wordauto::detail {

namespace fs = std::filesystem;

namespace {

// Content types accepted for the main part; locateMain refuses a package whose main part has any
// other type.
constexpr const char* kMainTypes[] = {
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    "application/vnd.ms-word.document.macroEnabled.main+xml",
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
};
constexpr const char* kDocumentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
// Only this plain template type is switched to kDocumentType by fromTemplate; a macro-enabled
// template keeps its own type.
constexpr const char* kTemplateType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

// What relatedXml needs to create a missing part: the relationship type it is found by, the
// default part name, the content-type override and the root element name.
struct NewPart {
    const char* relType;
    const char* partName;
    const char* contentType;
    const char* root;
};
// Only these three relationship types can be created; relatedXml returns nullptr for any other.
constexpr NewPart kNewParts[] = {
    {opc::reltype::settings, "word/settings.xml",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml", "w:settings"},
    {opc::reltype::styles, "word/styles.xml",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml", "w:styles"},
    {opc::reltype::numbering, "word/numbering.xml",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml", "w:numbering"},
};

// Last path component, e.g. "/tmp/x/Report.docx" gives "Report.docx".
std::string baseName(const std::string& path)
{
    return fs::path(path).filename().string();
}

// Other writers may bind the WordprocessingML namespace to another prefix, or make it the
// default; the model works with "w:" names, so such a part is renamed once at load.
void normalizeWordPrefix(pugi::xml_node root, const std::string& partName, const std::string& shown)
{
    // Looks for declarations on the root whose value is the Word namespace; when several non-w
    // declarations bind it, the last one in attribute order decides the prefix.
    std::string prefix;
    bool found = false;
    bool hasW = false;
    for (auto a : root.attributes()) {
        const std::string_view n = a.name();
        if (std::strcmp(a.value(), kWordNs) != 0)
            continue;
        // w: may be bound as well, for the attributes of elements in the default namespace.
        if (n == "xmlns:w") {
            hasW = true;
        } else if (n == "xmlns") {
            prefix.clear();
            found = true;
        } else if (n.substr(0, 6) == "xmlns:") {
            prefix = std::string(n.substr(6));
            found = true;
        }
    }
    // Nothing to rename when only xmlns:w binds the namespace, or nothing does.
    if (!found)
        return;
    // w: bound to something else would make the renamed names mean that instead.
    if (!hasW && root.attribute("xmlns:w"))
        invalidPart("prefisso w usato per un altro spazio dei nomi", partName, shown);
    // With prefix "ns0", `from` is "ns0:" and "ns0:p" becomes "w:p"; with a default namespace, any
    // name without a colon gets "w:" put in front.
    const std::string from = prefix.empty() ? std::string() : prefix + ":";
    auto rename = [&](auto item) {
        const std::string_view n = item.name();
        if (prefix.empty()) {
            if (n.find(':') == std::string_view::npos && n != "xmlns")
                item.set_name(("w:" + std::string(n)).c_str());
        } else if (n.substr(0, from.size()) == from) {
            item.set_name(("w:" + std::string(n.substr(from.size()))).c_str());
        }
    };
    // Walks every node under root in document order, root included, through nextInOrder.
    for (auto n = root; n; n = nextInOrder(n, root)) {
        if (n.type() != pugi::node_element)
            continue;
        rename(n);
        // Unprefixed attributes are in no namespace even under a default namespace.
        if (!prefix.empty())
            for (auto a : n.attributes())
                rename(a);
    }
    // Binds w: to the Word namespace so the renamed names keep their meaning; the original
    // declaration stays in place.
    if (!hasW)
        root.append_attribute("xmlns:w") = kWordNs;
}

// Gathers the children called `name`, looking through w:sdt (via its w:sdtContent) and w:customXml
// wrappers so wrapped rows or tables count as direct children; other elements are not descended
// into.
template <typename List>
void collectChildren(pugi::xml_node parent, const char* name, List& out)
{
    for (auto c : parent.children()) {
        const char* n = c.name();
        if (std::strcmp(n, name) == 0)
            out.push_back(c);
        else if (std::strcmp(n, "w:sdt") == 0)
            collectChildren(c.child("w:sdtContent"), name, out);
        else if (std::strcmp(n, "w:customXml") == 0)
            collectChildren(c, name, out);
    }
}

// An absolute path with no empty, "." or ".." segment: what lexical normalisation gives back
// unchanged.
bool isNormalAbsolute(std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return false;
    for (std::size_t i = 0; i < path.size();) {
        const auto next = path.find('/', i + 1);
        // For the last segment, a length of npos takes the rest of the string. "/a/b" passes,
        // "/a//b" fails on its empty middle segment, and a trailing "/" passes because an empty
        // last segment is allowed.
        const auto segment = path.substr(i + 1, next == std::string_view::npos ? next : next - i - 1);
        const bool last = next == std::string_view::npos || next + 1 == path.size();
        if ((segment.empty() && !last) || segment == "." || segment == "..")
            return false;
        if (next == std::string_view::npos)
            break;
        i = next;
    }
    return true;
}

} // namespace

std::string absolutePath(const std::string& path)
{
    // Every list the report run opens comes with a path like this; normalising costs more
    // than the check.
    if (isNormalAbsolute(path))
        return path;
    // When fs::absolute fails, the path is normalised as given, which may leave it relative.
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return (ec ? fs::path(path) : p).lexically_normal().string();
}

DocumentModel::DocumentModel(opc::Package package, std::string path, bool readOnly)
    : package_(std::move(package)), path_(std::move(path)), readOnly_(readOnly)
{
    // A document made from a template has no path yet, so its name stays empty here and
    // fromTemplate sets it.
    name_ = path_.empty() ? std::string() : baseName(path_);
}

std::shared_ptr<DocumentModel> DocumentModel::fromPackage(opc::Package package, std::string path,
                                                          bool readOnly)
{
    // The constructor is private, so the shared_ptr is built from new; if loadMain throws, the
    // model is freed.
    std::shared_ptr<DocumentModel> model(
        new DocumentModel(std::move(package), std::move(path), readOnly));
    model->loadMain();
    return model;
}

std::shared_ptr<DocumentModel> DocumentModel::open(const std::string& path, bool readOnly,
                                                   const opc::Limits& limits)
{
    // A file the user may not write opens read-only, as in Word (root may write any file). A
    // read-only open need not ask.
    const bool writable = !readOnly && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    // Taken before the read: a change made meanwhile counts as a change after it.
    const auto stamp = fileStamp(path);
    auto model = fromPackage(opc::Package::open(path, limits), absolutePath(path), !writable);
    // The stamp later lets inPlaceSaveRefusal notice a file changed by another program.
    model->stamp_ = stamp;
    // Opened to be filled in: what is typed must save, so nothing the save copies may fail then.
    if (!model->readOnly_)
        model->checkEveryPartSaves();
    return model;
}

void DocumentModel::checkEveryPartSaves()
{
    checkEveryXmlPart(); // first: a part inflated here is not read again
    package_.checkStoredParts();
}

void DocumentModel::checkEveryXmlPart()
{
    // Parses each XML part not already held as a tree (the main part or an entry of parts_) and
    // throws through loadXml on the first faulty one; the parsed trees are thrown away.
    for (const auto& name : package_.partNames()) {
        if (name == mainPart_ || parts_.count(name) || name == "[Content_Types].xml"
            || !isXmlPart(name, package_.contentType(name)))
            continue;
        pugi::xml_document doc;
        loadXml(doc, package_.part(name), name, package_.displayPath());
    }
}

std::shared_ptr<DocumentModel> DocumentModel::fromTemplate(const std::string& templatePath,
                                                           const std::string& name)
{
    // The template is opened with an empty path, so save() refuses until a name is given through
    // saveAs; every part is checked up front because the new document must be able to save.
    auto model = fromPackage(opc::Package::open(templatePath), std::string(), false);
    model->checkEveryPartSaves();
    if (model->package_.contentType(model->mainPart_) == kTemplateType)
        model->package_.setOverride(model->mainPart_, kDocumentType);
    model->name_ = name;
    // Beside its template, as a document of the template's kind: .dot gives .doc, .dotx .docx.
    std::string extension = fs::path(templatePath).extension().string();
    // ".dotx" becomes ".docx" and ".DOTM" becomes ".DOCM" (index 3 is the 't'); any other
    // non-empty extension is kept, so "Letter.dotx" with name "Doc1" proposes "Doc1.docx" in the
    // template's folder.
    if (extension.size() >= 4 && (extension.compare(0, 4, ".dot") == 0 || extension.compare(0, 4, ".DOT") == 0))
        extension[3] = extension[3] == 't' ? 'c' : 'C';
    else if (extension.empty())
        extension = ".docx";
    model->proposedPath_ = absolutePath((fs::path(templatePath).parent_path() / (name + extension)).string());
    return model;
}

std::shared_ptr<DocumentModel> DocumentModel::openForInsert(const std::string& path)
{
    // Read-only and never parsed here: the main text is only located, and parseMainInto parses it
    // into a caller's tree.
    std::shared_ptr<DocumentModel> model(new DocumentModel(opc::Package::open(path), absolutePath(path), true));
    model->locateMain();
    return model;
}

void DocumentModel::locateMain()
{
    const std::string& shown = package_.displayPath();
    const auto main = package_.relatedPart("", opc::reltype::officeDocument);
    // Strict Open XML is named only when the transitional relationship is absent.
    if (!main && package_.relatedPart("", opc::reltype::strictOfficeDocument))
        throwFileError("Il documento è in formato Strict Open XML, che non è supportato: salvarlo "
                       "in formato Word (.docx)",
                       shown);
    if (!main || !package_.hasPart(*main))
        throwFileError("Il file non è un documento Word (manca il documento principale)", shown);
    bool known = false;
    const std::string type = package_.contentType(*main);
    for (const char* t : kMainTypes)
        known = known || type == t;
    if (!known)
        throwFileError("Il file non è un documento Word (contenuto di tipo " + type + ")", shown);
    mainPart_ = *main;
    // The largest part: parsed where it lies instead of copied once more.
    mainText_ = package_.takePart(mainPart_);
    convertUtf16Part(mainText_, mainPart_, shown);
    // mainFault_ holds what checkXmlBeforeParse found; when it is set, the text is later parsed
    // from a copy so that the fault can still be worded.
    mainFault_ = checkXmlBeforeParse(mainText_, mainPart_, shown);
}

pugi::xml_node DocumentModel::checkMainStory(pugi::xml_node document) const
{
    const std::string& shown = package_.displayPath();
    // Comments or processing instructions may precede the root element; with no element at all the
    // name check below throws.
    auto root = document.first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    normalizeWordPrefix(root, mainPart_, shown);
    auto body = root.child("w:body");
    if (std::strcmp(root.name(), "w:document") != 0 || !body)
        throwFileError("Il documento è danneggiato (manca il corpo del documento)", shown);
    return body;
}

void DocumentModel::loadMain()
{
    locateMain();
    // Text that is not well-formed is parsed from a copy: its fault is still to be worded if the
    // parse refuses it.
    const auto parsed = mainFault_ ? main_.load_buffer(mainText_.data(), mainText_.size(), kParseOptions,
                                                       pugi::encoding_utf8)
                                   : main_.load_buffer_inplace(mainText_.data(), mainText_.size(), kParseOptions,
                                                               pugi::encoding_utf8);
    if (!parsed)
        refuseUnparsedXml(mainText_, mainFault_, parsed, mainPart_, package_.displayPath());
    // A text that parsed despite its fault must still give a tree that is well-formed once written
    // anew.
    if (mainFault_)
        checkTreeWrittenAnew(main_, mainPart_, package_.displayPath());
    body_ = checkMainStory(main_);
}

pugi::xml_node DocumentModel::parseMainInto(pugi::xml_node holder) const
{
    // Text that is not well-formed is taken as an open takes it: its tree as a document must be
    // well-formed written anew.
    if (mainFault_) {
        // The text is parsed alone here only to apply the same refusal as an open; that tree is
        // thrown away.
        pugi::xml_document alone;
        const auto parsed = alone.load_buffer(mainText_.data(), mainText_.size(), kParseOptions, pugi::encoding_utf8);
        if (!parsed)
            refuseUnparsedXml(mainText_, mainFault_, parsed, mainPart_, package_.displayPath());
        checkTreeWrittenAnew(alone, mainPart_, package_.displayPath());
    }
    // A declaration may only open a document: the story is parsed from after it.
    std::string_view text = mainText_;
    // Strips a UTF-8 byte order mark before looking for the declaration.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (text.starts_with("<?xml")) {
        const auto end = text.find("?>");
        // Without a closing "?>", all of the text is dropped.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    }
    const auto parsed = holder.append_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        refuseUnparsedXml(mainText_, mainFault_, parsed, mainPart_, package_.displayPath());
    // checkMainStory looks at the holder's first element, so the holder should have no element
    // child before the call; the result is the appended w:document element.
    return checkMainStory(holder).parent();
}

std::string DocumentModel::relatedPartName(const char* relType) const
{
    const auto p = package_.relatedPart(mainPart_, relType);
    // Empty when the main part has no such relationship or its target part is missing.
    return p && package_.hasPart(*p) ? *p : std::string();
}

pugi::xml_document& DocumentModel::partXml(const std::string& partName)
{
    // Each part is parsed and prefix-normalised once; the tree lives behind a unique_ptr, so the
    // returned reference stays valid while the entry is kept.
    auto it = parts_.find(partName);
    if (it != parts_.end())
        return *it->second.doc;
    auto doc = std::make_unique<pugi::xml_document>();
    loadXml(*doc, package_.part(partName), partName, package_.displayPath());
    normalizeWordPrefix(doc->document_element(), partName, package_.displayPath());
    auto& slot = parts_[partName];
    slot.doc = std::move(doc);
    return *slot.doc;
}

pugi::xml_document* DocumentModel::relatedXml(const char* relType, bool create)
{
    const std::string existing = relatedPartName(relType);
    if (!existing.empty())
        return &partXml(existing);
    if (!create)
        return nullptr;
    const NewPart* spec = nullptr;
    for (const auto& p : kNewParts)
        if (std::strcmp(p.relType, relType) == 0)
            spec = &p;
    if (!spec)
        return nullptr;

    std::string partName = spec->partName;
    // Avoids clashing names: with "word/styles.xml" taken, "word/styles2.xml" is tried, then
    // "word/styles3.xml", inserting before the last four characters ".xml".
    for (int i = 2; package_.hasPart(partName); ++i) {
        std::string base = spec->partName;
        partName = base.insert(base.size() - 4, std::to_string(i));
    }
    auto rels = package_.relationships(mainPart_);
    // The id search starts at count + 1: with five relationships it tries "rId6" and counts up
    // while an id is taken.
    int n = static_cast<int>(rels.size()) + 1;
    auto idTaken = [&](const std::string& id) {
        for (const auto& r : rels)
            if (r.id == id)
                return true;
        return false;
    };
    while (idTaken("rId" + std::to_string(n)))
        ++n;
    // For "word/document.xml" this gives "word/", so the target is written as "styles.xml"; a main
    // part at the package root gives "" (npos + 1 is 0), so the target is always relative; a part
    // in another folder gets an absolute "/…" target.
    const std::string mainDir = mainPart_.substr(0, mainPart_.find_last_of('/') + 1);
    rels.push_back({"rId" + std::to_string(n), relType,
                    partName.substr(0, mainDir.size()) == mainDir ? partName.substr(mainDir.size())
                                                                   : opc::absolutePartName(partName),
                    false});
    package_.setRelationships(mainPart_, rels);
    package_.setOverride(partName, spec->contentType);

    // The new part starts as just a declaration and its root binding w: and r:; marking it changed
    // makes the next save write it even if nothing is added.
    auto doc = std::make_unique<pugi::xml_document>();
    auto decl = doc->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    auto root = doc->append_child(spec->root);
    root.append_attribute("xmlns:w") = kWordNs;
    root.append_attribute("xmlns:r") = kRelNs;
    auto& slot = parts_[partName];
    slot.doc = std::move(doc);
    slot.changed = true;
    changed_ = true;
    ++contentGen_;
    return slot.doc.get();
}

void DocumentModel::markPartChanged(const std::string& partName)
{
    // For a part never loaded, this makes an entry with no tree; serializeChangedParts skips
    // entries without a document.
    parts_[partName].changed = true;
    changed_ = true;
    ++contentGen_;
}

const FormFieldIndex& DocumentModel::fields()
{
    // The field index is rebuilt only when fieldGen_ has moved since the last build.
    if (indexedGen_ != fieldGen_) {
        fieldIndex_.build(body());
        indexedGen_ = fieldGen_;
    }
    return fieldIndex_;
}

const RowList& DocumentModel::rowsOf(pugi::xml_node table)
{
    // Any structural change drops every cached row list; lists are keyed by the table node's
    // internal object and gathered on first request.
    if (rowsGen_ != structureGen_) {
        rowCache_.clear();
        rowsGen_ = structureGen_;
    }
    auto [it, inserted] = rowCache_.try_emplace(table.internal_object());
    if (inserted)
        collectChildren(table, "w:tr", it->second);
    return it->second;
}

const std::vector<pugi::xml_node>& DocumentModel::topLevelTables()
{
    // Tables directly in the body, including those inside w:sdt or w:customXml wrappers.
    if (tablesGen_ != structureGen_) {
        tables_.clear();
        collectChildren(body(), "w:tbl", tables_);
        tablesGen_ = structureGen_;
    }
    return tables_;
}

int DocumentModel::bookmarkIdCeiling()
{
    if (!bookmarkCeiling_) {
        // Highest w:id of any w:bookmarkStart in the body (a non-numeric id reads as 0); computed
        // once, afterwards only raised through raiseBookmarkIdCeiling and never reset by the touch
        // methods.
        int max = 0;
        for (auto n = body_.first_child(); n; n = nextInOrder(n, body_))
            if (std::strcmp(n.name(), "w:bookmarkStart") == 0)
                max = std::max(max, n.attribute("w:id").as_int());
        bookmarkCeiling_ = max;
    }
    return *bookmarkCeiling_;
}

void DocumentModel::raiseBookmarkIdCeiling(int id)
{
    bookmarkCeiling_ = std::max(bookmarkIdCeiling(), id);
}

void DocumentModel::touchContent()
{
    // The touch methods nest: touchContent < touchFields < touchStructure < touchRemoval, each
    // bumping its own counter and every one below it.
    changed_ = true;
    mainChanged_ = true;
    ++contentGen_;
}

// Every edit that may add, remove or move a field character comes here.
void DocumentModel::touchFields()
{
    touchContent();
    ++fieldGen_;
}

void DocumentModel::touchStructure()
{
    touchFields();
    ++structureGen_;
}

void DocumentModel::rowInserted(pugi::xml_node table, std::size_t index, pugi::xml_node row)
{
    // Only the field generation moves, so the row and table caches survive; the cached list for
    // this table is patched in place.
    touchFields();
    auto it = rowCache_.find(table.internal_object());
    if (rowsGen_ != structureGen_ || it == rowCache_.end())
        return; // gathered afresh on next use
    auto& rows = it->second;
    // The index is clamped, so index 10 into three cached rows appends the row at the end.
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(index, rows.size())), row);
}

void DocumentModel::touchRemoval()
{
    touchStructure();
    ++removalGen_;
}

void DocumentModel::serializeChangedParts(const std::string& target)
{
    // What is written must be XML that other programs read, by the rule every part passed when
    // it was read: anything that got into the tree since stops the save before a byte is written.
    auto written = [&](const pugi::xml_document& doc, const std::string& partName, std::size_t sizeHint) {
        std::string xml = saveXml(doc, sizeHint);
        checkXmlToWrite(xml, partName, target);
        return xml;
    };
    if (mainChanged_)
        package_.setPart(mainPart_, written(main_, mainPart_, mainText_.size()));
    for (auto& [name, part] : parts_)
        if (part.changed && part.doc)
            package_.setPart(name, written(*part.doc, name, 0));
}

void DocumentModel::saveAs(const std::string& path)
{
    const std::string target = absolutePath(path);
    std::error_code ec;
    // The file counts as its own when the paths match or name the same file; an error from
    // fs::equivalent leaves it counted as another file.
    const bool ownFile = !path_.empty() && (target == path_ || fs::equivalent(target, path_, ec));
    if (ownFile) {
        if (const std::string refusal = inPlaceSaveRefusal(); !refusal.empty())
            throw WordError(refusal);
    }
    serializeChangedParts(target);
    // What is saved must open again, under the bounds of an open.
    package_.saveAs(target, opc::Limits{});
    mainChanged_ = false;
    for (auto& [name, part] : parts_)
        part.changed = false;
    // Recovery copies for both the old and the new path are dropped.
    discardRecoveryCopy(path_);
    discardRecoveryCopy(target);
    ownsRecoveryCopy_ = false;
    // Saved elsewhere, the document no longer holds the file it was opened from.
    if (!ownFile)
        owner_.reset();
    readOnlyNotice_.clear();
    path_ = target;
    name_ = baseName(target);
    readOnly_ = false;
    changed_ = false;
    // A new stamp, so the next in-place save compares against the file just written.
    stamp_ = fileStamp(target);
}

std::string DocumentModel::inPlaceSaveRefusal() const
{
    // An empty result allows the save. A read-only document is refused first; a file whose current
    // stamp differs from the one taken at open or at the last save is refused next.
    if (path_.empty())
        return {};
    const std::string file = " \"" + path_ + "\"";
    if (readOnly_)
        return "Il documento è aperto in sola lettura: impossibile salvarlo con lo stesso nome."
               " Il file" + file + " resta com'era; le modifiche si possono salvare con un altro nome";
    // A file removed meanwhile is not replaced by the save, only written again.
    if (const auto now = fileStamp(path_); now && now != stamp_)
        return "Il file" + file + " è stato modificato da un altro programma dopo l'apertura:"
               " per non perdere quelle modifiche non viene sovrascritto; le proprie si possono"
               " salvare con un altro nome";
    return {};
}

void DocumentModel::holdReadOnly(std::string notice)
{
    // Later in-place saves are refused with the read-only text, and the hold on the file is
    // dropped.
    readOnly_ = true;
    readOnlyNotice_ = std::move(notice);
    owner_.reset();
}

std::optional<FileStamp> fileStamp(const std::string& path)
{
    struct stat st {};
    // A file that cannot be stat'ed yields no stamp. Device, inode, size and modification time to
    // the nanosecond are kept, so a change in any of them makes two stamps differ.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                     static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                     static_cast<long long>(st.st_mtim.tv_nsec)};
}

void DocumentModel::markClosed()
{
    // The recovery copy is removed only when there are unsaved changes and this model owns it.
    if (changed_ && ownsRecoveryCopy_)
        discardRecoveryCopy(path_);
    owner_.reset();
    closed_ = true;
}

std::string DocumentModel::packageBytes()
{
    // Changed parts are serialised into the package with path_ named in errors, but change flags
    // stay set and no bounds are applied to the bytes.
    serializeChangedParts(path_);
    return package_.toBytes();
}

void DocumentModel::save()
{
    // Only saveAs can give a document that was never saved (one made from a template) a path.
    if (path_.empty())
        throw WordError("Il documento \"" + name_ + "\" non è mai stato salvato: occorre "
                        "indicare un nome di file");
    saveAs(path_);
}

} // namespace wordauto::detail
