#pragma once

#include <ibase.h>

#include "core/AnsiString.h"

// One open blob of a Firebird database, closed when its owner goes.
class TFbBlob
{
  public:
    TFbBlob() = default;
    ~TFbBlob();
    TFbBlob(const TFbBlob&) = delete;
    TFbBlob& operator=(const TFbBlob&) = delete;

    // Writes bytes into a new blob and returns its id for a parameter.
    static ISC_QUAD Write(isc_db_handle* db, isc_tr_handle* tr, const AnsiString& bytes);
    // Appends every segment of the blob to out.
    static void Read(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, AnsiString& out);

  private:
    void Close();

    isc_blob_handle handle_ = 0;
};
