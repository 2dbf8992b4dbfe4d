/*
 * Reads, edits and writes XML through pugixml. TXmlDocument owns the tree and a TXmlNode is only a
 * pointer into it, so a later Parse or Clear leaves earlier handles dangling. The usual path is
 * Parse, then Root or FindFirst, then children, attributes and text; edits go to the same tree and
 * come out through Save.
 */
#include "store/UXml.h"

#include "platform/core/Cp1252.h"

#include <pugixml.hpp>

#include <charconv>
#include <sstream>

namespace vlk {

namespace {

pugi::xml_node Node(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// The parser is told to drop white-space-only text, so every child it keeps is
// one the old parser counted too.
bool Counted(const pugi::xml_node& n) {
    // Declaration and doctype nodes stay in the tree for Save but take no place in the count, so a
    // root element that directly follows a declaration is child 0 of the document.
    switch (n.type()) {
    case pugi::node_element:
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        return true;
    default:
        return false;
    }
}

pugi::xml_attribute AttributeAt(pugi::xml_node n, int index) {
    if (index < 0) return {};
    int i = 0;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute(), ++i)
        if (i == index) return a;
    return {};
}

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_declaration | pugi::parse_doctype;

} // namespace

// ---------------------------------------------------------------------------
// TXmlNode

bool TXmlNode::IsElement() const { return n_ && Node(n_).type() == pugi::node_element; }

std::string TXmlNode::Name() const {
    if (!n_) return {};
    pugi::xml_node n = Node(n_);
    if (n.type() != pugi::node_element && n.type() != pugi::node_pi) return {};
    return n.name();
}

int TXmlNode::ChildCount() const {
    if (!n_) return 0;
    int count = 0;
    for (pugi::xml_node c = Node(n_).first_child(); c; c = c.next_sibling())
        if (Counted(c)) ++count;
    return count;
}

TXmlNode TXmlNode::Child(int index) const {
    if (!n_ || index < 0) return {};
    int i = 0;
    for (pugi::xml_node c = Node(n_).first_child(); c; c = c.next_sibling()) {
        if (!Counted(c)) continue;
        if (i == index) return TXmlNode(c.internal_object());
        ++i;
    }
    return {};
}

TXmlNode TXmlNode::FindFirst(std::string_view name) const {
    if (!n_) return {};
    pugi::xml_node n = Node(n_);
    if (n.type() == pugi::node_element && name == n.name()) return *this;
    // Depth-first in document order, without recursion (files are untrusted).
    pugi::xml_node cur = n.first_child();
    while (cur) {
        if (cur.type() == pugi::node_element && name == cur.name()) return TXmlNode(cur.internal_object());
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && cur != n && !cur.next_sibling()) cur = cur.parent();
        // Climbing ends at n, which keeps the search from running on into the siblings of the
        // start node.
        if (!cur || cur == n) break;
        cur = cur.next_sibling();
    }
    return {};
}

int TXmlNode::AttributeCount() const {
    if (!n_) return 0;
    int count = 0;
    for (pugi::xml_attribute a = Node(n_).first_attribute(); a; a = a.next_attribute()) ++count;
    return count;
}

std::string TXmlNode::AttributeName(int index) const {
    if (!n_) return {};
    pugi::xml_attribute a = AttributeAt(Node(n_), index);
    return a ? a.name() : std::string();
}

std::string TXmlNode::Attribute(int index) const {
    if (!n_) return {};
    pugi::xml_attribute a = AttributeAt(Node(n_), index);
    return a ? a.value() : std::string();
}

std::string TXmlNode::AttributeCp(int index) const { return Utf8ToCp1252(Attribute(index)); }

std::string TXmlNode::Attribute(std::string_view name) const {
    if (!n_) return {};
    for (pugi::xml_attribute a = Node(n_).first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return a.value();
    return {};
}

std::string TXmlNode::Value() const {
    if (!n_) return {};
    return Node(n_).value();
}

std::string TXmlNode::FirstChildText() const {
    // Only the first counted child is used, even when it is a comment. For an element, the walk
    // below gathers text and CDATA at every depth: one holding ab, a nested element with c, then d
    // gives abcd. Text after that element is left out.
    TXmlNode c = Child(0);
    if (!c) return {};
    pugi::xml_node n = Node(c.n_);
    if (n.type() != pugi::node_element) return n.value();
    std::string text;
    for (pugi::xml_node d = n.first_child(); d;) {
        if (d.type() == pugi::node_pcdata || d.type() == pugi::node_cdata) text += d.value();
        if (d.first_child()) {
            d = d.first_child();
            continue;
        }
        while (d && d != n && !d.next_sibling()) d = d.parent();
        if (!d || d == n) break;
        d = d.next_sibling();
    }
    return text;
}

std::string TXmlNode::FirstChildTextCp() const { return Utf8ToCp1252(FirstChildText()); }

TXmlNode TXmlNode::AppendElement(std::string_view name) {
    if (!n_) return {};
    pugi::xml_node c = Node(n_).append_child(std::string(name).c_str());
    return c ? TXmlNode(c.internal_object()) : TXmlNode();
}

void TXmlNode::SetAttribute(std::string_view name, std::string_view utf8Value) {
    if (!n_ || !IsElement()) return;
    std::string key(name);
    pugi::xml_node n = Node(n_);
    pugi::xml_attribute a = n.attribute(key.c_str());
    // An existing attribute is changed in place and a new one goes to the end, so the positions of
    // the others hold for readers that use indexes.
    if (!a) a = n.append_attribute(key.c_str());
    a.set_value(std::string(utf8Value).c_str());
}

void TXmlNode::SetText(std::string_view utf8Text) {
    if (!n_ || !IsElement()) return;
    // The old children are destroyed, so handles to them must not be used afterwards.
    pugi::xml_node n = Node(n_);
    while (n.first_child()) n.remove_child(n.first_child());
    n.append_child(pugi::node_pcdata).set_value(std::string(utf8Text).c_str());
}

// ---------------------------------------------------------------------------
// TXmlDocument

TXmlDocument::TXmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// Defined here because unique_ptr needs the full xml_document type to delete it, and the header
// only declares that type.
TXmlDocument::~TXmlDocument() = default;

bool TXmlDocument::Parse(std::string_view utf8) {
    // The old tree goes first, so even a failed parse ends the handles from the previous text.
    Clear();
    if (utf8.size() >= 3 && static_cast<unsigned char>(utf8[0]) == 0xEF &&
        static_cast<unsigned char>(utf8[1]) == 0xBB && static_cast<unsigned char>(utf8[2]) == 0xBF)
        utf8.remove_prefix(3);
    pugi::xml_parse_result r = doc_->load_buffer(utf8.data(), utf8.size(), kParseOptions, pugi::encoding_utf8);
    if (!r) {
        error_ = r.description();
        errorOffset_ = r.offset;
        // pugixml keeps the part it read before the error; reset removes it so that the document
        // is empty.
        doc_->reset();
        return false;
    }
    // One root element and no text beside it, as the old parser required.
    int roots = 0;
    bool strayText = false;
    // Comments, processing instructions, the declaration and the doctype may stand beside the
    // root. A second element or loose text is refused, with the end of the text as the error
    // offset.
    for (pugi::xml_node c = doc_->first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) ++roots;
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) strayText = true;
    }
    if (roots != 1 || strayText) {
        error_ = roots == 0 ? "No document element" : "Not one document element";
        errorOffset_ = static_cast<std::ptrdiff_t>(utf8.size());
        doc_->reset();
        return false;
    }
    active_ = true;
    return true;
}

void TXmlDocument::Clear() {
    doc_->reset();
    active_ = false;
    error_.clear();
    errorOffset_ = -1;
}

// The document node exists even before a parse, so a new tree can be started by appending to it.
// Active stays false in that case, since only Parse sets it.
TXmlNode TXmlDocument::Root() const { return TXmlNode(doc_->internal_object()); }

TXmlNode TXmlDocument::FindFirst(std::string_view name) const { return Root().FindFirst(name); }

std::string TXmlDocument::Save(std::string_view indent) const {
    std::ostringstream out;
    // Stops pugixml from adding a declaration of its own; one that was parsed is still written.
    unsigned flags = pugi::format_no_declaration;
    if (indent.empty())
        flags |= pugi::format_raw;
    else
        flags |= pugi::format_indent;
    doc_->save(out, std::string(indent).c_str(), flags, pugi::encoding_utf8);
    return out.str();
}

bool XmlDecimal(std::string_view text, long long& value) {
    value = 0;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must use up the whole text and fit in a long long: "+12" between blanks gives 12,
    // while "12a" or a number too large is refused and value stays 0.
    if (ec != std::errc() || p != text.data() + text.size()) return false;
    value = v;
    return true;
}

} // namespace vlk
