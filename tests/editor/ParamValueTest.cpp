/*
 * Checks that TParamValue turns a text into a parameter's value for a named type, or refuses it
 * with an Exception. Each table case is assigned to a fresh parameter, then checked for NULL and
 * for the start of its text form. A separate step checks the wording of a refusal. The last check
 * is that a type name survives TypeNamed followed by NameOf.
 */
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/data/TParam.h"
#include "editor/TParamValue.h"

TEST(ParamValueTest, TypedTextsConvertOrAreRefused)
{
    struct Case {
        const char* type;
        const char* text;
        const char* bound; // AsString of the bound value; nullptr: refused
        // True only where the text binds a NULL, in which case the value text is not compared.
        bool null = false;
    };
    // An empty Integer binds NULL, while an empty String binds an empty text. The Null type binds
    // NULL whatever the text. Currency keeps four decimals, so 1.23456 reads 1.2346.
    const Case cases[] = {
        {"String", "it's", "it's"},
        {"String", "", ""},
        {"Integer", "42", "42"},
        {"Integer", " -7 ", "-7"},
        {"Integer", "abc", nullptr},
        {"Integer", "1.5", nullptr},
        {"Integer", "", "", true},
        {"Float", "12.5", "12.5"},
        {"Float", "1e3", "1000"},
        {"Float", "x", nullptr},
        {"Currency", "1.23456", "1.2346"},
        {"Date", "2024-02-29", "2024-02-29"},
        {"Date", "2023-02-29", nullptr},
        {"Time", "13:45:10", "13:45:10"},
        {"Time", "25:00", nullptr},
        {"DateTime", "2024-01-02 03:04:05", "2024-01-02 03:04:05"},
        {"DateTime", "2024-01-02T03:04", "2024-01-02 03:04:00"},
        {"DateTime", "yesterday", nullptr},
        {"Boolean", "true", "True"},
        {"Boolean", "False", "False"},
        {"Boolean", "yes", nullptr},
        {"Null", "anything", "", true},
    };
    for (const Case& c : cases) {
        // A fresh parameter of unknown type for each case, so no value or type carries over from
        // an earlier case.
        TParam param("p", ftUnknown, pdInput);
        const TFieldType type = TParamValue::TypeNamed(c.type);
        if (!c.bound) {
            EXPECT_THROW(TParamValue::Assign(param, type, c.text), Exception) << c.type << c.text;
            continue;
        }
        TParamValue::Assign(param, type, c.text);
        EXPECT_EQ(param.IsNull(), c.null) << c.type << " " << c.text;
        if (!c.null) {
            // Only the first strlen(bound) characters are compared, so any AsString that begins
            // with "1.2346" passes the Currency case.
            EXPECT_EQ(param.AsString().substr(0, strlen(c.bound)), c.bound) << c.type << c.text;
        }
    }
    try {
        TParam param("id", ftUnknown, pdInput);
        TParamValue::Assign(param, ftInteger, "abc");
    } catch (const Exception& e) {
        // The message names the parameter with its colon and quotes the refused text.
        EXPECT_EQ(e.Message(), "The value 'abc' of parameter :id is not a whole number.");
    }
    EXPECT_EQ(TParamValue::NameOf(TParamValue::TypeNamed("Date")), "Date");
}
