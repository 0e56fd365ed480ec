#pragma once

#include "core/AnsiString.h"

class IBaseQuery;
class IUserPrompt;

// Oracle's plan of a statement through the user's PLAN_TABLE, made on request when missing.
// Only the rows of this program's statement id are cleared: emptying the whole table would
// take other plans, and a TRUNCATE would commit the user's open transaction.
class TOraclePlan
{
  public:
    static constexpr const char* CreatePlanTable =
        "CREATE TABLE PLAN_TABLE   (statement_id     VARCHAR2(30),    timestamp        DATE,    "
        "remarks          VARCHAR2(80),    operation        VARCHAR2(30),    options          "
        "VARCHAR2(30),    object_node      VARCHAR2(128),    object_owner     VARCHAR2(30),    "
        "object_name      VARCHAR2(30),    object_instance  NUMERIC,    object_type      "
        "VARCHAR2(30),    optimizer        VARCHAR2(255),    search_columns   NUMERIC,    id    "
        "           NUMERIC,    parent_id        NUMERIC,    position         NUMERIC,    cost  "
        "           NUMERIC,    cardinality      NUMERIC,    bytes            NUMERIC,    "
        "other_tag        VARCHAR2(255),    other            LONG)";

    // Leaves the plan's rows open on plan; false when PLAN_TABLE is missing and the user
    // would not have it made (nothing more is sent).
    static bool Open(IBaseQuery& plan, const AnsiString& text, const AnsiString& currentUser,
                     IUserPrompt& prompt);

  private:
    static bool HasPlanTable(IBaseQuery& plan, const AnsiString& currentUser);
};
