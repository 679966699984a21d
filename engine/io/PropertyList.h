// XML property lists (the "plist" format) read into a tree of values. Used by
// the sprite-sheet loader and the particle loader; knows nothing about either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type : uint8_t { Null, Dict, Array, String, Integer, Real, Bool, Data, Date };
    using Entry = std::pair<std::string, PlistValue>;

    PlistValue() = default;
    static PlistValue makeDict() { return PlistValue(Type::Dict); }
    static PlistValue makeArray() { return PlistValue(Type::Array); }
    static PlistValue makeString(std::string s, Type type = Type::String);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeData(std::vector<uint8_t> bytes);

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isDict() const { return _type == Type::Dict; }
    bool isArray() const { return _type == Type::Array; }
    bool isString() const { return _type == Type::String; }
    bool isNumber() const { return _type == Type::Integer || _type == Type::Real; }
    bool isBool() const { return _type == Type::Bool; }
    bool isData() const { return _type == Type::Data; }

    // Dictionary lookup; null when this is not a dict or the key is absent.
    const PlistValue* find(std::string_view key) const;
    // Same, but returns a shared Null value instead of null so lookups chain:
    // plist["metadata"]["format"].asInt(0).
    const PlistValue& operator[](std::string_view key) const;
    // Array element, or the shared Null value when out of range.
    const PlistValue& at(size_t index) const;

    // Entries of a dict in file order (empty for other types).
    const std::vector<Entry>& entries() const { return _entries; }
    // Elements of an array (empty for other types).
    const std::vector<PlistValue>& elements() const { return _elements; }
    // Number of dict entries or array elements.
    size_t size() const { return _type == Type::Dict ? _entries.size() : _elements.size(); }

    // Scalar reads are lenient the way real files need: numbers convert
    // between integer and real, and a string holding a number reads as one
    // (packers are not consistent about <string>/<real>/<integer>). Anything
    // else gives the fallback.
    std::string asString(const std::string& fallback = std::string()) const;
    int64_t asInt64(int64_t fallback = 0) const;
    int asInt(int fallback = 0) const;
    double asDouble(double fallback = 0.0) const;
    float asFloat(float fallback = 0.0f) const;
    // <true/>/<false/>, a non-zero number, or the strings "true"/"yes"/"1".
    bool asBool(bool fallback = false) const;
    // Decoded bytes of a <data> element (empty for other types).
    const std::vector<uint8_t>& asData() const { return _data; }

    // Building: set replaces an existing key in place (a repeated key in a
    // file keeps its first position and its last value).
    void set(std::string key, PlistValue value);
    void push(PlistValue value);

private:
    explicit PlistValue(Type t) : _type(t) {}

    Type _type = Type::Null;
    std::string _string;  // String and Date text
    int64_t _int = 0;
    double _real = 0.0;
    bool _bool = false;
    std::vector<uint8_t> _data;
    std::vector<Entry> _entries;
    std::vector<PlistValue> _elements;
};

class PropertyList {
public:
    // Parses an XML property list. On malformed XML or an unknown element a
    // "PLIST: [name] ..." line is logged and a Null value is returned. The
    // root may be a <plist> element holding one value, or a bare value.
    static PlistValue parse(std::string_view xml, const std::string& nameForLog);
    // Reads the file through FileUtils (asset root for relative names) and
    // parses it; logs and returns Null when the file is missing.
    static PlistValue loadFile(const std::string& path);

    // Standard base64 with optional whitespace and padding. False on any
    // other character or a truncated group; `out` is then cleared.
    static bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);
};

}  // namespace engine
