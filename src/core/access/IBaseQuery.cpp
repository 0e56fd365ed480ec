/*
 * Bookmark and row-editing calls of a query, each handed straight to the data set the backend set
 * in Dataset.
 */
#include "core/access/IBaseQuery.h"

AnsiString IBaseQuery::GetBookmark()
{
    return Dataset->GetBookmark();
}

void IBaseQuery::SetBookmark(AnsiString bookmark)
{
    Dataset->GotoBookmark(bookmark);
}

void IBaseQuery::StartInsert()
{
    Dataset->Insert();
}

void IBaseQuery::DeleteCurrent()
{
    Dataset->Delete();
}

void IBaseQuery::Post()
{
    Dataset->Post();
}
