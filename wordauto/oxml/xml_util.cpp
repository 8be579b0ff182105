#include "wordauto/oxml/xml_util.h"

#include "runtime/ascii_case.h"

#include "wordauto/word_error.h"
#include "wordauto/oxml/xml_markup.h"
#include "wordauto/oxml/xml_text.h"

#include <algorithm>

namespace wordauto::detail {

void loadXml(pugi::xml_document& doc, const std::string& text, const std::string& partName,
             const std::string& displayPath)
{
    std::string converted;
    const std::string_view utf8 = utf8PartText(text, converted, partName, displayPath);
    const auto fault = checkXmlBeforeParse(utf8, partName, displayPath);
    const auto result =
        doc.load_buffer(utf8.data(), utf8.size(), kParseOptions, pugi::encoding_utf8);
    if (!result)
        refuseUnparsedXml(utf8, fault, result, partName, displayPath);
    if (fault)
        checkTreeWrittenAnew(doc, partName, displayPath);
}

bool isXmlPart(std::string_view name, std::string_view contentType)
{
    const std::string lower = vendrik::asciiLower(name);
    return contentType.ends_with("+xml") || contentType.ends_with("/xml") || lower.ends_with(".xml")
           || lower.ends_with(".rels");
}

namespace {

// Straight into the string: no stream buffer, and no copy of the text at the end.
struct StringWriter final : pugi::xml_writer {
    explicit StringWriter(std::string& out) : out(out) {}
    void write(const void* data, std::size_t size) override
    {
        out.append(static_cast<const char*>(data), size);
    }
    std::string& out;
};

// A carriage return left raw in text is read as a line feed by any reader; pugixml writes one
// so, though it escapes it in attribute values. A parsed tree holds one only where the part had
// a reference (line ends were normalised), so it is written back as one. Comments, sections
// and instructions take no references: what they hold stays as it is. Markup pugixml writes
// has '<' escaped in text and values, so "<?", "<!--" and "<![CDATA[" open nothing else.
std::string referencedCarriageReturns(std::string_view xml)
{
    std::string out;
    out.reserve(xml.size() + 16);
    for (std::size_t i = 0; i < xml.size(); ++i) {
        const char c = xml[i];
        if (c == '\r') {
            out += "&#13;";
            continue;
        }
        std::string_view close;
        if (c == '<') {
            const std::string_view rest = xml.substr(i);
            close = rest.starts_with("<?") ? "?>" : rest.starts_with("<!--") ? "-->"
                    : rest.starts_with("<![CDATA[") ? "]]>" : "";
        }
        const std::size_t end = close.empty() ? std::string_view::npos : xml.find(close, i + 2);
        if (close.empty()) {
            out += c;
        } else {
            const std::size_t stop = end == std::string_view::npos ? xml.size() : end + close.size();
            out.append(xml.substr(i, stop - i));
            i = stop - 1;
        }
    }
    return out;
}

} // namespace

std::string saveXml(const pugi::xml_document& doc, std::size_t sizeHint)
{
    std::string out;
    out.reserve(sizeHint);
    StringWriter writer(out);
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    if (out.find('\r') != std::string::npos)
        return referencedCarriageReturns(out);
    return out;
}

pugi::xml_node nextInOrder(pugi::xml_node node, pugi::xml_node root)
{
    if (auto child = node.first_child())
        return child;
    return nextSkippingChildren(node, root);
}

pugi::xml_node nextSkippingChildren(pugi::xml_node node, pugi::xml_node root)
{
    while (node && node != root) {
        if (auto sib = node.next_sibling())
            return sib;
        node = node.parent();
    }
    return {};
}

std::string_view childVal(pugi::xml_node node, const char* childName)
{
    return node.child(childName).attribute("w:val").value();
}

bool onOff(pugi::xml_node element, bool whenMissing)
{
    if (!element)
        return whenMissing;
    const auto attr = element.attribute("w:val");
    if (!attr)
        return true;
    const std::string_view v = attr.value();
    return !(v == "0" || v == "false" || v == "off");
}

pugi::xml_node insertInSchemaOrder(pugi::xml_node parent, const char* name,
                                   std::span<const std::string_view> predecessors)
{
    pugi::xml_node after;
    for (auto child : parent.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string_view n = child.name();
        for (auto p : predecessors)
            if (n == p) {
                after = child;
                break;
            }
    }
    return after ? parent.insert_child_after(name, after) : parent.prepend_child(name);
}

} // namespace wordauto::detail
