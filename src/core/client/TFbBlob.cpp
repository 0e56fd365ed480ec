/*
 * Moves whole byte strings into and out of Firebird blobs, in segments of at most 32768 bytes,
 * with each call opening its own TFbBlob. A blob that finishes normally goes through Close. A blob
 * left open because a call threw is cancelled by the destructor instead.
 */
#include "core/client/TFbBlob.h"

#include <algorithm>
#include <iberror.h>

#include "core/client/TFbStatus.h"

namespace
{
constexpr std::size_t SegmentSize = 32768;
}

TFbBlob::~TFbBlob()
{
    if (handle_ != 0) {
        TFbStatus status;
        isc_cancel_blob(status.Vector(), &handle_);
    }
}

void TFbBlob::Close()
{
    TFbStatus status;
    isc_close_blob(status.Vector(), &handle_);
    status.Check();
}

ISC_QUAD TFbBlob::Write(isc_db_handle* db, isc_tr_handle* tr, const AnsiString& bytes)
{
    TFbBlob blob;
    ISC_QUAD id{};
    TFbStatus status;
    isc_create_blob2(status.Vector(), db, tr, &blob.handle_, &id, 0, nullptr);
    status.Check();
    // 70000 bytes go out as segments of 32768, 32768 and 4464; an empty string writes no segment
    // but still yields a blob id.
    for (std::size_t at = 0; at < bytes.size(); at += SegmentSize) {
        const auto length = static_cast<unsigned short>(std::min(SegmentSize, bytes.size() - at));
        isc_put_segment(status.Vector(), &blob.handle_, length, bytes.data() + at);
        status.Check();
    }
    blob.Close();
    return id;
}

void TFbBlob::Read(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, AnsiString& out)
{
    TFbBlob blob;
    TFbStatus status;
    isc_open_blob2(status.Vector(), db, tr, &blob.handle_, &id, 0, nullptr);
    status.Check();
    char buffer[SegmentSize];
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS result =
            isc_get_segment(status.Vector(), &blob.handle_, &length, sizeof buffer, buffer);
        // isc_segment means the buffer held only part of a segment; its bytes are kept and the
        // loop goes on to read the rest.
        if (result != 0 && result != isc_segment) {
            if (result == isc_segstr_eof)
                break;
            status.Throw();
        }
        out.append(buffer, length);
    }
    blob.Close();
}
