// Objects that store themselves as a record.
#pragma once

namespace TAVO_GAME_LIB {

class DataInputStreamEx;
class DataOutputStreamEx;

class DataWriter {
public:
    virtual ~DataWriter() = default;
    // Appends this object's fields; the caller owns the stream and flushes it.
    virtual void writeTo(DataOutputStreamEx* out) = 0;
    // Reads the fields back; `version` is the number the record starts with.
    virtual void parse(DataInputStreamEx* in, int version) = 0;
    virtual void reset() = 0;
};

}  // namespace TAVO_GAME_LIB
