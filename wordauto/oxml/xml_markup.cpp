#include "wordauto/oxml/xml_markup.h"

#include "runtime/ascii_case.h"
#include "wordauto/oxml/xml_names.h"
#include "wordauto/oxml/xml_text.h"
#include "wordauto/oxml/xml_util.h"
#include "wordauto/word_error.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace wordauto::detail {

namespace {

using Byte = unsigned char;

bool isBlank(Byte c) { return (kAsciiClass[c] & kBlank) != 0; }

// Names in messages are the document's own text: kept short and printable.
std::string shown(std::string_view name)
{
    constexpr std::size_t kLongest = 40;
    std::string out = xmlSafeText(name.substr(0, kLongest));
    if (name.size() > kLongest)
        out += "...";
    return "\"" + out + "\"";
}

// Whether a run of name characters begins with one a name may begin with: then, without a
// colon, it is a name as namespaces want every part of a qualified name to be.
bool beginsName(std::string_view s)
{
    if (s.empty())
        return false;
    const auto* p = reinterpret_cast<const Byte*>(s.data());
    if (*p < 0x80)
        return (kAsciiClass[*p] & kNameStart) != 0;
    std::uint32_t cp;
    return decodeUtf8(p, s.size(), cp) > 0 && isXmlNameStart(cp);
}

std::string forbidden(std::uint32_t c) { return "carattere di codice " + std::to_string(c) + " non ammesso"; }

// An attribute of the start tag being read, by its expanded name once its prefix is resolved.
struct Attribute {
    std::string_view space; // the prefix until resolved; declarations have a namespace of their own
    std::string_view local; // a declaration's: the prefix it declares
    std::string_view name;  // as written
    std::string_view value; // as written
    bool declares;
};

// Reads the text by the grammar and the namespaces rules in one pass, one construct after
// another; every step either moves on or records the fault and gives up (false).
class WellFormednessCheck {
public:
    explicit WellFormednessCheck(std::string_view text)
        : begin_(reinterpret_cast<const Byte*>(text.data())), p_(begin_), end_(begin_ + text.size())
    {
    }

    std::optional<XmlFault> run()
    {
        if (prologue() && element() && content() && epilogue())
            return std::nullopt;
        return std::move(fault_);
    }

private:
    // Records the first fault, at p_ unless told where.
    bool fail(std::string what, bool mendable = true) { return failAt(p_, std::move(what), mendable); }
    bool failAt(const Byte* at, std::string what, bool mendable = true)
    {
        if (!fault_)
            fault_ = XmlFault{std::move(what), static_cast<std::size_t>(at - begin_), mendable};
        return false;
    }

    bool at(std::string_view what) const
    {
        return static_cast<std::size_t>(end_ - p_) >= what.size() && std::memcmp(p_, what.data(), what.size()) == 0;
    }
    bool blanks()
    {
        const Byte* from = p_;
        while (p_ < end_ && isBlank(*p_))
            ++p_;
        return p_ > from;
    }
    std::string_view since(const Byte* from) const
    {
        return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(p_ - from)};
    }
    const Byte* find(std::string_view what) const
    {
        const std::string_view rest(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(end_ - p_));
        const auto found = rest.find(what);
        return found == std::string_view::npos ? nullptr : p_ + found;
    }

    // One character at p_ that is not markup: a blank, printable ASCII or a character beyond
    // ASCII XML allows.
    bool character()
    {
        if (*p_ < 0x80) {
            if (*p_ < 0x20 && !isBlank(*p_))
                return fail(forbidden(*p_), false);
            ++p_;
            return true;
        }
        std::uint32_t cp;
        const std::size_t len = decodeUtf8(p_, static_cast<std::size_t>(end_ - p_), cp);
        if (len == 0)
            return fail("testo non codificato in UTF-8", false);
        if (!isXmlChar(cp))
            return fail(forbidden(cp), false);
        p_ += len;
        return true;
    }

    // The characters of text taken literally, up to `to`.
    bool charactersUntil(const Byte* to)
    {
        while (p_ < to)
            if (!character())
                return false;
        return true;
    }

    // A reference at p_ ("&"): one of the five predefined entities or a character XML allows.
    bool reference()
    {
        const std::size_t length = allowedReferenceLength(p_, end_);
        if (length == 0) {
            const auto rest = static_cast<std::size_t>(end_ - p_);
            const auto fault = referenceFault({reinterpret_cast<const char*>(p_), std::min<std::size_t>(rest, 16)});
            return fail(fault.value_or("riferimento non valido"), false);
        }
        p_ += length;
        return true;
    }

    // A name at p_, colons included; empty when none starts there.
    // `colons` counts its colons, the first of which `colon` is.
    std::string_view name(std::size_t& colon, std::size_t& colons)
    {
        const Byte* from = p_;
        colon = std::string_view::npos;
        colons = 0;
        while (p_ < end_) {
            if (kAsciiClass[*p_] & kNamePart) {
                ++p_;
                continue;
            }
            if (*p_ == ':') {
                if (colons++ == 0)
                    colon = static_cast<std::size_t>(p_ - from);
                ++p_;
                continue;
            }
            if (*p_ < 0x80)
                break;
            std::uint32_t cp;
            const std::size_t len = decodeUtf8(p_, static_cast<std::size_t>(end_ - p_), cp);
            if (len == 0 || !isXmlNameChar(cp))
                break;
            p_ += len;
        }
        return since(from);
    }
    std::string_view name()
    {
        std::size_t colon;
        std::size_t colons;
        return name(colon, colons);
    }

    // A qualified name at p_, split at its colon; `what` names it in a fault.
    bool qname(const char* what, std::string_view& whole, std::string_view& prefix, std::string_view& local)
    {
        const Byte* from = p_;
        std::size_t colon;
        std::size_t colons;
        whole = name(colon, colons);
        // Bytes that are not UTF-8, or a character XML forbids, are named as such.
        if (p_ < end_ && *p_ >= 0x80) {
            const Byte* stop = p_;
            if (!character())
                return false;
            p_ = stop;
        }
        // Every character is a name character by now: what is left is where names begin.
        prefix = colons == 0 ? std::string_view() : whole.substr(0, colon);
        local = colons == 0 ? whole : whole.substr(colon + 1);
        if (colons > 1 || (colons == 1 && !beginsName(prefix)) || !beginsName(local))
            return failAt(from, std::string(what) + " non valido " + shown(whole));
        return true;
    }

    // What may stand before the root element: a byte order mark, the declaration, then misc.
    bool prologue()
    {
        if (at("\xEF\xBB\xBF"))
            p_ += 3;
        start_ = p_;
        if (at("<?xml") && end_ - p_ > 5 && isBlank(p_[5]) && !declaration())
            return false;
        if (!misc())
            return false;
        if (p_ == end_)
            return fail("manca l'elemento radice");
        if (*p_ != '<')
            return fail("testo fuori dall'elemento radice");
        return true;
    }

    // After the root: misc, and nothing else.
    bool epilogue()
    {
        if (!misc())
            return false;
        if (p_ == end_)
            return true;
        if (at("<![CDATA[") || *p_ != '<')
            return fail("testo fuori dall'elemento radice");
        return fail("più di un elemento radice");
    }

    // Comments, processing instructions and blanks, as may stand around the root element.
    bool misc()
    {
        for (;;) {
            blanks();
            if (at("<!--")) {
                if (!comment())
                    return false;
            } else if (at("<?")) {
                if (!instruction())
                    return false;
            } else if (at("<!DOCTYPE")) {
                return fail("dichiarazione DOCTYPE non ammessa", false);
            } else {
                return true;
            }
        }
    }

    // "<!--" ... "-->", no "--" inside and no "-" before the end.
    bool comment()
    {
        const Byte* from = p_;
        p_ += 4;
        const Byte* dashes = find("--");
        if (!dashes)
            return failAt(from, "commento non chiuso");
        if (!charactersUntil(dashes))
            return false;
        // Written anew, its text would change ("--" becomes "- -"): never mended.
        if (end_ - dashes < 3 || dashes[2] != '>')
            return failAt(from, "commento non valido", false);
        p_ = dashes + 3;
        return true;
    }

    // "<?" target (blanks text)? "?>", the target a name without colons and not "xml" in any case.
    bool instruction()
    {
        const Byte* from = p_;
        p_ += 2;
        const std::string_view target = name();
        if (vendrik::equalsIgnoringAsciiCase(target, "xml"))
            return failAt(from, from == start_ ? "dichiarazione XML non valida" : "dichiarazione XML fuori posto");
        if (!isNcName(target))
            return failAt(from, "istruzione di elaborazione non valida " + shown(target));
        if (at("?>")) {
            p_ += 2;
            return true;
        }
        if (!blanks())
            return failAt(from, "istruzione di elaborazione non valida " + shown(target));
        const Byte* close = find("?>");
        if (!close)
            return failAt(from, "istruzione di elaborazione non chiusa");
        if (!charactersUntil(close))
            return false;
        p_ = close + 2;
        return true;
    }

    bool cdata()
    {
        const Byte* from = p_;
        p_ += 9;
        const Byte* close = find("]]>");
        if (!close)
            return failAt(from, "sezione CDATA non chiusa");
        if (!charactersUntil(close))
            return false;
        p_ = close + 3;
        return true;
    }

    // S? "=" S? and a quoted value of the declaration, its characters checked; none when it is
    // not there.
    std::optional<std::string_view> declarationValue()
    {
        blanks();
        if (p_ == end_ || *p_ != '=')
            return std::nullopt;
        ++p_;
        blanks();
        if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
            return std::nullopt;
        const Byte quote = *p_++;
        const Byte* from = p_;
        while (p_ < end_ && *p_ != quote)
            if (!character())
                return std::nullopt;
        if (p_ == end_)
            return std::nullopt;
        ++p_;
        return std::string_view(reinterpret_cast<const char*>(from), static_cast<std::size_t>(p_ - 1 - from));
    }

    // The pseudo-attribute `word` of the declaration if it comes next; false when it does not.
    bool keyword(std::string_view word)
    {
        const Byte* back = p_;
        if (blanks() && at(word)) {
            p_ += word.size();
            return true;
        }
        p_ = back;
        return false;
    }

    // "<?xml" version, encoding and standalone in that order, the first required, "?>".
    bool declaration()
    {
        const Byte* from = p_;
        const auto bad = [&] { return fault_ ? false : failAt(from, "dichiarazione XML non valida"); };
        p_ += 5;
        std::optional<std::string_view> v;
        if (!keyword("version") || !(v = declarationValue()) || v->size() < 3 || !v->starts_with("1.")
            || v->substr(2).find_first_not_of("0123456789") != std::string_view::npos)
            return bad();
        if (keyword("encoding")) {
            if (!(v = declarationValue()))
                return bad();
            // The text is UTF-8 by now: a declaration naming another encoding is not taken at its word.
            if (!vendrik::equalsIgnoringAsciiCase(*v, "UTF-8"))
                return failAt(reinterpret_cast<const Byte*>(v->data()), "codifica non ammessa " + shown(*v), false);
        }
        if (keyword("standalone") && (!(v = declarationValue()) || (*v != "yes" && *v != "no")))
            return bad();
        blanks();
        if (!at("?>"))
            return bad();
        p_ += 2;
        return true;
    }

    // The text and markup inside the root element, up to its end tag, without recursion.
    bool content()
    {
        while (!open_.empty()) {
            if (p_ == end_)
                return fail("elemento " + shown(open_.back()) + " non chiuso");
            // Plain text mostly runs on for a while.
            while (p_ < end_ && *p_ >= 0x20 && *p_ < 0x80 && *p_ != '<' && *p_ != '&' && *p_ != ']')
                ++p_;
            if (p_ == end_)
                continue;
            bool ok = true;
            switch (*p_) {
            case '<':
                ok = markup();
                break;
            case '&':
                ok = reference();
                break;
            case ']':
                if (at("]]>"))
                    return fail("sequenza ]]> nel testo");
                ++p_;
                break;
            default:
                ok = character();
            }
            if (!ok)
                return false;
        }
        return true;
    }

    // The markup at "<" inside the root.
    bool markup()
    {
        switch (end_ - p_ > 1 ? p_[1] : 0) {
        case '/':
            return endTag();
        case '?':
            return instruction();
        case '!':
            if (at("<!--"))
                return comment();
            if (at("<![CDATA["))
                return cdata();
            return fail("markup non valido");
        default:
            return element();
        }
    }

    bool endTag()
    {
        const Byte* from = p_;
        p_ += 2;
        const std::string_view closed = name();
        if (closed != open_.back())
            return failAt(from, "il tag di chiusura " + shown(closed) + " non corrisponde a " + shown(open_.back()));
        blanks();
        if (p_ == end_ || *p_ != '>')
            return failAt(from, "tag di chiusura " + shown(closed) + " non valido");
        ++p_;
        open_.pop_back();
        scope_.leave(open_.size());
        return true;
    }

    // A start tag or an empty-element tag at "<": names, attributes and namespaces.
    bool element()
    {
        const Byte* from = p_;
        ++p_;
        std::string_view whole;
        std::string_view prefix;
        std::string_view local;
        if (!qname("nome di elemento", whole, prefix, local))
            return false;
        bool empty = false;
        if (!attributes(from, empty))
            return false;
        const std::size_t depth = open_.size() + 1;
        if (depth >= kMaxXmlDepth)
            return failAt(from, "elementi annidati oltre " + std::to_string(kMaxXmlDepth) + " livelli", false);
        if (!namespaces(from, depth, prefix))
            return false;
        if (empty)
            scope_.leave(depth - 1);
        else
            open_.push_back(whole);
        return true;
    }

    // The attributes of the tag from `from`, up to its ">" or "/>".
    bool attributes(const Byte* from, bool& empty)
    {
        attributes_.clear();
        for (;;) {
            const bool blank = blanks();
            if (p_ == end_)
                return failAt(from, "tag non chiuso");
            if (*p_ == '>' || at("/>")) {
                empty = *p_ == '/';
                p_ += empty ? 2 : 1;
                return true;
            }
            if (!blank)
                return fail("attributo senza spazio prima o tag non valido");
            if (!attribute())
                return false;
        }
    }

    // name S? "=" S? and a quoted value.
    bool attribute()
    {
        Attribute a{};
        if (!qname("nome di attributo", a.name, a.space, a.local))
            return false;
        blanks();
        if (p_ == end_ || *p_ != '=')
            return fail("attributo " + shown(a.name) + " senza valore");
        ++p_;
        blanks();
        if (p_ == end_ || (*p_ != '"' && *p_ != '\''))
            return fail("valore dell'attributo " + shown(a.name) + " senza virgolette");
        const Byte quote = *p_++;
        const Byte* value = p_;
        while (p_ < end_ && *p_ != quote) {
            if (*p_ == '<')
                return fail("carattere < nel valore dell'attributo " + shown(a.name));
            if (!(*p_ == '&' ? reference() : character()))
                return false;
        }
        if (p_ == end_)
            return failAt(value, "valore dell'attributo " + shown(a.name) + " non chiuso");
        a.value = since(value);
        ++p_;
        // Declarations go in a namespace of their own, their prefix as local name.
        a.declares = a.space.empty() ? a.local == "xmlns" : a.space == "xmlns";
        if (a.declares) {
            a.local = a.space.empty() ? std::string_view() : a.local;
            a.space = kXmlnsUri;
        }
        attributes_.push_back(a);
        return true;
    }

    // The tag's declarations in scope, its prefixes declared, no attribute twice by expanded name.
    bool namespaces(const Byte* from, std::size_t depth, std::string_view prefix)
    {
        for (const Attribute& a : attributes_) {
            if (!a.declares)
                continue;
            if (!isAllowedNamespaceDeclaration(a.local, a.local.empty(), a.value))
                return failAt(from, "spazio dei nomi non valido per " + shown(a.name));
            scope_.declare(a.local, a.value, depth);
        }
        std::optional<std::string_view> uri;
        if (!prefix.empty() && (prefix == "xmlns" || !(uri = scope_.uriOf(prefix))))
            return failAt(from, "prefisso non dichiarato " + shown(prefix));
        for (Attribute& a : attributes_) {
            if (a.space.empty() || a.declares)
                continue;
            // The attributes of a tag mostly have the element's prefix, looked up once.
            const auto space = a.space == prefix ? uri : scope_.uriOf(a.space);
            if (!space)
                return failAt(from, "prefisso non dichiarato " + shown(a.space));
            a.space = *space;
        }
        const auto twice = repeatedExpandedName(attributes_.begin(), attributes_.end());
        if (twice != attributes_.end())
            return failAt(from, "attributo ripetuto " + shown(twice->name));
        return true;
    }

    const Byte* const begin_;
    const Byte* p_;
    const Byte* const end_;
    const Byte* start_ = nullptr; // after the byte order mark, if any
    std::optional<XmlFault> fault_;
    std::vector<std::string_view> open_; // names of the elements open, the root first
    NamespaceScope scope_;
    std::vector<Attribute> attributes_; // of the tag being read
};

// A lenient parse of text that is not well-formed, written anew with the standard declaration
// in place of its own; nothing when even a lenient parse refuses it.
std::optional<std::string> writtenAnew(std::string_view text)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), kParseOptions & ~pugi::parse_declaration, pugi::encoding_utf8))
        return std::nullopt;
    auto declaration = doc.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    return saveXml(doc, text.size());
}

[[noreturn]] void refuseToSave(const std::string& why, const std::string& partName, const std::string& displayPath)
{
    throwFileError("Impossibile salvare il file (XML non valido in " + partName + ": " + why + ")", displayPath);
}

} // namespace

std::optional<XmlFault> xmlFault(std::string_view text) { return WellFormednessCheck(text).run(); }

std::string describeXmlFault(std::string_view text, const XmlFault& fault)
{
    const std::string_view before = text.substr(0, fault.offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const auto lineStart = before.rfind('\n');
    const std::size_t column = fault.offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return fault.what + ", riga " + std::to_string(line) + ", colonna " + std::to_string(column);
}

std::optional<XmlFault> checkXmlBeforeParse(std::string_view text, const std::string& partName,
                                            const std::string& displayPath)
{
    auto fault = xmlFault(text);
    if (fault && !fault->mendable)
        invalidPart(describeXmlFault(text, *fault), partName, displayPath);
    return fault;
}

void refuseUnparsedXml(std::string_view text, const std::optional<XmlFault>& fault,
                       const pugi::xml_parse_result& parsed, const std::string& partName,
                       const std::string& displayPath)
{
    if (fault)
        invalidPart(describeXmlFault(text, *fault), partName, displayPath);
    invalidPart("testo non leggibile come XML al byte " + std::to_string(parsed.offset), partName, displayPath);
}

void checkTreeWrittenAnew(const pugi::xml_document& doc, const std::string& partName, const std::string& displayPath)
{
    const std::string text = saveXml(doc);
    if (auto fault = xmlFault(text))
        invalidPart(fault->what, partName, displayPath);
}

std::optional<std::string> xmlPartToWrite(std::string_view text, bool converted, const std::string& partName,
                                          const std::string& displayPath)
{
    const auto fault = xmlFault(text);
    if (!fault)
        return converted ? std::optional<std::string>(text) : std::nullopt;
    if (!fault->mendable)
        refuseToSave(describeXmlFault(text, *fault), partName, displayPath);
    auto anew = writtenAnew(text);
    if (!anew)
        refuseToSave(describeXmlFault(text, *fault), partName, displayPath);
    if (auto still = xmlFault(*anew))
        refuseToSave(still->what, partName, displayPath);
    return anew;
}

void checkXmlToWrite(std::string_view text, const std::string& partName, const std::string& displayPath)
{
    if (auto fault = xmlFault(text))
        refuseToSave(fault->what, partName, displayPath);
}

} // namespace wordauto::detail
