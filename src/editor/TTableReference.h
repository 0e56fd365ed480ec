#pragma once

#include <optional>
#include <string_view>

#include "core/AnsiString.h"

// A table as a statement names it: the owner written before it ("scott" of scott.emp, empty
// when none is written) and its name. A quoted part ("My Tab", `b q`, [x y]) is kept as the
// server stores it, quotes removed and doubled quotes made single; an unquoted part as typed.
struct TTableReference {
    struct TPart {
        AnsiString Text;
        bool Quoted = false;
        // How the part is compared with a word the user typed: a quoted part exactly, an
        // unquoted one in upper case.
        AnsiString Key() const;
        bool operator==(const TPart&) const = default;
    };

    TPart Owner;
    TPart Name;

    // Cuts a written name at its dots outside quotes; the last part is the name, the one before
    // it the owner. Nothing when the text is no name (empty, a stray quote, an empty part).
    static std::optional<TTableReference> Parse(std::string_view written);
    bool operator==(const TTableReference&) const = default;
};
