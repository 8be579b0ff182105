#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wordauto::detail {

// Why a part's text is not XML a conforming reader takes, and where.
struct XmlFault {
    std::string what;       // in Italian, as the user reads it
    std::size_t offset = 0; // of the byte where it stands
    // A fault of the markup around allowed characters (a raw "<" in an attribute value, text
    // after the root element), which a lenient parse takes and writing the part anew from its
    // tree may mend. Characters, references, the encoding, a DOCTYPE and the nesting depth are
    // never mended.
    bool mendable = false;
};

// Why UTF-8 text is not a well-formed, namespace-well-formed XML 1.0 document a package may
// hold, or nothing when it is: one root element with nothing but comments, processing
// instructions and blanks around it, names that are qualified names with declared prefixes,
// no attribute twice (by expanded name too), allowed namespace declarations, the XML
// declaration only at the start, only characters XML allows, raw or by reference. Stricter
// than XML where a package is: no DOCTYPE, the declaration naming UTF-8 if any encoding, a
// namespace name a URI reference without references, nesting below kMaxXmlDepth.
// One pass over the bytes, no tree built.
std::optional<XmlFault> xmlFault(std::string_view text);

// The fault and where it stands in `text`, as the user reads it.
std::string describeXmlFault(std::string_view text, const XmlFault& fault);

// What an open checks of a part's text before parsing it. Throws the damaged document's
// WordError naming the part unless the text is well-formed or its fault mendable; returns the
// mendable fault, after which the tree the caller parses must pass checkTreeWrittenAnew.
std::optional<XmlFault> checkXmlBeforeParse(std::string_view text, const std::string& partName,
                                            const std::string& displayPath);

// Throws the damaged document's WordError for text the parser refused, naming the check's fault
// (`fault`, if the check found one) rather than the parser's words.
[[noreturn]] void refuseUnparsedXml(std::string_view text, const std::optional<XmlFault>& fault,
                                    const pugi::xml_parse_result& parsed, const std::string& partName,
                                    const std::string& displayPath);

// A tree a lenient parse took, judged by xmlFault on the text it is written as. Throws the
// damaged document's WordError naming the part when that text is not well-formed.
void checkTreeWrittenAnew(const pugi::xml_document& doc, const std::string& partName, const std::string& displayPath);

// What a save writes of an XML part it would copy as stored: nothing when the stored text is
// well-formed, else the part written anew from a lenient parse (with the standard declaration)
// when that text is. Throws the save's WordError naming the part when neither is.
// `converted`: the text is not what is stored but its UTF-8 conversion, written when well-formed.
std::optional<std::string> xmlPartToWrite(std::string_view text, bool converted, const std::string& partName,
                                          const std::string& displayPath);

// Throws the save's WordError naming the part when the text a save is about to write is not
// well-formed.
void checkXmlToWrite(std::string_view text, const std::string& partName, const std::string& displayPath);

} // namespace wordauto::detail
