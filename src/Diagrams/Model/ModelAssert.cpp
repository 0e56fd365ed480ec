/*
 * Raises an Exception carrying the message and the caller's file and line when a condition is
 * false.
 */
#include "Diagrams/Model/ModelAssert.h"

#include "core/Exception.h"

void ModelAssert(bool condition, const AnsiString& message, std::source_location where)
{
    if (condition)
        return;
    throw Exception(message + " (" + where.file_name() + ", line " + std::to_string(where.line()) +
                    ")");
}
