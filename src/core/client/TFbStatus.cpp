/*
 * Wraps one Firebird status vector: a client call fills it through Vector(), then Check() or
 * Throw() turns a failure into an EDatabaseError. Throw builds that error from the SQLSTATE, a
 * native code, the text from fb_interpret, the statement position and whether the session is lost.
 * Is, SessionGone and ReadPosition each walk the same vector with EachItem.
 */
#include "core/client/TFbStatus.h"

#include <iberror.h>
#include <vector>

#include "core/EDatabaseError.h"

namespace
{

// Walks the codes and their arguments of a status vector.
template <class Visit> void EachItem(const ISC_STATUS* vector, Visit&& visit)
{
    for (int i = 0; vector[i] != isc_arg_end;) {
        const ISC_STATUS kind = vector[i];
        visit(kind, vector[i + 1]);
        // A counted string argument takes three slots (kind, length, pointer); every other kind
        // takes two.
        i += kind == isc_arg_cstring ? 3 : 2;
    }
}

} // namespace

void TFbStatus::Check() const
{
    if (Failed())
        Throw();
}

bool TFbStatus::Is(ISC_STATUS code) const
{
    bool found = false;
    EachItem(vector_, [&](ISC_STATUS kind, ISC_STATUS value) {
        // Only error-code items match, so a numeric argument that equals code is never mistaken
        // for it.
        found = found || (kind == isc_arg_gds && value == code);
    });
    return found;
}

void TFbStatus::Raise(ISC_STATUS code)
{
    TFbStatus status;
    status.vector_[0] = isc_arg_gds;
    status.vector_[1] = code;
    status.vector_[2] = isc_arg_end;
    status.Throw();
}

void TFbStatus::Throw() const
{
    char state[6] = {};
    fb_sqlstate(state, vector_);
    // Uses the first error code when the vector begins with one; otherwise falls back to the
    // SQLCODE the library derives.
    const long code =
        vector_[0] == isc_arg_gds && vector_[1] != 0 ? vector_[1] : isc_sqlcode(vector_);
    EDatabaseError error(Message(), state, code);
    ReadPosition(error.Line, error.Column);
    error.ConnectionLost = SessionGone();
    throw error;
}

AnsiString TFbStatus::Message() const
{
    AnsiString message;
    char line[1024];
    const ISC_STATUS* cursor = vector_;
    // fb_interpret advances cursor past each message it writes and returns 0 once none are left,
    // so the lines are joined in order.
    while (fb_interpret(line, sizeof line, &cursor) > 0) {
        if (!message.empty())
            message += '\n';
        message += line;
    }
    return message.empty() ? AnsiString("Unknown Firebird error") : message;
}

bool TFbStatus::SessionGone() const
{
    for (ISC_STATUS code : {isc_network_error, isc_net_read_err, isc_net_write_err,
                            isc_lost_db_connection, isc_conn_lost, isc_att_shutdown})
        if (Is(code))
            return true;
    return false;
}

// Syntax errors carry the line and column as the two numbers after their code.
void TFbStatus::ReadPosition(int& line, int& column) const
{
    ISC_STATUS lastCode = 0;
    std::vector<int> numbers;
    EachItem(vector_, [&](ISC_STATUS kind, ISC_STATUS value) {
        if (kind == isc_arg_gds)
            lastCode = value;
        else if (kind == isc_arg_number &&
                 (lastCode == isc_dsql_line_col_error || lastCode == isc_dsql_token_unk_err))
            numbers.push_back(static_cast<int>(value));
    });
    // With fewer than two numbers, the caller's line and column are left as they were.
    if (numbers.size() >= 2) {
        line = numbers[0];
        column = numbers[1];
    }
}
