#pragma once

// The data type of a result column, a field or a parameter.
enum TFieldType {
    ftUnknown,
    ftString, // text of limited length
    ftMemo,   // long text
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftBCD, // exact numeric, kept as its decimal text so no digit is lost
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob // binary
};
