// The XML wrapper: a parse and a walk over every node, attribute and text.
// (Save has no caller yet and is not checked.)
#include "fuzz/FuzzSupport.h"
#include "store/UXml.h"

using namespace vlk;

namespace {

void Walk(const TXmlNode& n, int depth, std::size_t& nodes) {
    if (!n || depth > 200 || ++nodes > 100000) return;
    n.Name();
    n.Value();
    n.FirstChildText();
    n.FirstChildTextCp();
    const int attributes = n.AttributeCount();
    for (int i = 0; i < attributes; ++i) {
        n.Attribute(n.AttributeName(i));
        n.Attribute(i);
        n.AttributeCp(i);
    }
    FUZZ_CHECK(!n.Child(-1) && !n.Child(n.ChildCount()));
    for (int i = 0; i < n.ChildCount(); ++i) Walk(n.Child(i), depth + 1, nodes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TXmlDocument doc;
    const bool ok = doc.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(ok == doc.Active());
    if (!ok) {
        FUZZ_CHECK(doc.Root().ChildCount() == 0); // a refused text leaves an empty document
        return 0;
    }
    std::size_t nodes = 0;
    Walk(doc.Root(), 0, nodes);
    doc.FindFirst("CHARTABLE");
    long long v = 0;
    XmlDecimal(doc.Root().FirstChildText(), v);
    return 0;
}
