#pragma once

// The field a column makes, where it is finer than its TFieldType: what the catalog of a data
// source of no known server shows as the column's type. Plain: the one its TFieldType names.
enum class TFieldKind {
    Plain,
    FixedChar,  // text of a fixed length (CHAR)
    WideString, // national text (NCHAR, NVARCHAR)
    Guid,       // a unique identifier, as text
    Bytes,      // binary of a fixed length (BINARY)
    VarBytes    // binary of a limited length (VARBINARY)
};
