// The libmariadb functions the MySQL driver calls, reached through the library opened when a
// MySQL connection first needs it. Only fixed-argument functions can be passed on: the
// driver sets options with mysql_options/mysql_options4, not the variadic mysql_optionsv.
#include "core/client/TClientLibrary.h"
#include "core/client/TMyLibrary.h"

namespace
{
// constinit requires constant initialization, so this object is in place before any dynamic
// initializer runs, and an entry point called during another file's static initialization still
// finds it. The unnamed namespace keeps it to this file, so only the entry points below reach the
// library through it.
constinit TClientLibrary MyClient("MySQL", "libmariadb.so.3");
}

// Each entry gives the library, then the function's return type, its name and its parameter types,
// written as mysql.h declares them. The _start and _cont pairs for connecting and querying, with
// mysql_get_socket and mysql_get_timeout_value_ms, belong to libmariadb's non-blocking interface:
// a call is started, then continued each time its socket is ready, until it reports nothing left
// to wait for.
CLIENT_ENTRY_POINT(MyClient, MARIADB_CHARSET_INFO*, mariadb_get_charset_by_nr, unsigned int)
CLIENT_ENTRY_POINT(MyClient, my_bool, mariadb_get_info, MYSQL*, enum mariadb_value, void*)
CLIENT_ENTRY_POINT(MyClient, my_ulonglong, mysql_affected_rows, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, my_bool, mysql_autocommit, MYSQL*, my_bool)
CLIENT_ENTRY_POINT(MyClient, void, mysql_close, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, my_bool, mysql_commit, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, unsigned int, mysql_errno, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, const char*, mysql_error, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, MYSQL_FIELD*, mysql_fetch_fields, MYSQL_RES*)
CLIENT_ENTRY_POINT(MyClient, unsigned long*, mysql_fetch_lengths, MYSQL_RES*)
CLIENT_ENTRY_POINT(MyClient, MYSQL_ROW, mysql_fetch_row, MYSQL_RES*)
CLIENT_ENTRY_POINT(MyClient, unsigned int, mysql_field_count, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, void, mysql_free_result, MYSQL_RES*)
CLIENT_ENTRY_POINT(MyClient, char*, mysql_get_server_info, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, unsigned long, mysql_get_server_version, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, my_socket, mysql_get_socket, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, MYSQL*, mysql_init, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, my_bool, mysql_more_results, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_next_result, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, unsigned int, mysql_num_fields, MYSQL_RES*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_options, MYSQL*, enum mysql_option, const void*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_options4, MYSQL*, enum mysql_option, const void*,
                   const void*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_real_connect_cont, MYSQL**, MYSQL*, int)
CLIENT_ENTRY_POINT(MyClient, int, mysql_real_connect_start, MYSQL**, MYSQL*, const char*,
                   const char*, const char*, const char*, unsigned int, const char*, unsigned long)
CLIENT_ENTRY_POINT(MyClient, unsigned int, mysql_get_timeout_value_ms, const MYSQL*)
CLIENT_ENTRY_POINT(MyClient, unsigned long, mysql_real_escape_string, MYSQL*, char*, const char*,
                   unsigned long)
CLIENT_ENTRY_POINT(MyClient, int, mysql_real_query, MYSQL*, const char*, unsigned long)
CLIENT_ENTRY_POINT(MyClient, int, mysql_real_query_cont, int*, MYSQL*, int)
CLIENT_ENTRY_POINT(MyClient, int, mysql_real_query_start, int*, MYSQL*, const char*, unsigned long)
CLIENT_ENTRY_POINT(MyClient, my_bool, mysql_rollback, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, const char*, mysql_sqlstate, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, unsigned long long, mysql_stmt_affected_rows, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, my_bool, mysql_stmt_bind_param, MYSQL_STMT*, MYSQL_BIND*)
CLIENT_ENTRY_POINT(MyClient, my_bool, mysql_stmt_bind_result, MYSQL_STMT*, MYSQL_BIND*)
CLIENT_ENTRY_POINT(MyClient, my_bool, mysql_stmt_close, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, unsigned int, mysql_stmt_errno, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, const char*, mysql_stmt_error, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_stmt_execute, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_stmt_fetch, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_stmt_fetch_column, MYSQL_STMT*, MYSQL_BIND*, unsigned int,
                   unsigned long)
CLIENT_ENTRY_POINT(MyClient, unsigned int, mysql_stmt_field_count, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, my_bool, mysql_stmt_free_result, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, MYSQL_STMT*, mysql_stmt_init, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, my_bool, mysql_stmt_more_results, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_stmt_next_result, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, unsigned long, mysql_stmt_param_count, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_stmt_prepare, MYSQL_STMT*, const char*, unsigned long)
CLIENT_ENTRY_POINT(MyClient, MYSQL_RES*, mysql_stmt_result_metadata, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, const char*, mysql_stmt_sqlstate, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, int, mysql_stmt_store_result, MYSQL_STMT*)
CLIENT_ENTRY_POINT(MyClient, unsigned long, mysql_thread_id, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, MYSQL_RES*, mysql_use_result, MYSQL*)
CLIENT_ENTRY_POINT(MyClient, unsigned int, mysql_warning_count, MYSQL*)
