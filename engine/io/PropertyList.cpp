/*
 * Turns XML property-list text into a tree of PlistValue nodes and reads scalars back out of it
 * leniently. loadFile fetches the bytes for parse, which lets tinyxml2 build a document and has
 * Reader walk it recursively, one readValue call per element. A failure at any depth is logged
 * once and returned as false through each caller, so parse gives Null and not a half-built tree.
 * Lookups that miss share one static Null value, whose scalar reads give the caller's fallback.
 */
#include "engine/io/PropertyList.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Deep enough for any real file; stops a hostile one from exhausting the stack.
constexpr int kMaxDepth = 128;

// Built on the first call and kept until the program ends, so operator[] and at can return a
// reference to it whatever value they were called on.
const PlistValue& nullValue() {
    static const PlistValue value;
    return value;
}

// The number must fill the whole text apart from surrounding blanks: " 12.5 " gives 12.5, while
// "12px", "" and "1e999" are refused. out is written only on success.
bool parseNumber(const std::string& text, double& out) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
    if (*begin == '\0') return false;
    char* end = nullptr;
    // strtod reports a range error through errno but does not reset it, so a value left by an
    // earlier call would look like an overflow.
    errno = 0;
    const double v = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0') return false;
    out = v;
    return true;
}

// GetText gives null for an empty element, and a std::string must not be built from null. The
// pointer belongs to the document and is valid only while that lives.
const char* textOf(const tinyxml2::XMLElement* e) {
    const char* t = e->GetText();
    return t ? t : "";
}

// Keeps the log name by reference, so the string passed in must outlive the Reader. The state of
// the walk is in the arguments and the call stack.
class Reader {
public:
    explicit Reader(const std::string& name) : _name(name) {}

    // Picks the reader by element name; dicts and arrays come back here with depth + 1 for each
    // child. The root is at depth 0, so an element at depth 129 fails. On false, out may already
    // be partly filled and callers must drop it.
    bool readValue(const tinyxml2::XMLElement* e, int depth, PlistValue& out) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        const char* tag = e->Name();
        if (std::strcmp(tag, "dict") == 0) return readDict(e, depth, out);
        if (std::strcmp(tag, "array") == 0) return readArray(e, depth, out);
        if (std::strcmp(tag, "string") == 0) {
            out = PlistValue::makeString(textOf(e));
            return true;
        }
        if (std::strcmp(tag, "date") == 0) {
            out = PlistValue::makeString(textOf(e), PlistValue::Type::Date);
            return true;
        }
        if (std::strcmp(tag, "integer") == 0) return readInteger(e, out);
        if (std::strcmp(tag, "real") == 0) return readReal(e, out);
        if (std::strcmp(tag, "true") == 0 || std::strcmp(tag, "false") == 0) {
            out = PlistValue::makeBool(tag[0] == 't');
            return true;
        }
        if (std::strcmp(tag, "data") == 0) {
            std::vector<uint8_t> bytes;
            if (!PropertyList::decodeBase64(textOf(e), bytes)) return fail("bad base64 in <data>");
            out = PlistValue::makeData(std::move(bytes));
            return true;
        }
        return fail(std::string("unknown element <") + tag + ">");
    }

    bool fail(const std::string& why) {
        log("PLIST: [%s] %s", _name.c_str(), why.c_str());
        return false;
    }

private:
    bool readDict(const tinyxml2::XMLElement* e, int depth, PlistValue& out) {
        out = PlistValue::makeDict();
        for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) return fail(std::string("expected <key>, found <") + k->Name() + ">");
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (!v) return fail(std::string("key '") + textOf(k) + "' has no value");
            PlistValue value;
            if (!readValue(v, depth + 1, value)) return false;
            out.set(textOf(k), std::move(value));
            // Steps onto the value so that the loop's own advance lands on the next key. Without
            // it the value would be checked as a key and the dict refused.
            k = v;
        }
        return true;
    }

    bool readArray(const tinyxml2::XMLElement* e, int depth, PlistValue& out) {
        out = PlistValue::makeArray();
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PlistValue value;
            if (!readValue(c, depth + 1, value)) return false;
            out.push(std::move(value));
        }
        return true;
    }

    bool readInteger(const tinyxml2::XMLElement* e, PlistValue& out) {
        const std::string text = textOf(e);
        double v = 0.0;
        if (!parseNumber(text, v)) return fail("bad <integer> '" + text + "'");
        // Some writers put "1.5" into <integer>; keep the value rather than reject the file.
        if (v != std::floor(v)) {
            out = PlistValue::makeReal(v);
            return true;
        }
        // The limits sit just inside the int64_t range (about 9.223e18), because converting a
        // double beyond it is undefined. An infinity passes the whole-number test above and is
        // stopped here.
        if (v < -9.2e18 || v > 9.2e18) return fail("<integer> out of range '" + text + "'");
        out = PlistValue::makeInteger(static_cast<int64_t>(v));
        return true;
    }

    bool readReal(const tinyxml2::XMLElement* e, PlistValue& out) {
        const std::string text = textOf(e);
        double v = 0.0;
        if (!parseNumber(text, v)) return fail("bad <real> '" + text + "'");
        out = PlistValue::makeReal(v);
        return true;
    }

    const std::string& _name;
};

int base64Digit(const char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

PlistValue PlistValue::makeString(std::string s, const Type type) {
    PlistValue v(type);
    v._string = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(const int64_t i) {
    PlistValue v(Type::Integer);
    v._int = i;
    return v;
}

PlistValue PlistValue::makeReal(const double r) {
    PlistValue v(Type::Real);
    v._real = r;
    return v;
}

PlistValue PlistValue::makeBool(const bool b) {
    PlistValue v(Type::Bool);
    v._bool = b;
    return v;
}

PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue v(Type::Data);
    v._data = std::move(bytes);
    return v;
}

// A linear search in file order. set keeps keys unique, so the first match is the only one. A
// later set can invalidate the returned pointer.
const PlistValue* PlistValue::find(const std::string_view key) const {
    for (const Entry& e : _entries) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

const PlistValue& PlistValue::operator[](const std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? *v : nullValue();
}

const PlistValue& PlistValue::at(const size_t index) const {
    return index < _elements.size() ? _elements[index] : nullValue();
}

std::string PlistValue::asString(const std::string& fallback) const {
    switch (_type) {
        case Type::String:
        case Type::Date: return _string;
        case Type::Integer: return std::to_string(_int);
        case Type::Real: {
            char buf[64];
            // Seventeen significant digits are enough to read the same double back, so 0.1 comes
            // out as 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", _real);
            return buf;
        }
        case Type::Bool: return _bool ? "true" : "false";
        default: return fallback;
    }
}

double PlistValue::asDouble(const double fallback) const {
    switch (_type) {
        case Type::Integer: return static_cast<double>(_int);
        case Type::Real: return _real;
        case Type::Bool: return _bool ? 1.0 : 0.0;
        case Type::String: {
            double v = 0.0;
            return parseNumber(_string, v) ? v : fallback;
        }
        default: return fallback;
    }
}

// Integers are returned directly, since a trip through double can lose digits above 2^53.
// Everything else uses NaN as the fallback, which marks a failed read without taking up a real
// value. The cast truncates toward zero: "-2.7" gives -2.
int64_t PlistValue::asInt64(const int64_t fallback) const {
    if (_type == Type::Integer) return _int;
    const double v = asDouble(std::nan(""));
    if (std::isnan(v) || v < -9.2e18 || v > 9.2e18) return fallback;
    return static_cast<int64_t>(v);
}

// A value outside the int range is not clamped but gives the fallback: 3000000000 with a fallback
// of 7 reads as 7.
int PlistValue::asInt(const int fallback) const {
    const int64_t v = asInt64(static_cast<int64_t>(fallback));
    if (v < INT32_MIN || v > INT32_MAX) return fallback;
    return static_cast<int>(v);
}

float PlistValue::asFloat(const float fallback) const {
    return static_cast<float>(asDouble(static_cast<double>(fallback)));
}

bool PlistValue::asBool(const bool fallback) const {
    switch (_type) {
        case Type::Bool: return _bool;
        case Type::Integer: return _int != 0;
        case Type::Real: return _real != 0.0;
        case Type::String:
            // The match is exact, with no trimming or case folding: "True" and "1.0" both give the
            // fallback.
            if (_string == "true" || _string == "yes" || _string == "YES" || _string == "1") return true;
            if (_string == "false" || _string == "no" || _string == "NO" || _string == "0") return false;
            return fallback;
        default: return fallback;
    }
}

void PlistValue::set(std::string key, PlistValue value) {
    for (Entry& e : _entries) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    _entries.emplace_back(std::move(key), std::move(value));
}

void PlistValue::push(PlistValue value) { _elements.push_back(std::move(value)); }

PlistValue PropertyList::parse(const std::string_view xml, const std::string& nameForLog) {
    Reader reader(nameForLog);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        reader.fail(std::string("malformed XML: ") + doc.ErrorStr());
        return PlistValue();
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        reader.fail("no root element");
        return PlistValue();
    }
    if (std::strcmp(root->Name(), "plist") == 0) {
        root = root->FirstChildElement();
        if (!root) {
            reader.fail("empty <plist>");
            return PlistValue();
        }
    }
    PlistValue out;
    // out may hold entries read before the error, so a fresh Null is returned in its place.
    if (!reader.readValue(root, 0, out)) return PlistValue();
    return out;
}

PlistValue PropertyList::loadFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    const std::vector<uint8_t> bytes = files->getDataFromFile(path);
    if (bytes.empty()) {
        log("PLIST: [%s] file missing or empty", path.c_str());
        return PlistValue();
    }
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

// Shifts six bits per digit into acc and takes out a byte once eight are waiting. For "TWFu", T is
// 19 and W is 22, so acc is 1238 with 12 bits; 1238 >> 4 is 77, the letter M, and 4 bits wait for
// the next digit.
bool PropertyList::decodeBase64(const std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    int digits = 0;
    int padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            ++digits;
            continue;
        }
        const int d = base64Digit(c);
        // A digit after '=' means the padding was not at the end, so it is refused like a foreign
        // character.
        if (d < 0 || padding > 0) {
            out.clear();
            return false;
        }
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // A group of 4 characters (padding included) is the only valid unit; a
    // bare 2- or 3-digit tail without '=' is accepted as unpadded base64.
    const bool unpaddedTail = padding == 0 && digits % 4 != 1;
    // digits counts '=' too. "TQ==" has 4 with 2 of padding and passes, "TQ" passes as an unpadded
    // tail, "TQ=" has 3 with padding and fails, and a lone "T" fails because six bits cannot make
    // a byte.
    if (padding > 2 || (padding > 0 && digits % 4 != 0) || (!unpaddedTail && padding == 0)) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace engine
