// The package reader fuzzer's mutator. Byte mutations of a zip almost never get past its
// checksums, and never reach what a hostile sender varies on purpose: entry names, methods,
// declared sizes and CRCs, content types, relationships, how many parts and how large, the
// whitespace in attribute values, fields inside fields. So most of the time the mutator opens
// the package and changes one such thing, then packs it again with a zip writer of its own that
// writes whatever it is told (a lying size, an unknown method, a name with a NUL).

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

struct Entry {
    std::string name;
    std::string content;       // as read
    std::uint16_t method = 0;  // what the headers declare
    bool deflate = false;      // how the data is really stored: stored, so that byte mutations
                               // of the packed input still land in the XML
    std::uint32_t crcXor = 0;  // a wrong CRC when not 0
    std::int64_t sizeLie = 0;  // added to the declared uncompressed size
};

using Entries = std::vector<Entry>;

using Rng = std::mt19937;

std::size_t pickUpTo(Rng& rng, std::size_t n) { return n == 0 ? 0 : rng() % n; }

std::optional<Entries> unpack(const std::uint8_t* data, std::size_t size)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &err);
    zip_error_fini(&err);
    if (!src)
        return std::nullopt;
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, nullptr);
    if (!z) {
        zip_source_free(src);
        return std::nullopt;
    }
    Entries entries;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    bool ok = n > 0 && n < 1024;
    for (zip_int64_t i = 0; ok && i < n; ++i) {
        const auto idx = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        ok = zip_stat_index(z, idx, 0, &st) == 0 && (st.valid & ZIP_STAT_NAME) && (st.valid & ZIP_STAT_SIZE)
             && st.size < (1u << 22);
        zip_file_t* f = ok ? zip_fopen_index(z, idx, 0) : nullptr;
        ok = f != nullptr;
        std::string content(ok ? st.size : 0, '\0');
        if (f) {
            ok = zip_fread(f, content.data(), content.size()) == static_cast<zip_int64_t>(content.size());
            zip_fclose(f);
        }
        if (ok)
            entries.push_back({st.name, std::move(content)});
    }
    zip_discard(z);
    return ok ? std::optional<Entries>(std::move(entries)) : std::nullopt;
}

std::string rawDeflate(const std::string& in)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&zs, in.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

void put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The header fields a local header and its central record share, from "version needed" on.
void putCommonHeader(std::string& out, const Entry& e, std::uint32_t crc, std::size_t stored)
{
    put16(out, 20);
    put16(out, 0x0800); // names in UTF-8
    put16(out, e.method);
    put32(out, 0);      // time and date
    put32(out, crc ^ e.crcXor);
    put32(out, static_cast<std::uint32_t>(stored));
    put32(out, static_cast<std::uint32_t>(static_cast<std::int64_t>(e.content.size()) + e.sizeLie));
    put16(out, static_cast<std::uint32_t>(e.name.size()));
    put16(out, 0);      // no extra field
}

std::string pack(const Entries& entries)
{
    std::string out;
    std::string central;
    for (const auto& e : entries) {
        const std::string data = e.deflate ? rawDeflate(e.content) : e.content;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), static_cast<uInt>(e.content.size())));
        const auto offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034b50);
        putCommonHeader(out, e, crc, data.size());
        out += e.name;
        out += data;
        put32(central, 0x02014b50);
        put16(central, 20); // made by
        putCommonHeader(central, e, crc, data.size());
        put16(central, 0);  // comment
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        put32(central, 0);  // external attributes
        put32(central, offset);
        central += e.name;
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put32(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

Entry* entryNamed(Entries& entries, std::string_view name)
{
    for (auto& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

// The main story, else any entry.
Entry& someEntry(Entries& entries, Rng& rng)
{
    Entry* main = entryNamed(entries, "word/document.xml");
    return main && rng() % 2 == 0 ? *main : entries[pickUpTo(rng, entries.size())];
}

void insertAt(std::string& text, std::size_t at, const std::string& what)
{
    text.insert(std::min(at, text.size()), what);
}

// One byte-level mutation of one part: the markup the reader meets, in all its forms.
void mutatePart(Entries& entries, Rng& rng)
{
    std::string& part = someEntry(entries, rng).content;
    const std::size_t used = part.size();
    part.resize(used + used / 4 + 64);
    part.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(part.data()), used, part.size()));
}

// Whitespace XML normalises in attribute values, raw or by reference, in a value of the story.
void whitespaceInValue(Entries& entries, Rng& rng)
{
    static const char* const kSpaces[] = {"\t", "\r\n", "\r", "\n", "&#9;", "&#13;&#10;", "&#13;", " \t "};
    Entry* main = entryNamed(entries, "word/document.xml");
    if (!main)
        return;
    std::string& xml = main->content;
    std::vector<std::size_t> values;
    for (std::size_t at = xml.find("w:val=\""); at != std::string::npos; at = xml.find("w:val=\"", at + 1))
        values.push_back(at + 7);
    if (values.empty())
        return;
    const std::size_t at = values[pickUpTo(rng, values.size())];
    const std::size_t end = xml.find('"', at);
    insertAt(xml, at + pickUpTo(rng, end == std::string::npos ? 1 : end - at + 1), kSpaces[pickUpTo(rng, 8)]);
    const std::size_t text = rng() % 2 == 0 ? xml.find("<w:t>") : std::string::npos;
    if (text != std::string::npos) // and a line end in text
        insertAt(xml, text + 5, rng() % 2 ? "\r\n" : "&#13;");
}

// A form field put inside the result of a field, or of the field just put there.
void nestField(Entries& entries, Rng& rng)
{
    Entry* main = entryNamed(entries, "word/document.xml");
    if (!main)
        return;
    std::string& xml = main->content;
    static const char* const kNames[] = {"f001", "interno", "F001", ""};
    const std::string inner =
        std::string("<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"") + kNames[pickUpTo(rng, 4)]
        + "\"/>" + (rng() % 3 == 0 ? "<w:checkBox/>" : "<w:textInput/>")
        + "</w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMTEXT </w:instrText></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>dentro</w:t></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    std::vector<std::size_t> results;
    for (std::size_t at = xml.find("\"separate\""); at != std::string::npos; at = xml.find("\"separate\"", at + 1))
        results.push_back(at);
    if (results.empty())
        return;
    const std::size_t runEnd = xml.find("</w:r>", results[pickUpTo(rng, results.size())]);
    if (runEnd != std::string::npos)
        insertAt(xml, runEnd + 6, inner);
}

// Overrides the content types hold: many, for parts that are not there, or for the main part
// with another type.
void varyContentTypes(Entries& entries, Rng& rng)
{
    Entry* types = entryNamed(entries, "[Content_Types].xml");
    if (!types)
        return;
    std::string& xml = types->content;
    const std::size_t close = xml.rfind("</Types>");
    if (close == std::string::npos)
        return;
    std::string added;
    const std::size_t count = rng() % 4 == 0 ? 1 + pickUpTo(rng, 3000) : 1 + pickUpTo(rng, 8);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = rng() % 2 ? "/word/document.xml" : "/word/p" + std::to_string(i) + ".xml";
        added += "<Override PartName=\"" + name + "\" ContentType=\""
                 + (rng() % 2 ? "application/xml" : "image/png") + "\"/>";
    }
    xml.insert(close, added);
}

// Relationships of the main part to targets that are missing, or that lie outside the package.
void varyRelationships(Entries& entries, Rng& rng, bool extensionless)
{
    Entry* rels = entryNamed(entries, "word/_rels/document.xml.rels");
    if (!rels)
        return;
    static const char* const kTargets[] = {"media/missing.png", "../../outside.xml", "/word/styles.xml",
                                           "media/image1.png", "sub/../styles.xml"};
    const std::string target = extensionless ? "media/img" : kTargets[pickUpTo(rng, 5)];
    const std::size_t close = rels->content.rfind("</Relationships>");
    if (close == std::string::npos)
        return;
    rels->content.insert(close, "<Relationship Id=\"rIdF1\" Type=\""
                                    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""
                                    " Target=\"" + target + "\"/>");
    if (extensionless && rng() % 2 == 0)
        if (Entry* main = entryNamed(entries, "word/document.xml"))
            if (const std::size_t body = main->content.find("<w:body>"); body != std::string::npos)
                main->content.insert(body + 8, "<w:p><w:r><w:drawing><a:blip xmlns:a=\"http://schemas."
                                               "openxmlformats.org/drawingml/2006/main\" xmlns:r=\"http://"
                                               "schemas.openxmlformats.org/officeDocument/2006/relationships\""
                                               " r:embed=\"rIdF1\"/></w:drawing></w:r></w:p>");
    if (extensionless) // last: it may move the entries
        entries.push_back({"word/media/img", std::string(64, 'x')});
}

// Many parts, or one large one (deflated, so that it fits the fuzzer's input bound).
void varyPartsAndSizes(Entries& entries, Rng& rng)
{
    if (rng() % 2 == 0) {
        const std::size_t count = 1 + pickUpTo(rng, 300);
        for (std::size_t i = 0; i < count; ++i)
            entries.push_back({"word/media/p" + std::to_string(i) + ".bin", std::string(1 + i % 7, 'p')});
        return;
    }
    Entry& e = someEntry(entries, rng);
    e.method = 8;
    e.deflate = true;
    const std::size_t grow = std::size_t{1} << (10 + pickUpTo(rng, 12));
    if (e.name.ends_with(".xml") && rng() % 2 == 0) {
        const std::size_t close = e.content.rfind("</");
        if (close != std::string::npos) // room made inside the root, as a comment
            e.content.insert(close, "<!--" + std::string(grow, 'x') + "-->");
    } else {
        e.content.append(grow, '\0');
    }
}

// Entries removed, doubled, or doubled under a name that differs only in case.
void varyEntries(Entries& entries, Rng& rng)
{
    const std::size_t i = pickUpTo(rng, entries.size());
    switch (rng() % 3) {
    case 0:
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    case 1:
        entries.push_back(entries[i]);
        break;
    default: {
        Entry copy = entries[i];
        for (char& c : copy.name)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        entries.push_back(std::move(copy));
    }
    }
}

// Names outside the part-name grammar.
void breakName(Entries& entries, Rng& rng)
{
    std::string& name = entries[pickUpTo(rng, entries.size())].name;
    switch (rng() % 6) {
    case 0: name = "../../" + name; break;
    case 1: name = "/" + name; break;
    case 2: insertAt(name, name.find('/'), "/."); break;
    case 3: for (char& c : name) c = c == '/' ? '\\' : c; break;
    case 4: insertAt(name, pickUpTo(rng, name.size() + 1), std::string(1, '\0')); break;
    default: name += "/"; break;
    }
}

// Headers that lie about the data: method, CRC, uncompressed size.
void lieInHeaders(Entries& entries, Rng& rng)
{
    Entry& e = entries[pickUpTo(rng, entries.size())];
    switch (pickUpTo(rng, 3)) {
    case 0: {
        static const std::uint16_t kMethods[] = {0, 12, 14, 77, 99};
        e.method = kMethods[pickUpTo(rng, 5)];
        e.deflate = e.method == 0 ? rng() % 2 == 0 : e.deflate;
        break;
    }
    case 1:
        e.crcXor = 1u << pickUpTo(rng, 32);
        break;
    default:
        // Declared far below what inflates (as 1,000 bytes), or above it.
        e.content.append(std::size_t{1} << (12 + pickUpTo(rng, 10)), ' ');
        e.method = 8;
        e.deflate = true;
        e.sizeLie = rng() % 2 ? 1000 - static_cast<std::int64_t>(e.content.size())
                              : static_cast<std::int64_t>(1 + pickUpTo(rng, 1u << 20));
    }
}

void mutateStructure(Entries& entries, Rng& rng)
{
    switch (rng() % 10) {
    case 0: whitespaceInValue(entries, rng); break;
    case 1: nestField(entries, rng); break;
    case 2: varyContentTypes(entries, rng); break;
    case 3: varyRelationships(entries, rng, rng() % 2 == 0); break;
    case 4: varyPartsAndSizes(entries, rng); break;
    case 5: varyEntries(entries, rng); break;
    case 6: breakName(entries, rng); break;
    case 7: lieInHeaders(entries, rng); break;
    default: mutatePart(entries, rng); break;
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    Rng rng(seed);
    if (rng() % 4 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    auto entries = unpack(data, size);
    if (!entries || entries->empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    mutateStructure(*entries, rng);
    if (entries->empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    const std::string bytes = pack(*entries);
    if (bytes.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}
