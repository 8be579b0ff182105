/*
 * Opens, edits and saves a zip package of parts, as used by Word documents, through libzip.
 * Opening reads the file's bytes, checks part names, sizes, encryption and repeats against Limits,
 * and keeps each part as an Entry that is inflated on first read and cached. Edits replace an
 * entry's content and mark it modified; the content types live as a parsed pugixml tree with
 * lookup maps and reach their part only through flushContentTypes, which every read and save calls
 * first. A save verifies each untouched stored part, decides per part whether to copy the stored
 * entry or write text, checks the bounds an open applies, then builds a new zip in memory.
 * Relationship parts are parsed on demand, small untouched ones going through
 * rememberedRelationships keyed by their stored form.
 */
#include "wordauto/opc/package.h"

#include "runtime/ascii_case.h"
#include "runtime/file_read.h"
#include "wordauto/keyed_hash.h"
#include "wordauto/opc/relationships_memo.h"
#include "wordauto/word_error.h"
#include "wordauto/oxml/xml_markup.h"
#include "wordauto/oxml/xml_text.h"
#include "wordauto/oxml/xml_util.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <deque>
#include <sstream>
#include <unordered_map>


namespace wordauto::opc {

namespace {

// Kept without a leading slash, as entry names are, so find locates it among the parts.
constexpr const char* kContentTypesPart = "[Content_Types].xml";
constexpr const char* kContentTypesNs =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kRelationshipsNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// A fixed DOS-epoch time for parts we write, so the same content gives the same file.
constexpr std::time_t kPartTime = 315532800; // 1980-01-01

// Every case-insensitive lookup key of this file is built through this ASCII lower-casing.
std::string lower(std::string_view s) { return vendrik::asciiLower(s); }

// The extension after the last dot of the last segment, lower-cased: "word/media/a.PNG" gives
// "png", while "a.b/c" and "file." give an empty string.
std::string extensionOf(const std::string& partName)
{
    const auto slash = partName.find_last_of('/');
    const auto dot = partName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return lower(partName.substr(dot + 1));
}

// An empty source means the package's own relationships; otherwise a _rels folder beside the part:
// "word/document.xml" gives "word/_rels/document.xml.rels".
std::string relsPartFor(const std::string& sourcePart)
{
    if (sourcePart.empty())
        return "_rels/.rels";
    const auto slash = sourcePart.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : sourcePart.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? sourcePart : sourcePart.substr(slash + 1);
    return dir + "_rels/" + file + ".rels";
}

// Why a zip entry's name is not a part name a package may hold, or null when it is one: no
// leading slash, no backslash, no control character, no empty, "." or ".." segment. Unzip
// tools would otherwise write such parts outside their folder, or read them as other parts.
const char* partNameFault(std::string_view name)
{
    // Each cause is an Italian phrase that fromBytes appends to the part's shown name.
    if (name.empty())
        return "è vuoto";
    if (name.front() == '/')
        return "inizia con una barra";
    for (const unsigned char c : name) {
        if (c == '\\')
            return "contiene una barra rovesciata";
        if (c < 0x20 || c == 0x7F)
            return "contiene un carattere di controllo";
    }
    // The loop runs up to size() inclusive, so a trailing slash yields a final empty segment:
    // "word//a.xml" fails on its empty middle segment, "word/" on its empty end.
    for (std::size_t start = 0; start <= name.size();) {
        const auto end = std::min(name.find('/', start), name.size());
        const auto segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return "contiene un segmento vuoto, \".\" o \"..\"";
        start = end + 1;
    }
    return nullptr;
}

// Whole megabytes, rounded down: 1.5 MB shows as "1 MB".
std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// The name as a message can show it: a control character stands as "?".
std::string shownName(std::string name)
{
    // Only bytes below 0x20 and 0x7F change; bytes of multibyte UTF-8 pass unchanged.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return name;
}

// Reads `length` bytes at `at` as an unsigned little-endian number; the caller keeps them inside
// `bytes`. Bytes 0x34 0x12 give 0x1234.
std::uint64_t littleEndian(std::string_view bytes, std::size_t at, int length)
{
    std::uint64_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Where the central directory starts and how many entries it holds, as its end records say;
// nothing when they cannot be found.
std::optional<std::pair<std::uint64_t, std::uint64_t>> centralDirectory(std::string_view zip)
{
    // The end record is 22 bytes and may be followed by a comment of up to 0xFFFF bytes, so the
    // search runs backward from the last place the record fits down to `lowest`.
    constexpr std::size_t kEndRecord = 22;
    constexpr std::size_t kLongestComment = 0xFFFF;
    if (zip.size() < kEndRecord)
        return std::nullopt;
    const std::size_t lowest = zip.size() > kEndRecord + kLongestComment
                                   ? zip.size() - kEndRecord - kLongestComment : 0;
    std::size_t end = zip.size() - kEndRecord;
    // Byte-by-byte backward search, so the match nearest the file's end wins.
    while (zip.substr(end, 4) != "PK\x05\x06") {
        if (end == lowest)
            return std::nullopt;
        --end;
    }
    // The directory's offset is the record's 4 bytes at 16 and the entry count its 2 bytes at 10.
    std::uint64_t offset = littleEndian(zip, end + 16, 4);
    std::uint64_t count = littleEndian(zip, end + 10, 2);
    // When a 20-byte locator sits right before the end record and points at a 64-bit record that
    // fits in the file, that record's 8-byte count and offset replace the short ones.
    if (end >= 20 && zip.substr(end - 20, 4) == "PK\x06\x07") {
        const std::uint64_t at = littleEndian(zip, end - 12, 8);
        if (zip.size() >= 56 && at <= zip.size() - 56 && zip.substr(at, 4) == "PK\x06\x06") {
            count = littleEndian(zip, at + 32, 8);
            offset = littleEndian(zip, at + 48, 8);
        }
    }
    // Neither value is checked against the file here; centralNameHoldsNul checks each step of its
    // walk.
    return std::make_pair(offset, count);
}

// libzip hands a name holding a NUL byte over with a space in its place, where other readers
// end the name: the central directory is walked here for that byte alone.
bool centralNameHoldsNul(std::string_view zip)
{
    const auto directory = centralDirectory(zip);
    // Without an end record the answer is false, and libzip's own open decides.
    if (!directory)
        return false;
    auto [at, count] = *directory;
    constexpr std::size_t kHeader = 46;
    // Walks at most `count` headers, each needing its 46 fixed bytes inside the file and its
    // signature; the first mismatch ends the walk with false.
    for (std::uint64_t i = 0; i < count && at <= zip.size() && zip.size() - at >= kHeader
                              && zip.substr(at, 4) == "PK\x01\x02";
         ++i) {
        const std::uint64_t nameLength = littleEndian(zip, at + 28, 2);
        // A name running past the file's end also ends the walk with false.
        if (zip.size() - at - kHeader < nameLength)
            return false;
        if (zip.substr(at + kHeader, nameLength).find('\0') != std::string_view::npos)
            return true;
        // The next header follows the name plus the extra field and comment, whose lengths sit at
        // 30 and 32.
        at += kHeader + nameLength + littleEndian(zip, at + 30, 2) + littleEndian(zip, at + 32, 2);
    }
    return false;
}

// Discards rather than closes: the reader is opened read-only and nothing is written back.
struct ZipCloser {
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

std::string xmlToString(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // Saved raw, with no indentation, as UTF-8.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

} // namespace

// Adds the leading slash that override part names carry: "word/document.xml" becomes
// "/word/document.xml".
std::string absolutePartName(const std::string& partName)
{
    std::string out;
    out.reserve(partName.size() + 1);
    out.push_back('/');
    out.append(partName);
    return out;
}

// State behind Package: the original bytes and the libzip reader over them, the entries in package
// order with a lower-case index, the limits, and the parsed content types.
struct Package::Impl {
    struct Entry {
        std::string name;
        // Never set for a part made here; reads from the zip need it.
        std::optional<zip_uint64_t> zipIndex; // set while the part is the original one
        // Mutable so const reads can cache inflated bytes; empty while nothing is cached.
        mutable std::optional<std::string> content;
        mutable bool verified = false; // inflated once whole: its data and CRC are sound
        // Set by every setContent; a modified part is written from its content on save rather than
        // copied.
        bool modified = false;
    };

    Limits limits;
    std::string displayPath;
    // Declared before `reader`, so it is destroyed after it: the zip source reads these bytes in
    // place.
    std::string original;                    // the file's bytes, backing `reader`
    ZipPtr reader;
    std::vector<Entry> entries;              // package order
    // Lower-cased names to indices into entries; an erase shifts the indices and needs reindex.
    std::unordered_map<std::string, std::size_t, detail::KeyedNameHash> byLowerName;
    // Bytes inflated into the cache so far, held against maxTotalBytes while parts are read.
    mutable std::size_t inflatedTotal = 0;
    // Set while the contentTypes tree is newer than the text of its part.
    mutable bool contentTypesStale = false;

    pugi::xml_document contentTypes;
    // The content types' entries by part name ("/word/document.xml") and by extension, both in
    // lower case, the first entry of a name winning as in a scan: a package may hold as many
    // overrides as parts, and every part's type is asked for.
    std::unordered_map<std::string, pugi::xml_node, detail::KeyedNameHash> overrides;
    // Keys are lower-cased extensions without the dot.
    std::unordered_map<std::string, pugi::xml_node, detail::KeyedNameHash> defaults;

    // An override for the part wins, then the default for its extension; neither gives an empty
    // string. Both lookups lower-case the name.
    std::string typeOf(const std::string& partName) const
    {
        const auto o = overrides.find(absolutePartName(lower(partName)));
        if (o != overrides.end())
            return o->second.attribute("ContentType").value();
        const auto d = defaults.find(extensionOf(partName));
        return d == defaults.end() ? std::string() : d->second.attribute("ContentType").value();
    }

    // emplace keeps the first node for a repeated key. Every change that adds or removes nodes
    // needs this rerun, as the maps hold node handles.
    void indexContentTypes()
    {
        overrides.clear();
        defaults.clear();
        const auto types = contentTypes.child("Types");
        for (auto o : types.children("Override"))
            overrides.emplace(lower(o.attribute("PartName").value()), o);
        for (auto d : types.children("Default"))
            defaults.emplace(lower(d.attribute("Extension").value()), d);
    }

    // Case-insensitive: "Word/Document.xml" finds "word/document.xml".
    Entry* find(const std::string& name)
    {
        auto it = byLowerName.find(lower(name));
        return it == byLowerName.end() ? nullptr : &entries[it->second];
    }
    const Entry* find(const std::string& name) const
    {
        // Reuses the non-const lookup, which changes nothing.
        return const_cast<Impl*>(this)->find(name);
    }

    // Rebuilds every index after an erase shifts the entries.
    void reindex()
    {
        byLowerName.clear();
        for (std::size_t i = 0; i < entries.size(); ++i)
            byLowerName.emplace(lower(entries[i].name), i);
    }

    // These throw through throwFileError with the display path; [[noreturn]] lets callers use them
    // where a value would otherwise follow.
    [[noreturn]] void damaged(const std::string& what) const
    {
        throwFileError("Il documento è danneggiato (" + what + ")", displayPath);
    }

    [[noreturn]] void damagedPart(const Entry& e, const std::string& cause) const
    {
        damaged("parte " + e.name + ": " + cause);
    }

    [[noreturn]] void tooLarge(const Entry& e) const
    {
        throwFileError("Il documento contiene una parte troppo grande (" + e.name + ")", displayPath);
    }

    // What libzip's error on reading a part means to the user.
    static std::string readFault(int zipError)
    {
        switch (zipError) {
        case ZIP_ER_COMPNOTSUPP:
            return "compressa con un metodo non supportato";
        case ZIP_ER_CRC:
            return "il codice di controllo (CRC) non corrisponde ai dati";
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
            return "cifrata";
        default:
            return "dati compressi non validi";
        }
    }

    // Reads the part through as the zip stores it, as a save that copies it must: its method,
    // compressed data and CRC, and its real size against the declared one and the limits. The
    // bytes are kept in `data` when given. Throws WordError naming the part and the cause.
    void readThrough(const Entry& e, std::string* data) const
    {
        // The declared size is checked before inflating, so a part claiming too much is refused
        // without reading it.
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(reader.get(), *e.zipIndex, 0, &st) != 0)
            damagedPart(e, "voce dell'archivio illeggibile");
        const bool declared = st.valid & ZIP_STAT_SIZE;
        if (declared && st.size > limits.maxPartBytes)
            tooLarge(e);
        zip_file_t* zf = zip_fopen_index(reader.get(), *e.zipIndex, 0);
        if (!zf)
            damagedPart(e, readFault(zip_error_code_zip(zip_get_error(reader.get()))));
        // Reserves only when keeping the bytes and the size is declared, which by then is within
        // maxPartBytes.
        if (data && declared)
            data->reserve(static_cast<std::size_t>(st.size));
        char buf[65536];
        std::size_t total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buf, sizeof buf);
            if (n < 0) {
                const int fault = zip_error_code_zip(zip_file_get_error(zf));
                zip_fclose(zf);
                damagedPart(e, readFault(fault));
            }
            if (n == 0)
                break;
            total += static_cast<std::size_t>(n);
            // The declared size may lie: the bounds are kept on what actually inflates.
            if (total > limits.maxPartBytes) {
                zip_fclose(zf);
                tooLarge(e);
            }
            // The total is checked only when the bytes are kept, the only read that adds to
            // inflatedTotal.
            if (data && inflatedTotal + total > limits.maxTotalBytes) {
                zip_fclose(zf);
                throwFileError("Il documento supera la dimensione massima consentita", displayPath);
            }
            if (data)
                data->append(buf, static_cast<std::size_t>(n));
        }
        // An error zip_fclose reports after the last read also refuses the part.
        if (zip_fclose(zf) != 0)
            damagedPart(e, "dati compressi non validi");
        // The declared sizes are what the open bounds the package by.
        if (declared && total != st.size)
            damagedPart(e, "dimensione dichiarata di " + std::to_string(st.size)
                               + " byte, reale di " + std::to_string(total) + " byte");
        // verifyStored then skips this part; the field is mutable, so a const read can set it.
        e.verified = true;
    }

    // A part is inflated once while its content stays cached; after takePart drops the cache, a
    // later read inflates again and adds to inflatedTotal again.
    const std::string& inflate(const Entry& e) const
    {
        if (e.content)
            return *e.content;
        std::string data;
        readThrough(e, &data);
        inflatedTotal += data.size();
        e.content = std::move(data);
        return *e.content;
    }

    // An XML part a conforming reader might not read as it is stored, written anew from its
    // parsed tree; nothing for a part that can be copied as it is. Throws when neither can.
    std::optional<std::string> writtenAnew(const Entry& e) const
    {
        std::string converted;
        const std::string& stored = inflate(e);
        // The view may point into `converted`; the flag passed next says whether the text was
        // converted from the stored bytes.
        const std::string_view text = detail::utf8PartText(stored, converted, e.name, displayPath);
        return detail::xmlPartToWrite(text, text.data() != stored.data(), e.name, displayPath);
    }

    // A part copied into a saved file as it is stored must be sound.
    void verifyStored(const Entry& e) const
    {
        // Only parts not yet read through are read, without keeping their bytes.
        if (!e.verified)
            readThrough(e, nullptr);
    }

    // The part as the zip stores it, for parts small enough to be worth comparing whole;
    // nothing for parts set since or that cannot be read so (the normal read says why).
    std::optional<StoredPart> stored(const Entry& e) const
    {
        // Only parts of at most 64 KiB compressed, whose stat gives size, compressed size, CRC and
        // method, are returned; any failure gives nothing.
        constexpr zip_uint64_t kLargestCompared = 64 * 1024;
        if (!e.zipIndex || e.modified)
            return std::nullopt;
        zip_stat_t st;
        zip_stat_init(&st);
        constexpr auto kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        if (zip_stat_index(reader.get(), *e.zipIndex, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded
            || st.comp_size > kLargestCompared)
            return std::nullopt;
        // ZIP_FL_COMPRESSED reads the stored compressed bytes, not the inflated ones.
        zip_file_t* zf = zip_fopen_index(reader.get(), *e.zipIndex, ZIP_FL_COMPRESSED);
        if (!zf)
            return std::nullopt;
        StoredPart part;
        part.compressed.resize(static_cast<std::size_t>(st.comp_size));
        const zip_int64_t n = zip_fread(zf, part.compressed.data(), st.comp_size);
        // The part counts only when every compressed byte was read and the close succeeded.
        const bool whole = zip_fclose(zf) == 0 && n == static_cast<zip_int64_t>(st.comp_size);
        if (!whole)
            return std::nullopt;
        part.crc = st.crc;
        part.method = st.comp_method;
        part.size = st.size;
        return part;
    }

    // The part's text as UTF-8, once it is known to be well-formed or its fault one a lenient
    // parse may take: then `fault` holds it, and the tree parsed from it must be checked.
    std::string_view checkedXml(const std::string& xml, const std::string& partName,
                                std::string& converted, std::optional<detail::XmlFault>& fault) const
    {
        const std::string_view utf8 = detail::utf8PartText(xml, converted, partName, displayPath);
        fault = detail::checkXmlBeforeParse(utf8, partName, displayPath);
        // The returned view may point into `converted`, which the caller keeps alive as long as it
        // uses the view.
        return utf8;
    }

    void loadContentTypes()
    {
        // A package without content types is refused as not being a Word document.
        const Entry* e = find(kContentTypesPart);
        if (!e)
            throwFileError("Il file non è un documento Word (manca l'elenco dei tipi di contenuto)",
                           displayPath);
        std::string converted;
        std::optional<detail::XmlFault> fault;
        const std::string_view xml = checkedXml(inflate(*e), kContentTypesPart, converted, fault);
        // Parsed as every part is, so that the tree judged here is the one a save would write.
        if (!contentTypes.load_buffer(xml.data(), xml.size(), detail::kParseOptions, pugi::encoding_utf8)
            || !contentTypes.child("Types"))
            damaged("elenco dei tipi di contenuto non valido");
        // A fault the lenient parse took still needs the parsed tree checked as a save would write
        // it.
        if (fault)
            detail::checkTreeWrittenAnew(contentTypes, kContentTypesPart, displayPath);
        indexContentTypes();
    }

    // Written out when next read or saved: a merge sets a type for part after part.
    void storeContentTypes()
    {
        // Creates an empty part when none exists so flushContentTypes finds one; the text itself
        // is written only when flushed.
        if (!find(kContentTypesPart))
            setContent(kContentTypesPart, std::string());
        Entry* e = find(kContentTypesPart);
        e->modified = true;
        contentTypesStale = true;
    }

    void flushContentTypes() const
    {
        // part, takePart and toBytes call this first, so reads and saves see the tree's latest
        // state.
        if (!contentTypesStale)
            return;
        find(kContentTypesPart)->content = xmlToString(contentTypes);
        contentTypesStale = false;
    }

    // What the save writes of each part: its text when written here, null when its stored
    // bytes are copied. Decided before the zip is made, as it may refuse the save: XML parts a
    // conforming reader might not read as they are stored are written anew.
    std::vector<const std::string*> partsToWrite(std::deque<std::string>& rewritten) const
    {
        // Modified or new parts point at their content, inflating when none is cached; untouched
        // XML parts point into `rewritten` when writtenAnew returns text; all others stay null and
        // are copied raw. A deque keeps earlier strings at their addresses while more are added.
        std::vector<const std::string*> data(entries.size(), nullptr);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            if (e.modified || !e.zipIndex)
                data[i] = e.content ? &*e.content : &inflate(e);
            else if (detail::isXmlPart(e.name, typeOf(e.name)))
                if (auto text = writtenAnew(e))
                    data[i] = &rewritten.emplace_back(std::move(*text));
        }
        return data;
    }

    // A save never writes what an open refuses: the bounds of an open, checked on what is
    // about to be written (a stored part's declared size was checked against its real one).
    void checkWithinLimits(const std::vector<const std::string*>& data, const Limits& bounds) const
    {
        // Each refusal throws WordError whose message ends with "che si può aprire", naming the
        // bound an open applies.
        auto refuse = [](const std::string& what) {
            throw WordError("Impossibile salvare il documento: " + what + " che si può aprire");
        };
        if (entries.size() > bounds.maxParts)
            refuse("conterrebbe " + std::to_string(entries.size()) + " parti, oltre il limite di "
                   + std::to_string(bounds.maxParts));
        std::size_t total = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Parts copied raw count with their declared uncompressed size.
            const std::size_t size = data[i] ? data[i]->size() : storedSize(entries[i]);
            if (size > bounds.maxPartBytes)
                refuse("la parte " + entries[i].name + " supererebbe la dimensione massima di "
                       + megabytes(bounds.maxPartBytes));
            total += size;
        }
        if (total > bounds.maxTotalBytes)
            refuse("le sue parti supererebbero insieme la dimensione massima di "
                   + megabytes(bounds.maxTotalBytes));
    }

    // Called only for parts with a zipIndex: those are the only ones partsToWrite leaves null.
    std::size_t storedSize(const Entry& e) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(reader.get(), *e.zipIndex, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            damagedPart(e, "voce dell'archivio illeggibile");
        return static_cast<std::size_t>(st.size);
    }

    // The parts as zip bytes: `data` as partsToWrite gives it.
    std::string zipped(const std::vector<const std::string*>& data) const
    {
    zip_error_t err;
        zip_error_init(&err);
        // A growable in-memory source; zip_source_keep adds a reference so it survives zip_close
        // and its bytes can be read back afterwards.
        zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
        if (!out)
            throw std::bad_alloc();
        zip_source_keep(out);
        zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
        if (!z) {
            zip_source_free(out);
            throw WordError("Impossibile preparare il documento per il salvataggio");
        }
        // Discards the unfinished archive and drops the kept reference before throwing.
        auto fail = [&](const std::string& what) {
            zip_discard(z);
            zip_source_free(out);
            throw WordError("Impossibile preparare il documento per il salvataggio (" + what + ")");
        };
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            zip_source_t* s = nullptr;
            const std::string* text = data[i];
            const bool copyRaw = !text;
            if (copyRaw)
                s = zip_source_zip(z, reader.get(), *e.zipIndex, 0, 0, -1);
            else
                s = zip_source_buffer(z, text->data(), text->size(), 0);
            if (!s)
                fail(e.name);
            const zip_int64_t idx = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
            if (idx < 0) {
                // After a failed add the source is still the caller's to free.
                zip_source_free(s);
                fail(e.name);
            }
            if (!copyRaw) {
                // Fast compression: parts written here are rewritten often (result documents) and stay small.
                zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 1);
                // A fixed time for written parts, so the same content gives the same bytes.
                zip_file_set_mtime(z, static_cast<zip_uint64_t>(idx), kPartTime, 0);
            }
        }
        // zip_close writes the whole archive into `out`; only then can it be read back.
        if (zip_close(z) != 0)
            fail("compressione non riuscita");

        std::string bytes;
        bool ok = zip_source_open(out) == 0;
        if (ok) {
            // The size comes from seeking to the end; the bytes are then read from the start in
            // one call.
            ok = zip_source_seek(out, 0, SEEK_END) == 0;
            const zip_int64_t size = ok ? zip_source_tell(out) : -1;
            ok = ok && size >= 0 && zip_source_seek(out, 0, SEEK_SET) == 0;
            if (ok) {
                bytes.resize(static_cast<std::size_t>(size));
                ok = zip_source_read(out, bytes.data(), bytes.size()) == size;
            }
            zip_source_close(out);
        }
        zip_source_free(out);
        if (!ok)
            throw WordError("Impossibile preparare il documento per il salvataggio");
        return bytes;
    }

    void setContent(const std::string& name, std::string content)
    {
        // An existing part, found case-insensitively, keeps its stored name and zipIndex; modified
        // makes the save write its content. A new part is appended with no zipIndex.
        if (Entry* e = find(name)) {
            e->content = std::move(content);
            e->modified = true;
            return;
        }
        Entry e;
        e.name = name;
        e.content = std::move(content);
        e.modified = true;
        entries.push_back(std::move(e));
        byLowerName.emplace(lower(name), entries.size() - 1);
    }
};

// Defined here, where Impl is complete, as unique_ptr<Impl> needs for moves and destruction.
Package::Package(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;
Package::~Package() = default;

Package Package::open(const std::string& path, const Limits& limits)
{
    // readRegularFile bounds the file by maxFileBytes; Changed and System share the generic
    // message with the read's cause.
    vendrik::FileRead read = vendrik::readRegularFile(path, limits.maxFileBytes);
    switch (read.fault) {
    case vendrik::ReadFault::None:
        return fromBytes(std::move(read.bytes), path, limits);
    case vendrik::ReadFault::Missing:
        throwFileError("Il file non esiste", path);
    case vendrik::ReadFault::Folder:
        throwFileError("Il percorso indica una cartella, non un documento", path);
    case vendrik::ReadFault::Special:
        throwFileError("Il percorso non indica un documento ma un file speciale (FIFO, dispositivo o socket)",
                       path);
    case vendrik::ReadFault::TooLarge:
        throwFileError("Il file supera la dimensione massima consentita", path);
    case vendrik::ReadFault::Changed:
    case vendrik::ReadFault::System:
        break;
    }
    throwFileError("Impossibile leggere il file (" + read.cause + ")", path);
}

// Later reads, verifies and saves use the new limits; what was checked at open is not checked
// again.
void Package::setLimits(const Limits& limits) { impl_->limits = limits; }

Package Package::fromBytes(std::string bytes, const std::string& displayPath, const Limits& limits)
{
    static const unsigned char ole2[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // Checked before the zip test, so such a file gets its own message.
    if (bytes.size() >= sizeof ole2 && std::memcmp(bytes.data(), ole2, sizeof ole2) == 0)
        throwFileError("Il file è un documento Word 97-2003 (formato binario), non supportato: "
                       "salvarlo in formato Word (.docx)",
                       displayPath);
    // Anything under 4 bytes or not starting with "PK" is refused before libzip sees it.
    if (bytes.size() < 4 || bytes.compare(0, 2, "PK") != 0)
        throwFileError("Il file non è un documento Word (formato non riconosciuto)", displayPath);
    if (bytes.size() > limits.maxFileBytes)
        throwFileError("Il file supera la dimensione massima consentita", displayPath);

    auto impl = std::make_unique<Impl>();
    impl->limits = limits;
    impl->displayPath = displayPath;
    // `original` owns the bytes the zip source reads in place.
    impl->original = std::move(bytes);

    zip_error_t err;
    zip_error_init(&err);
    // freep 0: the source borrows impl->original and never frees it.
    zip_source_t* src =
        zip_source_buffer_create(impl->original.data(), impl->original.size(), 0, &err);
    if (!src)
        throw std::bad_alloc();
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!z) {
        // After a failed open the source is still the caller's to free.
        zip_source_free(src);
        zip_error_fini(&err);
        impl->damaged("archivio non valido");
    }
    impl->reader.reset(z);

    const zip_int64_t count = zip_get_num_entries(z, 0);
    // The entry count is bounded by maxParts before any entry is read.
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxParts)
        impl->damaged("troppe parti");
    std::size_t declaredTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t zs;
        zip_stat_init(&zs);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &zs) != 0 || !(zs.valid & ZIP_STAT_NAME))
            impl->damaged("voce dell'archivio illeggibile");
        if ((zs.valid & ZIP_STAT_ENCRYPTION_METHOD) && zs.encryption_method != ZIP_EM_NONE)
            throwFileError("Il documento è cifrato e non può essere aperto", displayPath);
        std::string name = zs.name;
        if (name.empty() || name.back() == '/')
            continue; // folder entries written by some zip tools
        // Declared sizes bound the open up front; readThrough later holds each part's real size to
        // its declared one.
        if (zs.valid & ZIP_STAT_SIZE) {
            if (zs.size > limits.maxPartBytes)
                throwFileError("Il documento contiene una parte troppo grande (" + name + ")",
                               displayPath);
            declaredTotal += static_cast<std::size_t>(zs.size);
            if (declaredTotal > limits.maxTotalBytes)
                throwFileError("Il documento supera la dimensione massima consentita", displayPath);
        }
        // libzip converts a name not flagged as UTF-8 from code page 437, control bytes into
        // pictures: the grammar holds for the name as stored too.
        const char* stored = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // Both libzip's converted name and the name as stored must pass.
        const char* fault = partNameFault(name);
        if (!fault && stored)
            fault = partNameFault(stored);
        if (fault)
            impl->damaged("nome di parte non valido: " + shownName(stored ? stored : name) + " "
                          + fault);
        // Names that differ only in ASCII case count as repeats, since find ignores case.
        if (impl->find(name))
            impl->damaged("parte " + name + " ripetuta");
        Impl::Entry e;
        e.name = std::move(name);
        e.zipIndex = static_cast<zip_uint64_t>(i);
        impl->entries.push_back(std::move(e));
        impl->byLowerName.emplace(lower(impl->entries.back().name), impl->entries.size() - 1);
    }
    // Walked after every entry is listed; a NUL anywhere in a stored name refuses the file.
    if (centralNameHoldsNul(impl->original))
        impl->damaged("nome di parte non valido: contiene un carattere nullo");
    // Content types load last, once every part can be found.
    impl->loadContentTypes();
    return Package(std::move(impl));
}

Package Package::createEmpty()
{
    auto impl = std::make_unique<Impl>();
    impl->displayPath = "";
    // A new package's content types: defaults for the rels and xml extensions and a declaration,
    // left stale so the part's text is written when first read or saved.
    auto types = impl->contentTypes.append_child("Types");
    types.append_attribute("xmlns") = kContentTypesNs;
    auto d1 = types.append_child("Default");
    d1.append_attribute("Extension") = "rels";
    d1.append_attribute("ContentType") = "application/vnd.openxmlformats-package.relationships+xml";
    auto d2 = types.append_child("Default");
    d2.append_attribute("Extension") = "xml";
    d2.append_attribute("ContentType") = "application/xml";
    auto decl = impl->contentTypes.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    impl->indexContentTypes();
    impl->storeContentTypes();
    return Package(std::move(impl));
}

bool Package::hasPart(const std::string& name) const { return impl_->find(name) != nullptr; }

const std::string& Package::part(const std::string& name) const
{
    // Flushed first, so reading the content types part gives the tree's latest state.
    impl_->flushContentTypes();
    const Impl::Entry* e = impl_->find(name);
    if (!e)
        impl_->damaged("manca la parte " + name);
    return impl_->inflate(*e);
}

// Moves the cached bytes out. An untouched stored part drops its cache, so the zip stays its
// source; a part made or changed here keeps a copy, its only one.
std::string Package::takePart(const std::string& name)
{
    impl_->flushContentTypes();
    Impl::Entry* e = impl_->find(name);
    if (!e)
        impl_->damaged("manca la parte " + name);
    impl_->inflate(*e);
    std::string content = std::move(*e->content);
    if (e->zipIndex && !e->modified)
        e->content.reset();
    else
        e->content = content; // a part made here has no other copy
    return content;
}

void Package::setPart(const std::string& name, std::string content)
{
    impl_->setContent(name, std::move(content));
    // Writing the content types part reparses the tree and its maps; stale is cleared because the
    // part's text is now the newer side.
    if (lower(name) == lower(kContentTypesPart)) {
        const std::string& xml = *impl_->find(name)->content;
        impl_->contentTypes.load_buffer(xml.data(), xml.size(), detail::kParseOptions, pugi::encoding_utf8);
        impl_->indexContentTypes();
        impl_->contentTypesStale = false;
    }
}

// An unknown name does nothing. The entry is erased and indices rebuilt, then every override
// naming the part, compared in lower case, is removed and the content types marked for writing.
void Package::removePart(const std::string& name)
{
    auto it = impl_->byLowerName.find(lower(name));
    if (it == impl_->byLowerName.end())
        return;
    impl_->entries.erase(impl_->entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    impl_->reindex();
    auto types = impl_->contentTypes.child("Types");
    for (auto o = types.child("Override"); o;) {
        // The next sibling is taken before removal, as remove_child invalidates `o`.
        auto next = o.next_sibling("Override");
        if (lower(o.attribute("PartName").value()) == absolutePartName(lower(name)))
            types.remove_child(o);
        o = next;
    }
    impl_->indexContentTypes();
    impl_->storeContentTypes();
}

std::vector<std::string> Package::partNames() const
{
    std::vector<std::string> names;
    names.reserve(impl_->entries.size());
    for (const auto& e : impl_->entries)
        names.push_back(e.name);
    return names;
}

std::string Package::contentType(const std::string& partName) const
{
    return impl_->typeOf(partName);
}

// Updates the first override for the name, or appends one with the name in the case given; the map
// is updated directly, so no reindex is needed.
void Package::setOverride(const std::string& partName, const std::string& contentType)
{
    const std::string key = absolutePartName(lower(partName));
    auto found = impl_->overrides.find(key);
    if (found != impl_->overrides.end()) {
        found->second.attribute("ContentType").set_value(contentType.c_str());
    } else {
        auto o = impl_->contentTypes.child("Types").append_child("Override");
        o.append_attribute("PartName") = absolutePartName(partName).c_str();
        o.append_attribute("ContentType") = contentType.c_str();
        impl_->overrides.emplace(key, o);
    }
    impl_->storeContentTypes();
}

// No relationships part gives an empty list.
std::vector<Relationship> Package::relationships(const std::string& sourcePart) const
{
    std::vector<Relationship> rels;
    const std::string relsName = relsPartFor(sourcePart);
    const Impl::Entry* entry = impl_->find(relsName);
    if (!entry)
        return rels;
    // A part with cached content may have changed and skips the memo; an uncached small stored one
    // is looked up by its stored form first, and a miss is parsed and remembered.
    auto stored = entry->content ? std::nullopt : impl_->stored(*entry);
    if (stored)
        if (auto known = rememberedRelationships(*stored))
            return std::move(*known);
    std::string converted;
    std::optional<detail::XmlFault> fault;
    const std::string_view xml = impl_->checkedXml(impl_->inflate(*entry), relsName, converted, fault);
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size(), detail::kParseOptions, pugi::encoding_utf8))
        impl_->damaged("relazioni di " + (sourcePart.empty() ? std::string("pacchetto") : sourcePart)
                       + " non valide");
    if (fault)
        detail::checkTreeWrittenAnew(doc, relsName, impl_->displayPath);
    // Missing attributes read as empty strings; only a TargetMode of exactly "External" marks a
    // relationship external.
    for (auto r : doc.child("Relationships").children("Relationship")) {
        Relationship rel;
        rel.id = r.attribute("Id").value();
        rel.type = r.attribute("Type").value();
        rel.target = r.attribute("Target").value();
        rel.external = std::string_view(r.attribute("TargetMode").value()) == "External";
        rels.push_back(std::move(rel));
    }
    if (stored)
        rememberRelationships(std::move(*stored), rels);
    return rels;
}

void Package::setRelationships(const std::string& sourcePart, const std::vector<Relationship>& rels)
{
    // Builds a new document from `rels` alone and replaces any existing relationships part.
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    auto root = doc.append_child("Relationships");
    root.append_attribute("xmlns") = kRelationshipsNs;
    for (const auto& rel : rels) {
        auto r = root.append_child("Relationship");
        r.append_attribute("Id") = rel.id.c_str();
        r.append_attribute("Type") = rel.type.c_str();
        r.append_attribute("Target") = rel.target.c_str();
        if (rel.external)
            r.append_attribute("TargetMode") = "External";
    }
    impl_->setContent(relsPartFor(sourcePart), xmlToString(doc));
}

std::string Package::resolveTarget(const std::string& sourcePart, const std::string& target)
{
    std::string joined;
    // A leading slash resolves from the package root, anything else from the source part's folder.
    // Empty and "." segments drop out, and ".." removes the previous one or nothing at the root:
    // "word/document.xml" with "../customXml/item1.xml" gives "customXml/item1.xml".
    if (!target.empty() && target.front() == '/') {
        joined = target.substr(1);
    } else {
        const auto slash = sourcePart.find_last_of('/');
        joined = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + target;
    }
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const auto end = joined.find('/', start);
        const std::string seg =
            joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (seg == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string out;
    for (const auto& s : segments) {
        if (!out.empty())
            out += '/';
        out += s;
    }
    return out;
}

std::optional<std::string> Package::relatedPart(const std::string& sourcePart,
                                                const std::string& type) const
{
    // The first internal relationship of the type wins; external ones are skipped.
    for (const auto& rel : relationships(sourcePart))
        if (!rel.external && rel.type == type)
            return resolveTarget(sourcePart, rel.target);
    return std::nullopt;
}

void Package::checkStoredParts() const
{
    // Only untouched stored parts are read through, as only they are copied raw.
    for (const auto& e : impl_->entries)
        if (!e.modified && e.zipIndex)
            impl_->verifyStored(e);
}

std::string Package::toBytes(const std::optional<Limits>& bounds) const
{
    // Order matters: content types are flushed before parts are chosen, stored parts verified
    // before copying, and limits checked before the zip is built.
    impl_->flushContentTypes();
    checkStoredParts();
    std::deque<std::string> rewritten;
    const auto data = impl_->partsToWrite(rewritten);
    if (bounds)
        impl_->checkWithinLimits(data, *bounds);
    std::string bytes = impl_->zipped(data);
    // The bounds also hold for the finished file's size.
    if (bounds && bytes.size() > bounds->maxFileBytes)
        throw WordError("Impossibile salvare il documento: il file supererebbe la dimensione "
                        "massima di " + megabytes(bounds->maxFileBytes) + " che si può aprire");
    return bytes;
}

void Package::saveAs(const std::string& path, const std::optional<Limits>& bounds) const
{
    // toBytes runs in full before anything is written.
    throwIfNotWritten(vendrik::writeFileAtomically(path, toBytes(bounds)));
}

const std::string& Package::displayPath() const { return impl_->displayPath; }

} // namespace wordauto::opc
