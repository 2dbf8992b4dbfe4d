#pragma once
// The XML parts of the data files (".gs", word-list headers, text-data files):
// a thin wrapper over pugixml that reads the way the old DOM parser did.
//
// - Child nodes are counted as that parser counted them: elements, text,
//   CDATA, comments and processing instructions each take a place; text made
//   of white space only does not. Files number their books by this count.
// - Attributes are kept and addressed in document order (files give them by
//   position, not by name).
// - Values come out as UTF-8; the Cp variants give the 8-bit code page
//   (Windows-1252) the store keeps its texts in.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
struct xml_node_struct;
} // namespace pugi

namespace vlk {

// A handle to one node of a TXmlDocument; valid while the document holds its
// text. A null handle answers every question with "nothing".
class TXmlNode {
public:
    TXmlNode() = default;
    explicit TXmlNode(pugi::xml_node_struct* n) : n_(n) {}

    bool IsNull() const { return n_ == nullptr; }
    explicit operator bool() const { return n_ != nullptr; }
    bool IsElement() const;
    std::string Name() const; // element or processing-instruction name; "" otherwise

    // Child nodes in document order, counted as described above.
    int ChildCount() const;
    TXmlNode Child(int index) const; // 0-based; null outside 0..ChildCount()-1

    // The first element of that name at or below this node, in document order.
    TXmlNode FindFirst(std::string_view name) const;

    // Attributes by position (0-based, document order); "" outside the range.
    int AttributeCount() const;
    std::string AttributeName(int index) const;
    std::string Attribute(int index) const;
    std::string AttributeCp(int index) const;
    // By name; "" when absent.
    std::string Attribute(std::string_view name) const;

    // The node's own value: the text of a text, CDATA or comment node.
    std::string Value() const;
    // The text of the first child node: its value, or for an element all the
    // text inside it. "" when there is no child.
    std::string FirstChildText() const;
    std::string FirstChildTextCp() const;

    // Editing (for writers that build or change a document).
    TXmlNode AppendElement(std::string_view name);
    void SetAttribute(std::string_view name, std::string_view utf8Value);
    // Replaces the children by one text node.
    void SetText(std::string_view utf8Text);

    pugi::xml_node_struct* Raw() const { return n_; }

private:
    pugi::xml_node_struct* n_ = nullptr;
};

class TXmlDocument {
public:
    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Parses UTF-8 text (a leading byte-order mark is skipped). False, with an
    // empty document and ErrorText() set, when the text is not well-formed.
    bool Parse(std::string_view utf8);
    void Clear();
    bool Active() const { return active_; }
    const std::string& ErrorText() const { return error_; }
    // Byte offset of the parse error in the text given, -1 when none.
    std::ptrdiff_t ErrorOffset() const { return errorOffset_; }

    // The document node; its children are the top-level nodes.
    TXmlNode Root() const;
    // The first element of that name anywhere in the document.
    TXmlNode FindFirst(std::string_view name) const;

    // The document as UTF-8 text. Compact (no indentation, no declaration
    // added) unless indent is given, in which case each node goes on a line
    // indented by it.
    std::string Save(std::string_view indent = {}) const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
    bool active_ = false;
    std::string error_;
    std::ptrdiff_t errorOffset_ = -1;
};

// The decimal value of a number the files give as text (optional sign,
// surrounding blanks allowed); false, value 0, when it is not one.
bool XmlDecimal(std::string_view text, long long& value);

} // namespace vlk
